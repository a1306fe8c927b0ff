// The canvas on the engine's side of the pulse: the lanes, the ruler and the
// navigator follow the playhead.
#include "base/SnapshotSwitch.h"
#include "lanes/LaneStack.h"

namespace mivodaw::lanes
{
void LaneStack::followEngineSide (studio::ServiceWatches& watches)
{
    watches.followEngineSide ([this] (int m, bool playing)
    {
        const double beat = playing ? studio.engine.playheadBeat() : -1.0;
        feed (beat, base::snapshotSwitchOn());
        rulerStep (playing, beat);
        navigatorStep (m);
    });
}
} // namespace mivodaw::lanes
