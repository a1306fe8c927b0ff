/*
 * Condenses what a widget's face shows into a key, so that a changed value signals a changed face.
 * The dispatcher returns callables that read the widget afresh at each call.
 */
#include "theme/WidgetFaces.h"

namespace theme
{
PaintKey buttonFaceKey (const juce::Button& b)
{
    return PaintKey()
        .add (faceTextKey (b.getButtonText()))
        .add (faceTextKey (b.getComponentID()))
        .add (b.getToggleState())
        .add ((int) b.getState())
        .add (b.isEnabled());
}

PaintKey sliderFaceKey (const juce::Slider& s)
{
    return PaintKey().add (s.getValue()).add (s.isMouseOverOrDragging()).add (s.isEnabled()).add (faceTextKey (s.getComponentID()));
}

// The callables hold a plain pointer to the component, so they must not be called after it is
// gone. Buttons other than TextButton fall through to nullopt.
std::optional<FacePicture::Key> widgetFaceKey (juce::Component& c)
{
    using Key = FacePicture::Key;
    if (auto* text = dynamic_cast<juce::TextButton*> (&c))
        return Key ([text] { return buttonFaceKey (*text).value; });
    if (auto* slider = dynamic_cast<juce::Slider*> (&c))
        return Key ([slider] { return sliderFaceKey (*slider).value; });
    if (auto* label = dynamic_cast<juce::Label*> (&c))
        return Key ([label] { return PaintKey().add (faceTextKey (label->getText())).add (label->isBeingEdited()).add (label->isEnabled()).value; });
    if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
        return Key ([box] { return PaintKey().add (faceTextKey (box->getText())).add (box->isPopupActive()).add (box->isEnabled()).value; });
    // An empty Key inside an engaged optional, which callers can tell apart from the nullopt of an
    // unknown component.
    if (dynamic_cast<juce::MenuBarComponent*> (&c) != nullptr)
        return Key();
    return std::nullopt;
}
} // namespace theme
