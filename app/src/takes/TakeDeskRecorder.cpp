// The REC button on the take desk: recording into the selected lane through
// the lane recorder, which arms the engine's inputs, records and turns what
// was captured into the song.
#include "takes/TakeDesk.h"

namespace mivodaw::takes
{
void TakeDesk::bindRecorder()
{
    laneRecorder = std::make_unique<LaneRecorder> (context, root);
    auto& h = laneRecorder->hooks;
    h.setStatus = context.statusLine.setter();
    h.notify = context.statusLine.notifier();
    h.setRecButton = [this] (bool on)
    {
        if (seams.setRecButton)
            seams.setRecButton (on);
        if (seams.recordArmed)
            seams.recordArmed (on);
    };
    h.recButtonOn = [this] { return seams.recButtonOn && seams.recButtonOn(); };
    h.selectedLane = [this] { return selectedLane(); };
    h.stopPlayback = [this] { context.engineLink().stopPlayback(); };
    h.rebuildLanes = [this]
    {
        if (seams.rebuildLanes)
            seams.rebuildLanes();
    };
    h.syncHorizontalScroll = [this]
    {
        if (seams.syncHorizontalScroll)
            seams.syncHorizontalScroll();
    };
    h.later = [this] (int ms, std::function<void()> f) { later (ms, std::move (f)); };
    actions.record = [this] (bool on)
    {
        if (seams.recordArmed)
            seams.recordArmed (on);
        laneRecorder->armRecord (on);
    };
}
} // namespace mivodaw::takes
