/*
 * Makes a pot's picture key by chaining what its paint reads onto the slider's own key, the
 * readout and title as text keys.
 */
#include "factory/PotFace.h"
#include "factory/Pot.h"
#include "theme/WidgetFaces.h"

namespace factory
{
std::optional<theme::FacePicture::Key> potFaceKey (juce::Component& c)
{
    auto* pot = dynamic_cast<Pot*> (&c);
    if (pot == nullptr)
        return std::nullopt;
    // The closure keeps a bare pointer, so the key must not be called after the pot is gone.
    return theme::FacePicture::Key ([pot]
    {
        using theme::faceTextKey;
        return theme::sliderFaceKey (*pot)
            .add (faceTextKey (pot->readoutText()))
            .add (faceTextKey (pot->title))
            .add (pot->colour)
            .add ((std::uint64_t) pot->capColour)
            .add (pot->live)
            .add (pot->automated)
            .add (pot->handTouched)
            .add (pot->modulated)
            .add (pot->bipolar)
            .value;
    });
}
} // namespace factory
