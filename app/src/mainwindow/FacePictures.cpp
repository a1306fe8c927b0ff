#include "mainwindow/FacePictures.h"
#include "factory/Pot.h"
#include "theme/PaintKey.h"
#include "header/HeaderButtons.h"
#include "header/HeaderWidgets.h"
#include "header/PortalFoot.h"
#include "header/ViewSwitch.h"
#include "theme/UiClock.h"

namespace mainwindow
{
namespace
{
using theme::PaintKey;

// A text by its hash alone: these keys are asked on every paint of every
// child, and PaintKey's own text step walks the characters once more to count them.
std::uint64_t textKey (const juce::String& s) { return (std::uint64_t) s.hashCode64(); }

PaintKey buttonKey (const juce::Button& b)
{
    return PaintKey()
        .add (textKey (b.getButtonText()))
        .add (textKey (b.getComponentID()))
        .add (b.getToggleState())
        .add ((int) b.getState())
        .add (b.isEnabled());
}

PaintKey sliderKey (const juce::Slider& s)
{
    return PaintKey().add (s.getValue()).add (s.isMouseOverOrDragging()).add (s.isEnabled()).add (textKey (s.getComponentID()));
}
} // namespace

std::optional<theme::FacePicture::Key> faceKeyOf (juce::Component& c)
{
    using Key = theme::FacePicture::Key;
    if (auto* icon = dynamic_cast<IconButton*> (&c))
    {
        if (icon->kind == 0 || icon->kind == 1) // the Play glow and the armed Record pulse follow the clock
            return std::nullopt;
        return Key ([icon] { return buttonKey (*icon).value; });
    }
    if (auto* gear = dynamic_cast<GearButton*> (&c))
        return Key ([gear] { return buttonKey (*gear).add (gear->isLit && gear->isLit()).add (gear->isBusy && gear->isBusy()).value; });
    if (auto* text = dynamic_cast<juce::TextButton*> (&c))
        return Key ([text] { return buttonKey (*text).value; });
    if (auto* pot = dynamic_cast<factory::Pot*> (&c))
        return Key ([pot]
                    {
                        return sliderKey (*pot)
                            .add (textKey (pot->readoutText()))
                            .add (textKey (pot->title))
                            .add (pot->colour)
                            .add ((std::uint64_t) pot->capColour)
                            .add (pot->live)
                            .add (pot->automated)
                            .add (pot->handTouched)
                            .add (pot->modulated)
                            .add (pot->bipolar)
                            .value;
                    });
    if (auto* slider = dynamic_cast<juce::Slider*> (&c))
        return Key ([slider] { return sliderKey (*slider).value; });
    if (auto* label = dynamic_cast<juce::Label*> (&c))
        return Key ([label] { return PaintKey().add (textKey (label->getText())).add (label->isBeingEdited()).add (label->isEnabled()).value; });
    if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
        return Key ([box] { return PaintKey().add (textKey (box->getText())).add (box->isPopupActive()).add (box->isEnabled()).value; });
    if (auto* views = dynamic_cast<ViewSwitch*> (&c))
        return Key ([views] { return PaintKey().add (views->currentIndex ? views->currentIndex() : 1).add (views->hoverIndex).value; });
    if (auto* foot = dynamic_cast<header::PortalFoot*> (&c))
        return Key ([foot]
                    {
                        return PaintKey()
                            .add (textKey (foot->hoverSocket))
                            .add (foot->micHot && foot->micHot())
                            .add (foot->syncMode ? foot->syncMode() : 0)
                            .add (foot->linkPeers ? foot->linkPeers() : -1)
                            .value;
                    });
    if (auto* chip = dynamic_cast<header::SaveChip*> (&c))
        return Key ([chip] { return chip->shownAt (theme::nowMs()); });
    if (dynamic_cast<juce::MenuBarComponent*> (&c) != nullptr)
        return Key();
    return std::nullopt;
}

void keepFacePictures (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto key = faceKeyOf (*child))
            theme::keepFacePicture (*child, std::move (*key));
}
} // namespace mainwindow
