/*
 * Fills the hooks of the page and the docked desk, so that their gestures run the window's
 * operations and their readings come from the song, the engine link and the meters. A lane gesture
 * arrives as a row number; deskRowOf sorts it against the song and the lane count of that moment,
 * and it then becomes a track or bus index for an action, a lane edit or the mute and solo sets.
 * bindMixer hands most of the page's hooks on to the dock, so the page's side of such a pair has
 * to be bound first. The hooks hold the panels, the context and the actions by reference, so these
 * must outlive them.
 */
#include "mixer/MixerBindings.h"
#include "base/Env.h"
#include "base/UiKeys.h"
#include "studio/MuteSolo.h"
#include "studio/StatusLine.h"
#include "studio/TakeStand.h"

namespace mivodaw::mixer
{
// Buses are counted back from the last lane, because take layers can lie between them and the
// tracks. With 3 tracks, 2 buses and 6 lanes, rows 0 to 2 are tracks, row 3 is neither, and rows 4
// and 5 are buses 0 and 1.
DeskRow deskRowOf (int row, int laneCount, const Song& song)
{
    const int tracks = (int) song.tracks.size(), buses = (int) song.buses.size();
    // With no lanes each row ends here, even one that would name a track of the song.
    if (row < 0 || row >= laneCount)
        return {};
    // Tracks are tested before buses, so a track wins while the lanes are too few for both: with 3
    // tracks, 2 buses and 4 lanes, row 2 is track 2 although the last two rows start there, and
    // row 3 is bus 1.
    if (row < tracks)
        return { DeskRow::Kind::track, row };
    // Requiring at least as many lanes as buses keeps the first bus row from going negative.
    // Without it, 2 buses on 1 lane and no tracks would make row 0 bus 1.
    if (buses > 0 && laneCount >= buses && row >= laneCount - buses)
        return { DeskRow::Kind::bus, row - (laneCount - buses) };
    return {};
}

namespace
{
// The mute and solo sets hold a bus after the song's tracks.
int setRowOf (const DeskRow& r, const Song& song)
{
    // With 3 tracks, bus 1 gives 4. The -1 for a row that is neither is what setRowMute and
    // setRowSolo test before they touch the session.
    return r.kind == DeskRow::Kind::track ? r.index : r.kind == DeskRow::Kind::bus ? (int) song.tracks.size() + r.index : -1;
}
} // namespace

// Track and bus indices both start at 0, so the kind has to choose the action: the same index
// means a different strip in each.
void setRowGain (studio::PanelContext& ctx, studio::WindowActions& actions, int laneCount, int row, double dB)
{
    const auto r = deskRowOf (row, laneCount, ctx.song());
    if (r.kind == DeskRow::Kind::track)
        actions.setStripGainAction (r.index, dB);
    else if (r.kind == DeskRow::Kind::bus)
        actions.setBusGainAction (r.index, dB);
}

// A bus row is dropped without a word here, as only a track has a pan action to call.
void setRowPan (studio::PanelContext& ctx, studio::WindowActions& actions, int laneCount, int row, double pan)
{
    const auto r = deskRowOf (row, laneCount, ctx.song());
    if (r.kind == DeskRow::Kind::track)
        actions.setStripPanRepaintAction (r.index, pan);
}

// Mute goes to the session by its place in the combined set, not through the window's actions as
// level and pan do.
void setRowMute (studio::PanelContext& ctx, int laneCount, int row, bool on)
{
    const auto& song = ctx.song();
    // The same song reference sorts the row and gives the offset for buses, so both steps count
    // the same tracks.
    if (const int set = setRowOf (deskRowOf (row, laneCount, song), song); set >= 0)
        studio::setRowMute (ctx.session(), set, on);
}

// Takes the same path as setRowMute, including the silent pass over a row that is in neither set.
void setRowSolo (studio::PanelContext& ctx, int laneCount, int row, bool on)
{
    const auto& song = ctx.song();
    if (const int set = setRowOf (deskRowOf (row, laneCount, song), song); set >= 0)
        studio::setRowSolo (ctx.session(), set, on);
}

namespace
{
// A row between the song's tracks and its buses is a take layer's: its
// colour and delete items are refused in a line, as on its lane.
bool refusedAsTakeLayer (studio::PanelContext& ctx, int laneCount, int row, const DeskRow& r)
{
    // A row outside the lanes also has kind none but is no take layer, so it gets no refusal line;
    // the caller then finds neither kind and does nothing.
    if (r.kind != DeskRow::Kind::none || row < (int) ctx.song().tracks.size() || row >= laneCount)
        return false;
    // The wording depends on whether a take is still pending.
    ctx.status().set (studio::takeLayerRefusal (ctx.takeStand().hasPendingTake));
    return true;
}
} // namespace

// The refusal comes before the kind is looked at, so a take layer gets its status line while a bus
// row is passed over silently.
void setRowColour (studio::PanelContext& ctx, const studio::LaneEdits& edits, int laneCount, int row, const juce::String& colour)
{
    const auto r = deskRowOf (row, laneCount, ctx.song());
    if (refusedAsTakeLayer (ctx, laneCount, row, r))
        return;
    // The edit is tested before the call, because calling an empty std::function throws.
    if (r.kind == DeskRow::Kind::track && edits.colour)
        edits.colour (r.index, colour);
}

void deleteRow (studio::PanelContext& ctx, const studio::LaneEdits& edits, int laneCount, int row)
{
    const auto r = deskRowOf (row, laneCount, ctx.song());
    if (refusedAsTakeLayer (ctx, laneCount, row, r))
        return;
    // Each kind needs its own edit to be filled; a missing bus edit leaves track deletion working,
    // and the other way round.
    if (r.kind == DeskRow::Kind::track && edits.deleteTrack)
        edits.deleteTrack (r.index);
    else if (r.kind == DeskRow::Kind::bus && edits.deleteBus)
        edits.deleteBus (r.index);
}

// Runs in three steps: view state, then the redraw and learn lights, then the hooks. The view
// state comes first because the signal and scope mode binds further down pass its values along.
void bindMixer (MixerPanel& m, MixerPanel& dock, studio::PanelContext& ctx, studio::WindowActions& actions, studio::HookRegistry& hooks,
                MixerSeams seams)
{
    // Both desks share one analyser through a plain pointer that they do not own, and it may be
    // null.
    m.masterScope = dock.masterScope = seams.masterScope;
    m.masterScopeMode = dock.masterScopeMode = uiFlag ("mixImage") ? 1 : 0;
    m.signalOpen = uiFlag ("mixSignal");
    // The environment can only switch the image mode on. When the variable is not set, the stored
    // flag stands.
    if (base::envIsSet ("MIVODAW_SNAP_MIXFACE"))
        m.masterScopeMode = dock.masterScopeMode = 1;
    // This also works one way: it opens the signal view but does not close one that the stored
    // flag opened.
    if (base::envIsSet ("MIVODAW_SNAP_MIXSIGNAL"))
        m.signalOpen = true;
    // Strip repaints reach the page alone through this callback; the dock redraws through
    // repaintMixer below.
    actions.stripRepaint.mixerPage = [&m] { m.repaint(); };
    // After an edit both desks redraw, with whatever else the edit surface already repaints.
    actions.editSurface.repaintMixer = [page = juce::Component::SafePointer<MixerPanel> (&m),
                                        docked = juce::Component::SafePointer<MixerPanel> (&dock),
                                        before = std::move (actions.editSurface.repaintMixer)]
    {
        // The earlier callback was moved into this closure before the assignment replaced it, so
        // it still runs, and runs first. It is empty when none was installed.
        if (before)
            before();
        // A SafePointer turns null once its component is deleted, so this callback may outlive
        // either desk.
        for (auto* desk : { page.getComponent(), docked.getComponent() })
            if (desk != nullptr)
                desk->repaint();
    };
    // A family's M or S (or any other surface's) shows on both desks.
    for (auto* desk : { &m, &dock })
        desk->muteSoloFollow = followMuteSolo (*desk, ctx);
    // MIDI learn lights the strip (or its pan) it waits on, on both desks.
    actions.liveControls.learnLight = [&m, &dock] (int strip, bool pan)
    {
        for (auto* desk : { &m, &dock })
        {
            // Both fields are set before the repaint, so the next paint sees the strip and its pan
            // flag together.
            desk->learnStrip = strip;
            desk->learnPan = pan;
            desk->repaint();
        }
    };

    // The lanes: their rows and meters; a strip sets its track's or bus's
    // song values through the operations, and the lane header follows the
    // song's notice (a strip is its lane's header).
    auto& engine = ctx.engineLink();
    auto& meters = ctx.meters();
    // The row count is read at each call, not once at binding, so a gesture is sorted by the lanes
    // as they are when it happens.
    const auto lanes = [&meters] { return meters.laneRows(); };
    hooks.bind ("mixer.laneCount", "", m.laneCount, lanes);
    hooks.bind ("mixer.laneLevelDb", "", m.laneLevelDb, [&meters] (int row) { return meters.laneLevel (row); }, 0);
    hooks.bind ("mixer.onLaneGain", "", m.onLaneGain, [&ctx, &actions, lanes] (int row, double dB) { setRowGain (ctx, actions, lanes(), row, dB); }, 0, 0.0);
    hooks.bind ("mixer.onLanePan", "", m.onLanePan, [&ctx, &actions, lanes] (int row, double pan) { setRowPan (ctx, actions, lanes(), row, pan); }, 0, 0.0);
    hooks.bind ("mixer.onLaneMute", "", m.onLaneMute, [&ctx, lanes] (int row, bool on) { setRowMute (ctx, lanes(), row, on); }, -1, false);
    hooks.bind ("mixer.onLaneSolo", "", m.onLaneSolo, [&ctx, lanes] (int row, bool on) { setRowSolo (ctx, lanes(), row, on); }, -1, false);
    // A lane's colour and delete items, as the lane's own menu runs them
    // (the lane stack's edits, found when the item runs).
    const auto& links = actions.panelLinks;
    // The hook keeps the links, not the edits, so a lane stack that puts its edits there later is
    // still found.
    hooks.bind ("mixer.onLaneColour", "", m.onLaneColour, [&ctx, &links, lanes] (int row, const juce::String& c)
    {
        // A null result means there are no lane edits to run, and the item then does nothing.
        if (const auto* edits = links.call (links.laneEdits))
            setRowColour (ctx, *edits, lanes(), row, c);
    }, -1, juce::String());
    hooks.bind ("mixer.onLaneDelete", "", m.onLaneDelete, [&ctx, &links, lanes] (int row)
    {
        if (const auto* edits = links.call (links.laneEdits))
            deleteRow (ctx, *edits, lanes(), row);
    }, -1);
    // From here the hooks take a track or bus index rather than a lane row, so the number goes to
    // the action without passing through deskRowOf.
    hooks.bind ("mixer.onTrackGain", "setStripGainAction", m.onTrackGain, [&actions] (int t, double dB) { actions.setStripGainAction (t, dB); }, 0, -4.5);
    hooks.bind ("mixer.onTrackPan", "setStripPanRepaintAction", m.onTrackPan,
                [&actions] (int t, double p) { actions.setStripPanRepaintAction (t, p); }, 0, 0.3);
    hooks.bind ("mixer.onBusGain", "setBusGainAction", m.onBusGain, [&actions] (int b, double dB) { actions.setBusGainAction (b, dB); }, 0, -4.5);

    hooks.bind ("mixer.onMasterGain", "setMasterGainAction", m.onMasterGain, [&actions] (double dB) { actions.setMasterGainAction (dB); },
                ctx.song().masterGainDb);
    hooks.bind ("mixer.masterLevel", "", m.masterLevel, [&engine] { return engine.masterLevelDb; });
    hooks.bind ("mixer.onProducerContextToggled", "refreshPinsAction", m.onProducerContextToggled, [&actions] { actions.refreshPinsAction(); });
    // The engine is asked at each call, so no plug-in pointer is kept in the hook.
    hooks.bind ("mixer.pluginAt", "", m.pluginAt, [&engine] (int t, int s) { return engine.trackPluginAt (t, s); }, 0, -1);
    hooks.bind ("mixer.onParamEdited", "setTrackParamAction", m.onParamEdited,
                [&actions] (int t, int s, const juce::String& id, double v) { actions.setTrackParamAction (t, s, id, v); }, -1, -1, juce::String(),
                0.0);
    hooks.bind ("mixer.onMidiLearn", "armMidiLearnAction", m.onMidiLearn, [&actions] (int t, bool pan) { actions.armMidiLearnAction (t, pan); }, 0, false);
    hooks.bind ("mixer.onOpenFace", "openFace", m.onOpenFace, [&actions] (int t) { actions.openFace (t, -1); }, 0);
    // A strip's face item is offered for a track of the song (the face window
    // says itself when the track has no instrument to show).
    hooks.bind ("mixer.canOpenFace", "", m.canOpenFace, [&ctx] (int t) { return juce::isPositiveAndBelow (t, (int) ctx.song().tracks.size()); }, 0);
    hooks.bind ("mixer.onOpenRack", "openSelectedRackAction", m.onOpenRack, [&actions] (int s) { actions.openSelectedRackAction (s); }, 0);
    hooks.bind ("mixer.onRename", "renameChannelAction", m.onRename, [&actions] (int s) { actions.renameChannelAction (s); }, 0);
    hooks.bind ("mixer.onGestureStart", "pushUndoAction", m.onGestureStart, [&actions] { actions.pushUndoAction(); });
    hooks.bind ("mixer.onSendGestureStart", "pushUndoAction", m.onSendGestureStart, [&actions] { actions.pushUndoAction(); });
    hooks.bind ("mixer.onSendsChanged", "sendsChangedAction", m.onSendsChanged, [&actions] { actions.sendsChangedAction(); });
    // Each drag step writes a draft level here; sendsChangedAction is a separate hook, so binding
    // one without the other would leave the gesture half done.
    hooks.bind ("mixer.onSendLevel", "", m.onSendLevel,
                [&actions] (int track, const juce::String& bus, double dB) { actions.draftSendLevelAction (track, bus, dB); }, -1, juce::String(), 0.0);
    hooks.bind ("mixer.onAddReturnBus", "addReturnBusAction", m.onAddReturnBus,
                [&actions] (const juce::String& kind) { actions.addReturnBusAction (kind); }, juce::String());

    // The dock takes the page's hooks as they stand now, so moving this block above the page's
    // binds would hand it empty ones. A new page hook reaches the dock only if it gets its own
    // line here.
    hooks.bind ("dock.laneCount", "", dock.laneCount, m.laneCount);
    hooks.bind ("dock.laneLevelDb", "", dock.laneLevelDb, m.laneLevelDb, 0);
    hooks.bind ("dock.onLaneGain", "", dock.onLaneGain, m.onLaneGain, 0, 0.0);
    hooks.bind ("dock.onLanePan", "", dock.onLanePan, m.onLanePan, 0, 0.0);
    hooks.bind ("dock.onLaneMute", "", dock.onLaneMute, m.onLaneMute, -1, false);
    hooks.bind ("dock.onLaneSolo", "", dock.onLaneSolo, m.onLaneSolo, -1, false);
    hooks.bind ("dock.onLaneColour", "", dock.onLaneColour, m.onLaneColour, -1, juce::String());
    hooks.bind ("dock.onLaneDelete", "", dock.onLaneDelete, m.onLaneDelete, -1);
    hooks.bind ("dock.onTrackGain", "setStripGainAction", dock.onTrackGain, m.onTrackGain, 0, -5.5);
    hooks.bind ("dock.onTrackPan", "setStripPanRepaintAction", dock.onTrackPan, m.onTrackPan, 0, -0.3);
    hooks.bind ("dock.onBusGain", "setBusGainAction", dock.onBusGain, m.onBusGain, 0, -5.5);
    hooks.bind ("dock.onMasterGain", "setMasterGainAction", dock.onMasterGain, m.onMasterGain, ctx.song().masterGainDb);
    hooks.bind ("dock.masterLevel", "", dock.masterLevel, m.masterLevel);
    hooks.bind ("dock.onProducerContextToggled", "refreshPinsAction", dock.onProducerContextToggled, m.onProducerContextToggled);
    hooks.bind ("dock.pluginAt", "", dock.pluginAt, m.pluginAt, 0, -1);
    hooks.bind ("dock.onParamEdited", "setTrackParamAction", dock.onParamEdited, m.onParamEdited, -1, -1, juce::String(), 0.0);
    hooks.bind ("dock.onOpenRack", "openSelectedRackAction", dock.onOpenRack, m.onOpenRack, 0);
    hooks.bind ("dock.onRename", "renameChannelAction", dock.onRename, m.onRename, 0);

    // The master's newest sample pairs, as the factory's scope reads them (studio/MeterReaders).
    hooks.bind ("mixer.masterPeaks", "", m.masterPeaks, [&meters] (float* left, float* right, int count) { return meters.master (left, right, count); },
                nullptr, nullptr, 0);
    hooks.bind ("dock.masterPeaks", "", dock.masterPeaks, m.masterPeaks, nullptr, nullptr, 0);
    hooks.bind ("mixer.onSignalToggled", "setMixSignalAction", m.onSignalToggled, [&m, &actions] (bool open)
    {
        // The page's state changes before the action runs, so whatever the action redraws already
        // sees the new value.
        m.signalOpen = open;
        actions.setMixSignalAction (open);
    }, m.signalOpen);
    // This pair runs the other way round: the dock is bound first and the page then takes the
    // dock's hook, so these two lines must keep their order.
    hooks.bind ("dock.onScopeModeChanged", "setMixImageAction", dock.onScopeModeChanged, [&m, &dock, &actions] (int mode)
    {
        // One mode serves both desks, so a click on either scope switches the two together and
        // redraws both.
        m.masterScopeMode = dock.masterScopeMode = mode;
        actions.setMixImageAction (mode);
        m.repaint();
        dock.repaint();
    }, dock.masterScopeMode);
    hooks.bind ("mixer.onScopeModeChanged", "setMixImageAction", m.onScopeModeChanged, dock.onScopeModeChanged, m.masterScopeMode);
    hooks.bind ("mixer.onHint", "", m.onHint, ctx.status().setter(), juce::String());
    hooks.bind ("dock.onHint", "", dock.onHint, m.onHint, juce::String());
    // The reference curve over the mix: the same reading the factory draws (studio/MeterReaders).
    hooks.bind ("mixer.referenceTrace", "", m.referenceTrace, [&meters] (float* bands) { return meters.reference (bands); },
                static_cast<float*> (nullptr));
    hooks.bind ("dock.referenceTrace", "", dock.referenceTrace, m.referenceTrace, static_cast<float*> (nullptr));
}

// The listener holds the desk by reference, so the connection must not outlive it. bindMixer meets
// this by keeping the connection in the desk itself.
studio::Connection followMuteSolo (MixerPanel& desk, studio::PanelContext& ctx)
{
    return ctx.session().listen ([&desk] (const studio::SongChange& change)
    {
        // Other kinds of change are ignored here, since edits already redraw the desks through the
        // edit surface.
        if (change.kind == studio::SongChange::Kind::muteSolo)
            desk.repaint();
    });
}
} // namespace mivodaw::mixer
