/*
 * Replaces the lanes on a rebuild and, between rebuilds, brings the existing ones up to date. A
 * rebuild retires the old lanes, clears the selection, plans the rows, makes one lane per row and
 * then puts back the selection, the layout and the meters. The position of a lane equals the
 * position of its row in the plan, and the selection, header and meter functions all look lanes up
 * by that position. Rows lend the lanes pointers to tracks in the songs or in the plan, so both
 * have to stay in place as long as the lanes are in use.
 */
#include "lanes/LaneRebuild.h"
#include "lanes/LaneTexts.h"

namespace mivodaw::lanes
{
namespace
{
void callIfSet (const std::function<void()>& f)
{
    if (f)
        f();
}

// Owns the lanes of the previous rebuild until the message loop comes back
// round, then deletes them last to first.
struct RetiredLanes : juce::CallbackMessage
{
    juce::OwnedArray<TrackLane> lanes;
    void messageCallback() override
    {
        // Going from the end means no removal shifts the lanes still waiting.
        for (int i = lanes.size(); --i >= 0;)
            lanes.remove (i);
    }
};

void retire (juce::OwnedArray<TrackLane>& lanes)
{
    // The bare new needs no delete here: JUCE messages are reference counted, and post() gives
    // this one to the queue, which releases it after the callback.
    auto* message = new RetiredLanes();
    for (auto* lane : lanes)
    {
        // The lane lives on until the message is delivered, so it leaves its meter and its parent
        // now. Otherwise it would still sit in the window beside its replacement.
        lane->detachMeter();
        lane->setVisible (false);
        if (auto* parent = lane->getParentComponent())
            parent->removeChildComponent (lane);
    }
    // Swapping with the message's empty array moves ownership without deleting a lane and leaves
    // `lanes` empty, ready to be filled again from index 0.
    message->lanes.swapWith (lanes);
    message->post();
}

void setUpLane (TrackLane& lane, const LaneRow& row, const Song& onShow)
{
    lane.barToBeat = barToBeatOver (onShow);
    lane.beatToBar = beatToBarOver (onShow);
    lane.trackIndex = row.kind == RowKind::bus ? -1 : row.trackIndex;
    lane.setTrack (row.track, row.setTrackLength);
    lane.sectionBeats = row.sectionBeats;
    lane.patternBlocks = row.patternBlocks;
    lane.muteButton.setToggleState (row.muted, juce::dontSendNotification);
    lane.soloButton.setToggleState (row.soloed, juce::dontSendNotification);
    lane.tempo = row.tempo;
    lane.laneSelected = row.selected;
    lane.snapBeats = row.snapBeats;
    lane.modulatorCount = row.modulatorCount;
    // Buses have no track index, so they take their colour from their own count: bus 2 gets colour
    // index 2, the same as track 2.
    lane.colourIndex = row.trackIndex >= 0 ? row.trackIndex : row.busIndex;
}
} // namespace

// The returned function owns a small Song that carries just the meter map, so it keeps no
// reference to `song` and may outlive it. Copies of the function share that one object.
std::function<double (double)> barToBeatOver (const Song& song)
{
    auto meters = std::make_shared<Song>();
    meters->meterMap = song.meterMap;
    return [meters] (double bar) { return meters->barToBeat (bar); };
}

std::function<double (double)> beatToBarOver (const Song& song)
{
    auto meters = std::make_shared<Song>();
    meters->meterMap = song.meterMap;
    return [meters] (double beat) { return meters->beatToBar (beat); };
}

void rebuildLanes (juce::OwnedArray<TrackLane>& lanes, RowPlan& plan, studio::PanelContext& context,
                   studio::Selection& selection, const RowPlanInput& in, const RebuildHooks& hooks)
{
    // A menu left open would stay up over lanes that are about to go.
    juce::PopupMenu::dismissAllActiveMenus();
    callIfSet (hooks.refreshSongSummary);
    retire (lanes);

    std::vector<studio::NoteRef> captured;
    // During an audition nothing is captured, so the restore near the end is skipped and the note
    // selection cleared below is not put back.
    const bool capture = ! in.auditioningTake && in.edited != nullptr;
    if (capture)
        captured = selection.captureSelection (*in.edited);
    selection.noteSelection.clear();
    callIfSet (hooks.pointScorePage);
    callIfSet (hooks.refreshAttachTray);
    selection.clipSelection.clear();
    selection.marqueeActive = false;

    // Assigning the plan frees the previous pseudo-tracks, whose addresses the old lanes were
    // given, so it has to follow retire(). The new rows' pointers survive the move because a moved
    // vector hands over its buffer.
    plan = planRows (in);
    // Without an edited song the rebuild ends here with no lanes and an empty plan, and the hooks
    // from updateRuler onwards are not called.
    if (in.edited == nullptr)
        return;
    const Song& onShow = in.auditioningTake && in.take != nullptr ? *in.take : *in.edited;
    const bool shown = ! hooks.arrangementInView || hooks.arrangementInView();
    const double length = songLengthBeats (*in.edited, (in.takePending || in.agentComposing) ? in.take : nullptr);
    for (int r = 0; r < (int) plan.rows.size(); ++r)
    {
        const auto& row = plan.rows[(size_t) r];
        auto* lane = lanes.add (new TrackLane (context));
        // A take layer converts bars with the take's meter map, since its track comes from the
        // take while the song on show is still the edited one.
        setUpLane (*lane, row, row.kind == RowKind::takeLayer && in.take != nullptr ? *in.take : onShow);
        lane->lengthBeats = length;
        if (hooks.bindRow)
            hooks.bindRow (*lane, row, r);
        lane->setVisible (shown);
        if (hooks.addLane)
            hooks.addLane (*lane);
    }

    callIfSet (hooks.updateRuler);
    callIfSet (hooks.rebuildGroups);
    callIfSet (hooks.restackPanels);
    callIfSet (hooks.syncHorizontalScroll);
    callIfSet (hooks.reapplyPages);
    callIfSet (hooks.raiseOverlays);
    // Restoring has to come before the sync, because the new lanes learn of selected notes only
    // through it.
    if (capture && ! captured.empty())
        selection.restoreSelection (*in.edited, captured);
    syncSelectionToLanes (lanes, selection, (int) in.edited->tracks.size());
    callIfSet (hooks.layout);
    callIfSet (hooks.attachLevelMeters);
}

void syncSelectionToLanes (juce::OwnedArray<TrackLane>& lanes, const studio::Selection& selection, int songTracks)
{
    static const studio::NoteIndices noNotes;
    for (int i = 0; i < lanes.size(); ++i)
    {
        auto* lane = lanes[i];
        const bool trackLane = i < songTracks;
        const auto& notes = trackLane ? selection.notesOf (i) : noNotes;
        bool changed = false;
        if (mirrorIndices (lane->selectedNotes, notes))
        {
            // Only a change of notes makes the lane's picture stale; changed clip marks need no
            // more than the repaint.
            lane->pictureStale = true;
            changed = true;
        }
        auto marks = trackLane ? clipMarksFor (selection, i) : LaneClipMarks {};
        // A take layer or bus lane has no clip marks of its own, so if any clip is selected, it is
        // selected elsewhere.
        if (! trackLane)
            marks.clipsSelectedElsewhere = ! selection.clipSelection.empty();
        if (lane->selectedClips != marks.clips || lane->clipsSelectedElsewhere != marks.clipsSelectedElsewhere
            || lane->mixedSelection != marks.mixedSelection)
        {
            lane->selectedClips = marks.clips;
            lane->clipsSelectedElsewhere = marks.clipsSelectedElsewhere;
            lane->mixedSelection = marks.mixedSelection;
            changed = true;
        }
        if (changed)
            lane->repaint();
    }
}

void showHeaderValues (juce::OwnedArray<TrackLane>& lanes, RowPlan& plan, const Song& onShow, const std::set<int>& muted,
                       const std::set<int>& soloed, int onlyTrack)
{
    const int rows = std::min (lanes.size(), (int) plan.rows.size());
    // A track's row is the track's index (the track rows come first).
    const int first = onlyTrack >= 0 ? onlyTrack : 0, end = onlyTrack >= 0 ? std::min (rows, onlyTrack + 1) : rows;
    // An index past the rows gives an empty range: with 5 rows, onlyTrack 3 visits row 3, and
    // onlyTrack 7 gives 7 up to 5, which visits none.
    for (int r = first; r < end; ++r)
    {
        const auto& row = plan.rows[(size_t) r];
        auto& lane = *lanes[r];
        // The kind is checked as well because the index can land behind the tracks: with 3 tracks,
        // row 3 is a take layer or a bus.
        if (row.kind == RowKind::takeLayer || (onlyTrack >= 0 && (row.kind != RowKind::track || row.trackIndex != onlyTrack)))
            continue;
        if (row.kind == RowKind::track && juce::isPositiveAndBelow (row.trackIndex, (int) onShow.tracks.size()))
        {
            const auto& t = onShow.tracks[(size_t) row.trackIndex];
            lane.volumeSlider.setValue (t.gainDb, juce::dontSendNotification);
            lane.panSlider.setValue (t.pan, juce::dontSendNotification);
        }
        else if (row.kind == RowKind::bus && juce::isPositiveAndBelow (row.busIndex, (int) onShow.buses.size())
                 && juce::isPositiveAndBelow (row.busIndex, (int) plan.busTracks.size()))
        {
            const double gain = onShow.buses[(size_t) row.busIndex].gainDb;
            // A bus lane's track is the plan's copy, which would keep the level it had at the last
            // rebuild. Track rows point into the song itself and need no such step.
            plan.busTracks[(size_t) row.busIndex].gainDb = gain;
            lane.volumeSlider.setValue (gain, juce::dontSendNotification);
        }
        // The sets are indexed by muteRow, not by row. With 4 edited tracks and one take layer,
        // the first bus is row 5 but has muteRow 4.
        lane.muteButton.setToggleState (muted.count (row.muteRow) > 0, juce::dontSendNotification);
        lane.soloButton.setToggleState (soloed.count (row.muteRow) > 0, juce::dontSendNotification);
    }
}

void attachLevelMeters (juce::OwnedArray<TrackLane>& lanes, studio::EngineLink& engine, const MeterCounts& counts)
{
    auto* edit = engine.getEdit();
    if (edit == nullptr || (engine.isSongOpening && engine.isSongOpening()))
        return;
    const int engineTracks = audio::getAudioTracks (*edit).size();
    for (int i = 0; i < lanes.size(); ++i)
    {
        const auto e = laneEngineTrack (i, counts);
        if (! e)
            continue;
        // Detaching first means that a lane whose engine track does not exist yet ends up without
        // a meter instead of keeping its former one.
        lanes[i]->detachMeter();
        if (*e < engineTracks)
            if (auto* m = engine.trackMeasurer (*e))
                lanes[i]->attachMeter (*m);
    }
}
} // namespace mivodaw::lanes
