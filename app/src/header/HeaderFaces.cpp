/*
 * Tests a component against the header's widget types in turn and wraps the first match in a
 * lambda that reads the widget's state afresh on each call; the lambda holds a bare pointer, so it
 * must not be called once the widget is gone.
 */
#include "header/HeaderFaces.h"
#include "header/HeaderButtons.h"
#include "header/HeaderWidgets.h"
#include "header/PortalFoot.h"
#include "header/ViewSwitch.h"
#include "theme/UiClock.h"
#include "theme/WidgetFaces.h"

namespace header
{
std::optional<theme::FacePicture::Key> faceKeyOf (juce::Component& c)
{
    using Key = theme::FacePicture::Key;
    using theme::PaintKey;
    using theme::faceTextKey;
    if (auto* icon = dynamic_cast<IconButton*> (&c))
    {
        if (icon->kind == 0 || icon->kind == 1) // the Play glow and the armed Record pulse follow the clock
            return std::nullopt;
        return Key ([icon] { return theme::buttonFaceKey (*icon).value; });
    }
    if (auto* gear = dynamic_cast<GearButton*> (&c))
        return Key ([gear] { return theme::buttonFaceKey (*gear).add (gear->isLit && gear->isLit()).add (gear->isBusy && gear->isBusy()).value; });
    // With no currentIndex callback the key counts as index 1.
    if (auto* views = dynamic_cast<ViewSwitch*> (&c))
        return Key ([views] { return PaintKey().add (views->currentIndex ? views->currentIndex() : 1).add (views->hoverIndex).value; });
    if (auto* foot = dynamic_cast<PortalFoot*> (&c))
        return Key ([foot]
                    {
                        // An unset linkPeers enters as -1, so it keys apart from a callback
                        // reporting 0, whereas an unset syncMode keys the same as mode 0.
                        return PaintKey()
                            .add (faceTextKey (foot->hoverSocket))
                            .add (foot->micHot && foot->micHot())
                            .add (foot->syncMode ? foot->syncMode() : 0)
                            .add (foot->linkPeers ? foot->linkPeers() : -1)
                            .value;
                    });
    // The time is read inside the lambda, so the key can change as the clock runs.
    if (auto* chip = dynamic_cast<SaveChip*> (&c))
        return Key ([chip] { return chip->shownAt (theme::nowMs()); });
    return std::nullopt;
}
} // namespace header
