/*
 * Keeps the device row on the right subject, folds it and routes its edits into the song. Layout
 * passes enter through followLayout, which attaches the row once and follows the key; between
 * layouts the pulse calls followPointedTrack. Both set the row's kind and track, so their page
 * mappings must agree. Engine notices make the panels store their pot states and rebuild. The
 * pulse duties capture the desk, so it must outlive their last run.
 */
#include "factory/DeviceRowDesk.h"
#include "factory/DeviceRow.h"
#include "factory/FactoryBindings.h"
#include "factory/RackUnits.h"
#include "base/Env.h"
#include "theme/Shown.h"

using namespace mivodaw;

namespace factory
{
// Both lambdas hold references: the window and the flag must live as long as the seams are used.
DeviceRowSeams DeviceRowSeams::seatedIn (juce::Component& window, const bool& squeezedFlag)
{
    return { [&window] (juce::Component& row)
             {
                 if (row.getParentComponent() != &window)
                     window.addChildComponent (row);
             },
             [&squeezedFlag] { return squeezedFlag; } };
}

DeviceRowDesk::DeviceRowDesk (FactoryPanel& r, FactoryPanel& p, studio::PanelContext& c) : row (r), page (p), ctx (c) {}

// The panel context must outlive the desk, since the listener is removed through it.
DeviceRowDesk::~DeviceRowDesk() { ctx.engineLink().removeListener (this); }

void DeviceRowDesk::bind (DeviceRowSeams s)
{
    seams = std::move (s);
    // Both panels mark the pots the receipts of the open song name.
    bindReceiptMarks (page, ctx);
    bindReceiptMarks (row, ctx);
    page.runOnOwnersClock();
    row.runOnOwnersClock();
    ctx.engineLink().addListener (this);
}

void DeviceRowDesk::engineObjectsReleasing()
{
    page.rememberPotStates();
    row.rememberPotStates();
}

void DeviceRowDesk::rebuildShownPanels()
{
    page.rememberPotStates();
    // A hidden panel is not rebuilt here.
    for (auto* panel : { &page, &row })
        if (panel->isVisible())
            panel->rebuild();
}

void DeviceRowDesk::deltaApplied (const juce::String&) { rebuildShownPanels(); }

void DeviceRowDesk::editRebuilt() { rebuildShownPanels(); }

void DeviceRowDesk::relayout() const { ctx.view().layout.relayout(); }

void DeviceRowDesk::attach()
{
    if (hooked)
        return;
    hooked = true;
    auto& view = ctx.view();
    // The page's callbacks, copied: later changes to the page's hooks stay there.
    static_cast<RackHooks&> (row) = static_cast<const RackHooks&> (page);
    // Set after the copy, so that the page's hooks cannot overwrite the row's own.
    row.song = &ctx.session().song;
    row.isDeviceRow = true;
    view.setPanel (studio::Panel::deviceRowFolded, readDeviceRowFolded());
    row.toggleFold = [this] { toggleFold(); };
    row.cycleRow = [this] { cyclePage(); };
    row.setClipParam = [this] (int t, int c, const juce::String& name, float value) { setClipParam (t, c, name, value); };
    row.beginEdit = [this] { ctx.session().beginEdit(); };
    row.endEdit = [this] { rowChanged(); };
    view.deviceRowPage = deviceRowPageFromSwitch (base::envLong ("MIVODAW_SNAP_ROWMODE"), view.deviceRowPage);
    if (seams.seat)
        seams.seat (row);
}

// keyValid becomes true only after a rebuild of a visible row with a song. A row hidden during one
// layout is therefore tried again at the next, even if its subject has not changed.
void DeviceRowDesk::followKey()
{
    const auto key = deviceRowKeyFor (ctx.view().deviceRowPage, ctx.selection().pointedTrack);
    if (row.keyValid && row.rowKind == key.view && row.rowTrack == key.track)
        return;
    row.rowKind = key.view;
    row.rowTrack = key.track;
    row.keyValid = false;
    if (row.isVisible() && row.song != nullptr)
    {
        row.rebuild();
        row.keyValid = true;
    }
    else
        row.built = false; // still built for the old subject: the next follow rebuilds it
}

void DeviceRowDesk::followLayout (bool squeezed)
{
    attach();
    row.rowFolded = ctx.view().deviceRowFolded || squeezed; // no room for it open: it shows folded
    followKey();
}

bool DeviceRowDesk::followPointedTrack()
{
    const int shownPage = ctx.view().deviceRowPage;
    if (! theme::isShownNow (row) || shownPage == 1)
        return false;
    // The same mapping as deviceRowKeyFor for pages 0 and 2; if they differed, the layout and the
    // pulse would keep rebuilding the row against each other.
    const int mode = shownPage == 2 ? 3 : 0, track = std::max (0, ctx.selection().pointedTrack);
    if (! row.built || row.rowKind != mode || row.rowTrack != track)
    {
        // Without a song the row stays marked as not built, so the next tick tries again.
        row.built = false;
        row.rowKind = mode;
        row.rowTrack = track;
        if (row.song != nullptr)
            row.rebuild();
    }
    // True even when nothing needed rebuilding.
    return true;
}

void DeviceRowDesk::toggleFold()
{
    auto& view = ctx.view();
    view.togglePanel (studio::Panel::deviceRowFolded);
    writeDeviceRowFolded (view.deviceRowFolded);
    if (! view.deviceRowFolded)
        reveal = 0.0f;
    // The squeezed seam reports the last layout pass, so the layout is asked for before the check
    // for room.
    relayout();
    sayWhenNoRoom();
}

void DeviceRowDesk::sayWhenNoRoom()
{
    if (! ctx.view().deviceRowFolded && seams.squeezed && seams.squeezed())
        ctx.status().set (needRoomText);
}

void DeviceRowDesk::cyclePage()
{
    auto& view = ctx.view();
    view.deviceRowPage = nextDeviceRowPage (view.deviceRowPage, ctx.session().song, ctx.selection().pointedTrack);
    // The subject changes in place; no layout pass is requested.
    followKey();
}

void DeviceRowDesk::setClipParam (int trackIndex, int clipIndex, const juce::String& name, float value)
{
    auto& session = ctx.session();
    // The guard is asked first, so a refusal leaves the song untouched. Saving and the engine
    // rebuild wait for rowChanged at the end of the edit, not for each knob movement.
    if (session.editGuard() && applyClipParam (session.song, trackIndex, clipIndex, name, value))
        row.repaint();
}

void DeviceRowDesk::rowChanged()
{
    using After = studio::AfterEdit;
    ctx.session().finishEdit ("clip", { After::Save::now, After::Engine::rebuild, After::Lanes::none });
}

// The index is range-checked and names the lane in the status text; the row's subject still comes
// from the pointed track.
void DeviceRowDesk::showDevices (int trackIndex)
{
    const auto& song = ctx.session().song;
    if (trackIndex < 0 || trackIndex >= (int) song.tracks.size())
        return;
    auto& view = ctx.view();
    view.deviceRowPage = 0;
    if (view.deviceRowFolded)
    {
        view.setPanel (studio::Panel::deviceRowFolded, false);
        writeDeviceRowFolded (false);
        reveal = 0.0f;
    }
    relayout();
    row.repaint();
    ctx.status().set ("devices: " + song.tracks[(size_t) trackIndex].name
                      + "  -  the lane's chain with faces under the lanes; knobs edit live AND persist");
    // Comes last, so that a lack of room replaces the devices message.
    sayWhenNoRoom();
}

void DeviceRowDesk::addPointedTrackDuty (studio::Pulse& pulse, std::function<void (juce::uint32)> unmoved)
{
    pulse.add ("device-row view key or MIDI-in light", studio::Pulse::everyTick(), [this, unmoved = std::move (unmoved)] (juce::uint32 now)
    {
        if (! followPointedTrack() && unmoved)
            unmoved (now);
    });
}

void DeviceRowDesk::addDuties (studio::Pulse& pulse, std::function<void (juce::uint32)> unmoved)
{
    addReveal (pulse);
    addPointedTrackDuty (pulse, std::move (unmoved));
    addPanelPolls (pulse);
}

void DeviceRowDesk::addReveal (studio::Pulse& pulse)
{
    using studio::Pulse;
    pulse.add ("device-row reveal", Pulse::everyTick(), [this] (juce::uint32)
    {
        if (! ctx.view().deviceRowFolded && reveal < 0.999f)
        {
            // Starting from 0, the steps are 0.22, 0.44, 0.66, 0.88 and 1, so an unfold takes five
            // ticks. After that the condition fails and no more layouts are requested.
            reveal = std::min (1.0f, reveal + 0.22f);
            relayout();
        }
    });
}

void DeviceRowDesk::addPanelPolls (studio::Pulse& pulse)
{
    using studio::Pulse;
    // Twice in five ticks: the panels' 12 Hz.
    pulse.add ("factory panels", Pulse::spread (2, 5, 1), [this] (juce::uint32)
    {
        // Called by hand because bind took both panels off their own clocks.
        page.timerCallback();
        row.timerCallback();
    });
}
} // namespace factory
