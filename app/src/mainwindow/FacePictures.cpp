#include "mainwindow/FacePictures.h"
#include "factory/Pot.h"
#include "mainwindow/HeaderButtons.h"
#include "mainwindow/HeaderWidgets.h"
#include "mainwindow/PortalFoot.h"
#include "mainwindow/ViewSwitch.h"
#include "theme/UiClock.h"
#include <cstring>

namespace mainwindow
{
namespace
{
using theme::foldKey;

std::uint64_t textKey (const juce::String& s) { return (std::uint64_t) s.hashCode64(); }

std::uint64_t bitsOf (double v)
{
    std::uint64_t b = 0;
    std::memcpy (&b, &v, sizeof b);
    return b;
}

std::uint64_t buttonKey (const juce::Button& b)
{
    std::uint64_t k = foldKey (textKey (b.getButtonText()), textKey (b.getComponentID()));
    return foldKey (k, (b.getToggleState() ? 1u : 0u) | ((std::uint64_t) b.getState() << 1) | (b.isEnabled() ? 8u : 0u));
}

std::uint64_t sliderKey (const juce::Slider& s)
{
    std::uint64_t k = foldKey (bitsOf (s.getValue()), (s.isMouseOverOrDragging() ? 1u : 0u) | (s.isEnabled() ? 2u : 0u));
    return foldKey (k, textKey (s.getComponentID()));
}
} // namespace

std::optional<theme::FacePicture::Key> faceKeyOf (juce::Component& c)
{
    using Key = theme::FacePicture::Key;
    if (auto* icon = dynamic_cast<IconButton*> (&c))
    {
        if (icon->kind == 0 || icon->kind == 1) // the Play glow and the armed Record pulse follow the clock
            return std::nullopt;
        return Key ([icon] { return buttonKey (*icon); });
    }
    if (auto* gear = dynamic_cast<GearButton*> (&c))
        return Key ([gear]
                    {
                        const bool lit = gear->isLit && gear->isLit(), busy = gear->isBusy && gear->isBusy();
                        return foldKey (buttonKey (*gear), (lit ? 1u : 0u) | (busy ? 2u : 0u));
                    });
    if (auto* text = dynamic_cast<juce::TextButton*> (&c))
        return Key ([text] { return buttonKey (*text); });
    if (auto* pot = dynamic_cast<factory::Pot*> (&c))
        return Key ([pot]
                    {
                        std::uint64_t k = foldKey (sliderKey (*pot), textKey (pot->readoutText()));
                        k = foldKey (k, textKey (pot->title));
                        k = foldKey (k, ((std::uint64_t) pot->colour.getARGB() << 32) | pot->capColour);
                        return foldKey (k, (pot->live ? 1u : 0u) | (pot->automated ? 2u : 0u) | (pot->handTouched ? 4u : 0u)
                                               | (pot->modulated ? 8u : 0u) | (pot->bipolar ? 16u : 0u));
                    });
    if (auto* slider = dynamic_cast<juce::Slider*> (&c))
        return Key ([slider] { return sliderKey (*slider); });
    if (auto* label = dynamic_cast<juce::Label*> (&c))
        return Key ([label]
                    { return foldKey (textKey (label->getText()), (label->isBeingEdited() ? 1u : 0u) | (label->isEnabled() ? 2u : 0u)); });
    if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
        return Key ([box]
                    { return foldKey (textKey (box->getText()), (box->isPopupActive() ? 1u : 0u) | (box->isEnabled() ? 2u : 0u)); });
    if (auto* views = dynamic_cast<ViewSwitch*> (&c))
        return Key ([views]
                    { return foldKey ((std::uint64_t) (views->currentIndex ? views->currentIndex() : 1), (std::uint64_t) (views->hoverIndex + 1)); });
    if (auto* foot = dynamic_cast<PortalFoot*> (&c))
        return Key ([foot]
                    {
                        std::uint64_t k = foldKey (textKey (foot->hoverSocket), (foot->micHot && foot->micHot()) ? 1u : 0u);
                        k = foldKey (k, (std::uint64_t) (foot->syncMode ? foot->syncMode() : 0));
                        return foldKey (k, (std::uint64_t) (std::int64_t) (foot->linkPeers ? foot->linkPeers() : -1));
                    });
    if (auto* chip = dynamic_cast<SaveChip*> (&c))
        return Key ([chip] { return chip->shownAt (theme::nowMs()); });
    if (dynamic_cast<juce::MenuBarComponent*> (&c) != nullptr)
        return Key();
    return std::nullopt;
}

int keepFacePictures (juce::Component& parent)
{
    int kept = 0;
    for (auto* child : parent.getChildren())
        if (auto key = faceKeyOf (*child))
        {
            theme::keepFacePicture (*child, std::move (*key));
            ++kept;
        }
    return kept;
}
} // namespace mainwindow
