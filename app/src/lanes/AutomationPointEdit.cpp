/*
 * Edits the points of one track's automation in the song and calls the hooks that let undo,
 * saving, display and engine follow. apply checks the track and picks the operation. A drag
 * arrives as many calls that only move the point and redraw, and dragEnd then saves and updates
 * the engine. dragUndoPushed carries over between those calls, so a whole drag costs one undo
 * step.
 */
#include "lanes/AutomationPointEdit.h"

namespace mivodaw::lanes
{
namespace
{
void call (const std::function<void()>& f)
{
    // Calling an empty std::function throws, so hooks left unset are skipped.
    if (f)
        f();
}

bool exists (const SongTrack& t, int lane, int point)
{
    return lane >= 0 && lane < (int) t.automation.size() && point >= 0
           && point < (int) t.automation[(size_t) lane].points.size();
}
} // namespace

void AutomationPointEditor::apply (Song& song, int trackIndex, bool takePending, int lane, int point, double beat,
                                   double value, int op, const AutomationEditHooks& hooks)
{
    if (takePending || trackIndex < 0 || trackIndex >= (int) song.tracks.size())
        return;

    auto& track = song.tracks[(size_t) trackIndex];
    switch (op)
    {
        case drag:
            dragPoint (song, track, lane, point, beat, value, hooks);
            break;
        case dragEnd:
            dragUndoPushed = false;
            call (hooks.save);
            call (hooks.bringEngine);
            call (hooks.rebuildLanes);
            break;
        case add:
            addPoint (track, lane, beat, value, hooks);
            break;
        case remove:
            removePoint (track, lane, point, hooks);
            break;
        default:
            break;
    }
}

void AutomationPointEditor::dragPoint (Song& song, SongTrack& track, int lane, int point, double beat, double value,
                                       const AutomationEditHooks& hooks)
{
    if (! exists (track, lane, point))
        return;
    if (! dragUndoPushed)
    {
        // Comes after the exists check, so a drag on a missing point adds no undo step.
        call (hooks.pushUndo);
        dragUndoPushed = true;
    }

    auto& points = track.automation[(size_t) lane].points;
    // The neighbours' limits follow the song's range and keep the points in beat order: between
    // points at 4 and 8, a drag to 9.5 stops at 8.
    double b = juce::jlimit (0.0, juce::jmax (0.0, song.barToBeat (song.lengthBars)), beat);
    if (point > 0)
        b = juce::jmax (b, points[(size_t) point - 1].beat);
    if (point + 1 < (int) points.size())
        b = juce::jmin (b, points[(size_t) point + 1].beat);
    points[(size_t) point].beat = b;
    points[(size_t) point].v = value;
    call (hooks.redrawLane);
}

void AutomationPointEditor::addPoint (SongTrack& track, int lane, double beat, double value,
                                      const AutomationEditHooks& hooks)
{
    if (track.automation.empty())
        return;
    // An out-of-range lane goes to the nearest one instead of being refused, unlike in drag and
    // remove.
    const int l = juce::jlimit (0, (int) track.automation.size() - 1, lane);
    call (hooks.pushUndo);

    auto& points = track.automation[(size_t) l].points;
    // Inserts after points on the same beat: adding 4 to 0, 4, 8 puts it third.
    auto at = std::find_if (points.begin(), points.end(), [beat] (const SongAutoPoint& p) { return p.beat > beat; });
    points.insert (at, SongAutoPoint { beat, value, 0.0 });
    call (hooks.save);
    call (hooks.redrawLane);
    call (hooks.bringEngine);
    call (hooks.rebuildLanes);
}

void AutomationPointEditor::removePoint (SongTrack& track, int lane, int point, const AutomationEditHooks& hooks)
{
    if (! exists (track, lane, point))
        return;
    call (hooks.pushUndo);

    auto& points = track.automation[(size_t) lane].points;
    points.erase (points.begin() + point);
    // A lane left without points is removed, which shifts later lane indices down and leaves
    // `points` dangling, so it must not be used afterwards.
    if (points.empty())
        track.automation.erase (track.automation.begin() + lane);
    call (hooks.save);
    call (hooks.redrawLane);
    call (hooks.syncEngine);
}
} // namespace mivodaw::lanes
