#pragma once
// The hand edit of a lane's automation points: drag (op 0), end of a drag
// (op 1), add (op 2) and delete (op 3), on one track of the edited song.
// A whole drag is one undo step; the song is saved and the engine brought
// along when the drag ends, not while it runs. What the edit needs of the
// window (undo, saving, the engine, the lanes) comes in as hooks, each of
// which may be empty.
#include "song/Song.h"
#include <functional>

namespace mivodaw::lanes
{
struct AutomationEditHooks
{
    std::function<void()> pushUndo;     // the snapshot of the song before the change
    std::function<void()> save;         // saved at once, with its journal copy
    std::function<void()> bringEngine;  // the heard song by delta, else a rebuild
    std::function<void()> syncEngine;   // the song on show to the engine
    std::function<void()> rebuildLanes;
    std::function<void()> redrawLane;   // the lane's cached drawing is stale
};

class AutomationPointEditor
{
public:
    enum Op { drag = 0, dragEnd = 1, add = 2, remove = 3 };

    // An undo snapshot was pushed for the drag in progress.
    bool dragUndoPushed = false;

    // A press grabbed a point: a new drag begins. A drag whose end never
    // came (its lane was rebuilt under the pointer) must not take the next
    // drag's undo step with it.
    void pointGrabbed() noexcept { dragUndoPushed = false; }

    // Nothing while a take is on the stand or for a track the song lacks;
    // out-of-range lanes and points are ignored.
    void apply (Song& song, int trackIndex, bool takePending, int lane, int point, double beat, double value, int op,
                const AutomationEditHooks&);

private:
    void dragPoint (Song&, SongTrack&, int lane, int point, double beat, double value, const AutomationEditHooks&);
    void addPoint (SongTrack&, int lane, double beat, double value, const AutomationEditHooks&);
    void removePoint (SongTrack&, int lane, int point, const AutomationEditHooks&);
};
} // namespace mivodaw::lanes
