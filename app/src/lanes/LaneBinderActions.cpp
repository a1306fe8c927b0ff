// The binder's actions on the song, the engine and the selection.
#include "lanes/Marquee.h"
#include "lanes/LaneBinder.h"
#include "studio/SelectionOps.h"
#include "studio/HeaderRules.h"
#include "studio/StripLevels.h"
#include <utility>

namespace mivodaw::lanes
{
void LaneBinder::laneVolumeAction (int track, double dB)
{
    studio::setTrackGain (studio.songSession, studio.engine, track, dB);
}

void LaneBinder::lanePanAction (int track, double pan)
{
    studio::setTrackPan (studio.songSession, studio.engine, track, pan);
}

// Does nothing while no take actions are attached to the studio.
void LaneBinder::busRowVolumeAction (int bus, double dB)
{
    // The take review guards a bus's gain while the take is heard and sets it otherwise.
    if (auto* takeActions = studio.takes.actions)
        takeActions->takeOnStandGuardAction (bus, dB);
}

void LaneBinder::laneHeightAction (int row, int height)
{
    // A row's height is kept under its track's name: a song track or a take layer.
    const auto& s = studio.songOnShow();
    // Rows run on from the song's tracks into the take's layers: with 5 tracks, row 6 gives layer
    // 1. For a track row the layer is negative, and a row past both lists finds no track and is
    // ignored.
    const int layer = row - (int) s.tracks.size();
    const SongTrack* t = juce::isPositiveAndBelow (row, (int) s.tracks.size()) ? &s.tracks[(size_t) row]
                         : juce::isPositiveAndBelow (layer, (int) plan.takeExtraTracks.size())
                             ? &plan.takeExtraTracks[(size_t) layer]
                             : nullptr;
    if (t == nullptr || stack.heights == nullptr)
        return;
    // A height below 1 drops the entry, which puts the lane back to automatic height. Other values
    // are held to 22..320, so 10 is kept as 22.
    if (height < 1)
        stack.heights->erase (t->name);
    else
        (*stack.heights)[t->name] = juce::jlimit (22, 320, height);
    if (layoutWindow)
        layoutWindow();
}

// `laneHeightAction` changes only the map in memory; the heights reach the disk here, and only
// when both the map and a file are set.
void LaneBinder::saveLaneHeightsAction()
{
    if (stack.heights != nullptr && stack.heightsFile != juce::File())
        studio::writeLaneHeights (stack.heightsFile, *stack.heights);
}

void LaneBinder::laneHeightWheelAction (double delta, bool zoom)
{
    if (! zoom)
    {
        laneScrollWheelAction (delta);
        return;
    }
    // The size of delta does not count when zooming: 0.1 and 3.0 both make the rows one step
    // taller.
    if (stack.scale == nullptr)
        return;
    *stack.scale = (float) (delta > 0.0 ? studio::tallerRowScale (*stack.scale) : studio::shorterRowScale (*stack.scale));
    if (stack.saveViewState)
        stack.saveViewState();
    if (layoutWindow)
        layoutWindow();
}

// Returns whether there was a visible bar to move, not whether the start really moved: at a limit
// the result is still true.
bool LaneBinder::laneScrollWheelAction (double delta)
{
    auto* bar = stack.scrollBar;
    if (bar == nullptr || ! bar->isVisible())
        return false;
    // One unit of delta moves 15% of the visible range, but at least 40: a range of 600 moves by
    // 90, one of 200 by 40. A positive delta lowers the start, so the view goes up. The bar sends
    // no notice, so the layout has to be run by hand below.
    const double visible = bar->getCurrentRangeSize();
    // The bar clamps the start to its limits; the layout reads it back.
    bar->setCurrentRangeStart (bar->getCurrentRangeStart() - delta * juce::jmax (40.0, 0.15 * visible),
                               juce::dontSendNotification);
    if (layoutWindow)
        layoutWindow();
    return true;
}

// The pointer leads into the take side's own record, so use it at once and do not keep it across a
// change of that record.
const TrackChanges* LaneBinder::changesOfRow (int row) const
{
    const bool takeShown = studio.takes.hasPendingTake || (agentComposing != nullptr && *agentComposing);
    if (! takeShown || takeChanges == nullptr || ! juce::isPositiveAndBelow (row, (int) takeChanges->tracks.size()))
        return nullptr;
    return &takeChanges->tracks[(size_t) row];
}

void LaneBinder::laneClickAction (int lane, bool ctrl)
{
    auto& sel = selection;
    const auto after = studio::pointTrack ({ sel.laneSelection, sel.pointedTrack, sel.selectedTrack >= 0 }, lane, ctrl);
    sel.laneSelection = after.tracks;
    // A ctrl-click can leave no pointed lane. `selectedTrack` then becomes -1, while
    // `pointedTrack` keeps its last value and the notice below leaves out its flag.
    sel.selectedTrack = after.hasPointed ? after.pointed : -1;
    if (after.hasPointed)
        sel.pointedTrack = after.pointed;
    sel.trackSelectionOn = ! after.tracks.empty();
    markSelectedLanes (sel.selectedTrack);
    sel.changed ({ studio::SelectionChange::lanes | (after.hasPointed ? studio::SelectionChange::pointedTrack : 0u) });
}

// A negative `pointed` matches no lane, so only the lane selection is marked then. Lanes whose
// mark stays the same are not redrawn.
void LaneBinder::markSelectedLanes (int pointed)
{
    selection.pointedMarked = pointed >= 0;
    for (int i = 0; i < lanes.size(); ++i)
    {
        const bool on = i == pointed || selection.laneSelection.count (i) > 0;
        if (lanes[i]->laneSelected != on)
        {
            lanes[i]->laneSelected = on;
            lanes[i]->pictureStale = true;
            lanes[i]->repaint();
        }
    }
}

void LaneBinder::syncSelection()
{
    // Must come before the lanes are synced, so that they take their marks from the selection as
    // checked against the current song.
    selection.dropStale (studio.songSession.song);
    lanes::syncSelectionToLanes (lanes, selection, (int) studio.songSession.song.tracks.size());
}

// Passes the carried clips' offset to the other lanes that hold selected clips. The lane the drag
// comes from is left out.
void LaneBinder::laneCarryOffsetAction (const TrackLane& from, double beats)
{
    for (int i = 0; i < lanes.size(); ++i)
        if (lanes[i] != &from && ! selection.clipsOf (i).empty())
        {
            lanes[i]->groupMoveDelta = beats;
            lanes[i]->repaint();
        }
}

void LaneBinder::blockDragAction (const juce::MouseEvent& e, int phase)
{
    const auto p = e.getEventRelativeTo (&window).getPosition();
    if (phase == 0)
    {
        blockDragFrom = blockDragTo = p;
        blockDragging = true;
        window.repaint();
        return;
    }
    // Repainting only marks the window as dirty, so on a release the paint comes after
    // `blockDragging` is cleared below.
    blockDragTo = p;
    window.repaint();
    if (phase != 2)
        return;
    // Cleared before the hook runs, so the hook already finds the drag ended.
    blockDragging = false;
    if (onBlockDragRelease)
        onBlockDragRelease (blockDragFrom, blockDragTo, e.mods.isAltDown());
}

void LaneBinder::laneMarqueeAction (const juce::MouseEvent& e, int phase)
{
    const auto p = e.getEventRelativeTo (&window).getPosition();
    auto& sel = selection;
    // Taken before the corners change, because the old band must be repainted too or its outline
    // would stay behind.
    const auto before = lanes::marqueeRect (sel.marqueeStart, sel.marqueeEnd);
    if (phase == 0)
    {
        sel.marqueeStart = p;
        sel.marqueeActive = true;
        marqueeIndex = lanes::indexNotesForMarquee (studio.songSession.song);
    }
    sel.marqueeEnd = p;
    const auto after = lanes::marqueeRect (sel.marqueeStart, sel.marqueeEnd);
    // An empty rectangle is kept out of the union, since its position alone would stretch the
    // repainted area.
    window.repaint (before.isEmpty() ? after.expanded (3) : after.isEmpty() ? before.expanded (3)
                                                                           : before.getUnion (after).expanded (3));
    // A press selects nothing yet: the old selection stays until the first drag step or the
    // release.
    if (phase == 1)
        marqueeSelect (after, true);
    else if (phase == 2)
    {
        sel.marqueeActive = false;
        marqueeSelect (after, false);
    }
}

void LaneBinder::marqueeSelect (juce::Rectangle<int> rect, bool live)
{
    std::vector<lanes::MarqueeLane> shown;
    shown.reserve ((size_t) lanes.size());
    for (auto* lane : lanes)
    {
        lanes::MarqueeLane m;
        // The band is in window coordinates, while a lane's bounds are relative to its parent,
        // hence the conversion.
        m.bounds = window.getLocalArea (lane->getParentComponent(), lane->getBounds());
        m.visible = lane->isVisible();
        m.viewStartBeat = lane->viewStartBeat;
        m.pixelsPerBeat = lane->pixelsPerBeat;
        m.lengthBeats = lane->lengthBeats;
        // What the lane shows now: the song or the take's record may have
        // been replaced since it last painted.
        m.track = lane->trackSource ? lane->trackSource() : lane->track;
        m.changes = lane->changes();
        shown.push_back (m);
    }
    const auto& song = studio.songSession.song;
    if (! live)
        marqueeIndex.reset(); // the final selection is found note by note
    else if (! marqueeIndex.has_value())
        marqueeIndex = lanes::indexNotesForMarquee (song);
    auto r = lanes::marqueeSelect (shown, song, rect, live ? &*marqueeIndex : nullptr);
    // The old note selection is kept for the loop below, which needs both old and new to update
    // each lane's lit notes.
    const auto previous = std::exchange (selection.noteSelection, std::move (r.notes));
    selection.clipSelection = std::move (r.clips);
    // Lit notes follow the drag (each lane changes only where the band
    // moved); clip marks wait for the mouse to go up.
    static const studio::NoteIndices none;
    for (int i = 0; i < lanes.size(); ++i)
    {
        const auto before = previous.find (i);
        // A lane without notes in the old selection passes the empty set, so all its newly
        // selected notes count as added.
        if (lanes::mirrorIndices (lanes[i]->selectedNotes, before != previous.end() ? before->second : none, selection.notesOf (i)))
        {
            lanes[i]->pictureStale = true;
            lanes[i]->repaint();
        }
    }
    if (! live)
        syncSelection();
}
} // namespace mivodaw::lanes
