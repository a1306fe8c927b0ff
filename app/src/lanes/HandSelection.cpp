/*
 * Applies track and note picks to the binder's selection. pointTrack, portSelect and
 * selectLaneNotes work alike: they copy the present pick, let a plain function in studio work out
 * the next one, write it back and then tell the rest of the window. bind, bindKeySteps and
 * followBlock connect the lane headers, the device port, the keys and the selection's listeners;
 * what they install refers to this object, so it must still exist when those hooks are called.
 */
#include "lanes/HandSelection.h"
#include "studio/SelectionOps.h"

namespace mivodaw::lanes
{
HandSelection::HandSelection (studio::Studio& s, studio::WindowActions& a, LaneBinder& b, juce::OwnedArray<TrackLane>& l,
                              studio::RailCards& r)
    : studio (s), actions (a), binder (b), lanes (l), railCards (r)
{
}

void HandSelection::bind()
{
    binder.pointTrack = [this] (int lane, bool toggle) { pointTrack (lane, toggle); };
    actions.selectTracks = [this] (int track, bool toggle) { portSelect (track, toggle); };
    studio.commandTable.bind ("track.selectNotes", [this] { selectPointedNotes(); });
}

void HandSelection::bindKeySteps (studio::WindowKeySteps& s)
{
    s.notesSelected = [this] { return binder.selection.escClearsBlock(); };
    s.clearBlock = [this]
    {
        binder.selection.clearBlock();
        binder.syncSelection();
        binder.repaintWindow();
    };
    s.selectAll = [this]
    {
        const auto text = binder.selection.selectAll (studio.songSession.song);
        binder.syncSelection();
        if (text.isNotEmpty())
            studio.statusLine.set (text);
        binder.repaintWindow();
    };
}

void HandSelection::followBlock()
{
    studio.songSession.selection = &binder.selection;
    following = binder.selection.listen ([this] (const studio::SelectionChange& change)
    {
        // Pointing a track announces lanes and pointedTrack but not block, so it causes no full
        // redraw here.
        if (! change.has (studio::SelectionChange::block))
            return;
        for (auto* lane : lanes)
        {
            // The flag goes with the repaint because a lane draws from a cached picture that would
            // otherwise be shown again.
            lane->pictureStale = true;
            lane->repaint();
        }
        binder.syncSelection();
    });
}

void HandSelection::refreshPins()
{
    if (actions.producer.refreshPins)
        actions.producer.refreshPins();
}

void HandSelection::pointTrack (int track, bool toggle)
{
    auto& sel = binder.selection;
    // The selected track counts as the pointed one; without one (-1) the last pointed track stands
    // in, and the third field tells the two cases apart.
    const studio::TrackPick before { sel.laneSelection, sel.selectedTrack >= 0 ? sel.selectedTrack : sel.pointedTrack, sel.selectedTrack >= 0 };
    const auto after = studio::pointTrack (before, track, toggle);
    sel.laneSelection = after.tracks;
    sel.selectedTrack = after.hasPointed ? after.pointed : -1;
    sel.trackSelectionOn = ! after.tracks.empty();
    sel.pointedTrack = after.pointed;
    binder.markSelectedLanes (after.pointed);
    // Announced after the state and the lane marks are in place, so listeners read the new pick.
    sel.changed ({ studio::SelectionChange::lanes | studio::SelectionChange::pointedTrack });
    refreshPins();
    if (studio.viewState.stageShown && railCards.sinks.showRackCard)
        railCards.sinks.showRackCard (after.tracks);
}

void HandSelection::portSelect (int track, bool toggle)
{
    auto& sel = binder.selection;
    const studio::TrackPick before { sel.laneSelection, sel.pointedTrack, sel.selectedTrack >= 0 };
    const auto r = studio::portSelectTrack (before, studio.songSession.song, track, toggle);
    // An unchanged pick ends here, with no announcement, no card and no status text.
    if (! r.changed)
        return;
    sel.laneSelection = r.pick.tracks;
    sel.selectedTrack = r.pick.pointed;
    sel.trackSelectionOn = true;
    sel.pointedTrack = r.pick.pointed;
    sel.changed ({ studio::SelectionChange::lanes | studio::SelectionChange::pointedTrack });
    if (railCards.sinks.showRackCard)
        railCards.sinks.showRackCard (r.pick.tracks);
    if (railCards.sinks.dropChainCards)
        railCards.sinks.dropChainCards();
    refreshPins();
    studio.statusLine.set (r.status);
}

void HandSelection::selectLaneNotes (int track)
{
    auto& sel = binder.selection;
    studio::BlockPick block { sel.noteSelection, sel.clipSelection };
    const studio::TrackPick pick { sel.laneSelection, sel.pointedTrack, sel.selectedTrack >= 0 };
    const auto r = studio::selectLaneNotes (block, pick, studio.songSession.song, track);
    if (! r.done)
        return;
    sel.noteSelection = r.block.notes;
    sel.clipSelection = r.block.clips;
    binder.syncSelection(); // the lanes' notes, clips and flags
    // Takes the path of a plain header press once the block is stored, so pins and cards follow
    // too; the status text is set after it.
    pointTrack (track, false);
    studio.statusLine.set (r.status);
}
} // namespace mivodaw::lanes
