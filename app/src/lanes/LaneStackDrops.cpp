// The lanes as a drop's target: which lane the pointer is over, the beat
// under it, and the lane lit while files hover (the arithmetic is
// LaneGeometry.h's; the window dispatches the drop by screen area); and as
// the producer's ask reads them: the lanes it names glow, where the inline
// ask opens beside them.
#include "lanes/LaneStack.h"
#include "lanes/TrackLane.h"

namespace mivodaw::lanes
{
int LaneStack::laneUnder (int y) const
{
    std::vector<juce::Range<int>> spans;
    spans.reserve ((size_t) lanes.size());
    for (auto* lane : lanes)
        spans.emplace_back (lane->getY(), lane->getBottom());
    return lanes::laneUnder (spans, (int) studio.songSession.song.tracks.size(), y);
}

double LaneStack::dropBeatOnLane (int lane, int x) const
{
    if (lanes.isEmpty())
        return 0.0;
    const auto* l = lanes[juce::isPositiveAndBelow (lane, lanes.size()) ? lane : 0];
    return dropBeatAt (x, { l->getX(), l->getWidth(), l->pixelsPerBeat, l->lengthBeats, l->viewStartBeat });
}

double LaneStack::railDropBeat (int x) const
{
    if (lanes.isEmpty())
        return 0.0;
    const auto* l = lanes[0];
    return l->getWidth() < 1 ? 0.0 : std::max (0.0, l->xToBeat (x - l->getX()));
}

void LaneStack::lightDropTarget (int target)
{
    for (int i = 0; i < lanes.size(); ++i)
        if (lanes[i]->dropHover != (i == target))
        {
            lanes[i]->dropHover = i == target;
            lanes[i]->repaint();
        }
}

void LaneStack::glowAskTargets (const std::function<bool (bool validTrack, const juce::String& trackName)>& lit)
{
    const auto& tracks = studio.songSession.song.tracks;
    for (auto* lane : lanes)
    {
        const bool valid = juce::isPositiveAndBelow (lane->trackIndex, (int) tracks.size());
        const bool on = lit (valid, valid ? tracks[(size_t) lane->trackIndex].name : juce::String());
        if (lane->askTarget != on)
        {
            lane->askTarget = on;
            lane->repaint();
        }
    }
}

bool LaneStack::askTargetLit (int lane) const
{
    return juce::isPositiveAndBelow (lane, lanes.size()) && lanes[lane]->askTarget;
}

void LaneStack::placeAsk (studio::InlineAskInput& in) const
{
    in.laneCount = lanes.size();
    in.laneAt = [this] (int lane, std::optional<double> beat)
    {
        auto* l = lanes[lane];
        return window.getLocalPoint (l, juce::Point<int> (beat ? (int) l->beatToX (*beat) : l->getWidth() / 2, 0));
    };
}
} // namespace mivodaw::lanes
