#include "mainwindow/FacePictures.h"
#include "factory/PotFace.h"
#include "header/HeaderFaces.h"
#include "theme/WidgetFaces.h"

namespace mainwindow
{
// The header's widgets first, then the factory's pots (sliders of their own),
// then the framework's widgets.
std::optional<theme::FacePicture::Key> faceKeyOf (juce::Component& c)
{
    if (auto key = header::faceKeyOf (c))
        return key;
    if (auto key = factory::potFaceKey (c))
        return key;
    return theme::widgetFaceKey (c);
}

void keepFacePictures (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto key = faceKeyOf (*child))
            theme::keepFacePicture (*child, std::move (*key));
}
} // namespace mainwindow
