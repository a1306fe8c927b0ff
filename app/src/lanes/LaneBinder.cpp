/*
 * Binds the lanes to the session, the engine and the selection. rebuild gathers the state through
 * planInput and passes it with a set of hooks to the free function rebuildLanes; the bindRow hook
 * sorts a row into track, take layer or bus, fills the lane's callbacks and adds the height and
 * scroll hooks last. The callbacks keep row indexes and look the song up when they run, so the
 * lanes must be rebuilt once tracks are renumbered. Some of the window's optional hooks are tested
 * while binding and have to be set before a rebuild.
 */
#include "lanes/LaneBinder.h"
#include "bridge/BridgeRoutines.h"
#include "base/UiSettings.h"
#include "lanes/Marquee.h"
#include "studio/SelectionOps.h" // the take guard's text
#include "studio/LaneEdits.h" // the take layer's refusal

namespace mivodaw::lanes
{
LaneBinder::LaneBinder (studio::Studio& s, juce::OwnedArray<TrackLane>& l, juce::Component& w)
    : selection (s.currentSelection), muteSolo (s.songSession, s.engine), studio (s), lanes (l), window (w)
{
    // The headers follow a level, pan, mute or solo set from any surface (a
    // mixer strip, the inspector, the factory, the device port, the lane
    // itself); an edit that remakes the lanes makes them anew instead.
    following = s.songSession.listen ([this] (const studio::SongChange& change) {
        using Kind = studio::SongChange::Kind;
        // A mute or solo change passes -1 in place of a track; an edit passes the track it names.
        if (change.kind == Kind::muteSolo || (change.kind == Kind::edited && ! change.remakesLanes()))
            lanes::showHeaderValues (lanes, plan, studio.songOnShow(), studio.engine.mutedTracks, studio.engine.soloedTracks,
                                     change.kind == Kind::edited ? change.track : -1);
    });
    muteSolo.setStatus = [this] (const juce::String& t) { if (setStatus) setStatus (t); };
    stack.heightsFile = uiSettingsFile().getSiblingFile ("lane_heights.json");
}

juce::String LaneBinder::layerMessage (bool takePending) { return studio::takeLayerRefusal (takePending); }

// Returns a callable with its own copy of the text. The status hook is tested when it runs, so it
// can be made before the window has set one.
std::function<void()> LaneBinder::status (juce::String text)
{
    return [this, text] { if (setStatus) setStatus (text); };
}

lanes::RowPlanInput LaneBinder::planInput() const
{
    const auto& takes = studio.takes;
    lanes::RowPlanInput in;
    in.edited = &studio.songSession.song;
    // The take song is passed while a take is pending or auditioned, otherwise null. The input
    // holds pointers to live state, so it is for immediate use and not for keeping.
    in.take = takes.hasPendingTake || takes.auditioningTake ? &takes.takeSong : nullptr;
    in.auditioningTake = takes.auditioningTake;
    in.takePending = takes.hasPendingTake;
    in.muted = &studio.engine.mutedTracks;
    in.soloed = &studio.engine.soloedTracks;
    in.selectedTrack = selection.markedTrack();
    in.laneSelection = &selection.laneSelection;
    in.gridId = gridId;
    return in;
}

void LaneBinder::rebuild()
{
    marqueeIndex.reset(); // the song may have changed under it
    // A copy, because layout and rebuildGroups get wrapped below; wrapping windowSteps itself
    // would add one more layer at each rebuild.
    auto hooks = windowSteps;
    hooks.addLane = [this] (TrackLane& lane) { window.addChildComponent (lane); };
    hooks.bindRow = [this] (TrackLane& lane, const lanes::LaneRow& row, int) { bindRow (lane, row); };
    hooks.layout = [this, own = windowSteps.layout] {
        if (own)
            own();
        if (layoutWindow)
            layoutWindow();
        window.repaint();
    };
    hooks.rebuildGroups = [this, own = windowSteps.rebuildGroups] {
        // The folds the groups obey belong to the song: a new song brings its own.
        if (stack.loadViewState && studio.songSession.songName != viewStateSong)
        {
            viewStateSong = studio.songSession.songName;
            stack.loadViewState();
        }
        if (own)
            own();
    };
    hooks.attachLevelMeters = [this] { attachLevelMeters(); };
    lanes::rebuildLanes (lanes, plan, studio, selection, planInput(), hooks);
    if (afterRebuild)
        afterRebuild();
}

void LaneBinder::attachLevelMeters()
{
    // While this flag is set no meters are attached, so a later call has to do it.
    if (studio.songSession.songOpenPhasePending)
        return;
    lanes::MeterCounts counts;
    counts.songTracks = (int) studio.songOnShow().tracks.size();
    counts.ghostLanes = plan.ghostLanes();
    counts.takeAudible = studio.takes.takeHeard();
    lanes::attachLevelMeters (lanes, studio.engine, counts);
}

void LaneBinder::refreshPadLights (const Song* gridSong, audio::Edit* gridEdit)
{
    lanes::refreshPadLights (padOutput.get(), studio.songSession.song, gridSong, lanes::slotsPlayingIn (gridEdit));
}

void LaneBinder::detectControllers (const juce::Array<juce::MidiDeviceInfo>& outputs, const lanes::PadOpener& open)
{
    padOutput.reset(); // one controller output at a time
    // Assignment alone would open the new output while the old one was still held, since the right
    // side runs first.
    padOutput = lanes::openPadController (outputs, open);
}

void LaneBinder::bindRow (TrackLane& lane, const lanes::LaneRow& row)
{
    if (row.kind == lanes::RowKind::track)
        bindTrackLane (lane, row.trackIndex);
    else if (row.kind == lanes::RowKind::takeLayer)
        bindTakeLayer (lane, row.trackIndex);
    else
        bindBusRow (lane, row.busIndex, row.muteRow);
    // Shared by all three kinds of row. These hooks are not among those a take refuses, so heights
    // and scrolling keep working while one is heard.
    bindStackHooks (lane);
}

void LaneBinder::bindStackHooks (TrackLane& lane)
{
    lane.onHeightWheel = [this] (double delta, bool zoom) { laneHeightWheelAction (delta, zoom); };
    lane.onScrollWheel = [this] (double delta) { return laneScrollWheelAction (delta); };
    lane.reviewSource = [this] { return &reviewPulse; }; // the review pulse (painting)
    if (lane.trackIndex < 0)
        return; // bus rows keep the automatic height
    const int i = lane.trackIndex;
    lane.changesSource = [this, i] { return changesOfRow (i); };
    lane.onHeightChanged = [this, i] (int h) { laneHeightAction (i, h); };
    lane.onHeightsCommitted = [this] { saveLaneHeightsAction(); };
}

void LaneBinder::bindTrackLane (TrackLane& lane, int i)
{
    // Turns null when the lane is deleted, which can happen during its own callback: an automation
    // edit is handed a hook that rebuilds the lanes as well as one that redraws this lane.
    juce::Component::SafePointer<TrackLane> safe (&lane);
    lane.trackSource = [this, i]() -> const SongTrack* {
        const auto& s = studio.songOnShow();
        return juce::isPositiveAndBelow (i, (int) s.tracks.size()) ? &s.tracks[(size_t) i] : nullptr;
    };
    // The hand selection: a header press points the track through the window
    // when it is wired (the pins and the rail's cards follow); a ctrl-click on
    // a note and a clip click change nothing while the take is heard.
    lane.onLaneClicked = [this, i] (bool ctrl) { pointTrack ? pointTrack (i, ctrl) : laneClickAction (i, ctrl); };
    lane.onMarquee = [this] (const juce::MouseEvent& e, int phase) { laneMarqueeAction (e, phase); };
    // Decided while binding: without a release hook the lane gets no block drag from here.
    if (onBlockDragRelease)
        lane.onBlockDrag = [this] (const juce::MouseEvent& e, int phase) { blockDragAction (e, phase); };
    lane.onNoteToggled = [this, i] (int note) {
        if (studio.takes.auditioningTake)
            return status (studio::takeGuardText())();
        // A negative index toggles nothing but still syncs the lanes and calls notesToggled.
        if (note >= 0)
            selection.toggleNote (i, (size_t) note);
        syncSelection();
        if (notesToggled)
            notesToggled();
    };
    lane.onClipClicked = [this, i] (int clip, bool extend) {
        if (studio.takes.auditioningTake)
            return status (studio::takeGuardText())();
        selection.clickClip (i, clip, extend);
        syncSelection();
    };
    lane.onCarryOffset = [this, safe] (double beats) { if (safe != nullptr) laneCarryOffsetAction (*safe, beats); };
    lane.onAutomationGrab = [this] { automationEditor.pointGrabbed(); };
    lane.onAutomationEdit = [this, i, safe] (int l, int p, double beat, double value, int op) {
        // The edit changes the session's song, while bringEngine sends the song on show, which can
        // be the take.
        lanes::AutomationEditHooks h;
        auto& session = studio.songSession;
        h.pushUndo = [&session] { session.beginEdit(); };
        h.save = [&session] { session.saveSongAndJournal(); };
        h.bringEngine = [this] { studio.engine.applySongOrRebuild (studio.songOnShow(), true); };
        h.syncEngine = [&session] { session.syncEngineToSong(); };
        h.rebuildLanes = [this] { rebuild(); };
        h.redrawLane = [safe] { if (safe != nullptr) { safe->pictureStale = true; safe->repaint(); } };
        automationEditor.apply (session.song, i, studio.takes.hasPendingTake, l, p, beat, value, op, h);
    };
    lane.onSelectAllNotes = [this, i] {
        const auto& s = studio.songSession.song;
        if (! juce::isPositiveAndBelow (i, (int) s.tracks.size()))
            return;
        // The old entry goes first so that no stale index survives. A track without notes ends up
        // with no entry, because operator[] runs only inside the loop.
        selection.noteSelection.erase (i);
        for (size_t k = 0; k < s.tracks[(size_t) i].notes.size(); ++k)
            selection.noteSelection[i].insert (k);
        syncSelection();
    };
    lane.onSolo = [this, i] (bool on) { muteSolo.laneSoloAction (i, on); };
    lane.onEditStart = [this] { studio.songSession.beginEdit(); };
    lane.onVolume = [this, i] (double dB) { laneVolumeAction (i, dB); };
    lane.onPan = [this, i] (double pan) { lanePanAction (i, pan); };
    lane.onOpenFace = [this, i] (int slot) { if (openFace) openFace (i, slot); };
    if (reorderDrag)
        lane.onReorderDrag = [this, i] (const juce::MouseEvent& e, int phase) { reorderDrag (i, e, phase); };
    if (bindEditHooks)
        bindEditHooks (lane, i);
    // The lanes show the take: their own guard's words, by the session's rule.
    if (studio.songSession.takeGuard() == studio::SongSession::TakeGuard::stand)
        refuseWhileAuditioning (lane);
}

void LaneBinder::refuseWhileAuditioning (TrackLane& lane)
{
    // One callable is copied into the hooks, and the small lambdas drop the arguments it does not
    // take. Solo, pointing and the marquee are not replaced and keep their bindings.
    const auto refuse = status (standMessage);
    lane.onAccentEdit = [refuse] (double) { refuse(); };
    lane.onItemDropped = [refuse] (const juce::String&, const juce::String&, double) { refuse(); };
    lane.onRename = [refuse] (const juce::String&) { refuse(); };
    lane.onVolume = [refuse] (double) { refuse(); };
    lane.onPan = [refuse] (double) { refuse(); };
    lane.onMoveTrack = [refuse] (int) { refuse(); };
    lane.onDeleteTrack = lane.onDuplicateLoopBars = lane.onClearLoopNotes = refuse;
    lane.onOpenRoll = lane.onDuplicateTrack = lane.onSelectAllNotes = refuse;
    lane.fillSoundMenu = nullptr;
    lane.fillSelectionMenu = nullptr;
}

void LaneBinder::bindTakeLayer (TrackLane& lane, int i)
{
    // Layers are numbered after the song's tracks: with 8 tracks, index 9 is layer 1. A layer
    // outside the plan's extra tracks gives null.
    const int layer = i - (int) studio.songSession.song.tracks.size();
    lane.trackSource = [this, layer]() -> const SongTrack* {
        return juce::isPositiveAndBelow (layer, (int) plan.takeExtraTracks.size()) ? &plan.takeExtraTracks[(size_t) layer] : nullptr;
    };
    const auto refuse = status (layerMessage (studio.takes.hasPendingTake));
    lane.onAccentEdit = [refuse] (double) { refuse(); };
    lane.onItemDropped = [refuse] (const juce::String&, const juce::String&, double) { refuse(); };
    lane.onOpenFace = [refuse] (int) { refuse(); };
    lane.onRename = [refuse] (const juce::String&) { refuse(); };
    lane.onMoveTrack = [refuse] (int) { refuse(); };
    lane.onMute = lane.onSolo = [refuse] (bool) { refuse(); };
    lane.onVolume = lane.onPan = [refuse] (double) { refuse(); };
    lane.onOpenRack = lane.onDeleteTrack = lane.onDuplicateTrack = lane.onSelectAllNotes = refuse;
    lane.onHistory = lane.onDuplicateLoopBars = lane.onClearLoopNotes = refuse;
    // Clicks, marquees and block drags on a layer are swallowed without a message.
    lane.onLaneClicked = [] (bool) {};
    lane.onMarquee = lane.onBlockDrag = [] (const juce::MouseEvent&, int) {};
    // Runs last, so it can replace a refusal set above.
    if (bindLayerEditHooks) // the layer's roll (song editing)
        bindLayerEditHooks (lane, i);
}

// b finds the bus in the plan and in the volume edit, while row is the key for mute and solo; the
// two are not interchangeable.
void LaneBinder::bindBusRow (TrackLane& lane, int b, int row)
{
    lane.trackSource = [this, b]() -> const SongTrack* {
        return juce::isPositiveAndBelow (b, (int) plan.busTracks.size()) ? &plan.busTracks[(size_t) b] : nullptr;
    };
    lane.onMute = [this, row] (bool on) {
        auto& set = studio.engine.mutedTracks;
        // The casts give both branches the type void; insert and erase return different types,
        // which the conditional operator would not accept.
        on ? (void) set.insert (row) : (void) set.erase (row);
        studio.engine.applyMuteSoloToEngine();
    };
    lane.onSolo = [this, row] (bool on) { muteSolo.laneSoloAction (row, on); };
    lane.onEditStart = [this] { studio.songSession.beginEdit(); };
    lane.onMarquee = [this] (const juce::MouseEvent& e, int phase) { laneMarqueeAction (e, phase); };
    lane.onVolume = [this, b] (double dB) { busRowVolumeAction (b, dB); };
    // Comes last so that the window's hooks can replace the direct mute above, which begins no
    // edit.
    if (bindBusEditHooks) // mute with undo, automation, deletion, modulation (song editing)
        bindBusEditHooks (lane, b, row);
}
} // namespace mivodaw::lanes
