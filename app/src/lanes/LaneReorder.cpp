/*
 * Two stateless functions turn lane positions into a drop index and a scroll start.
 */
#include "lanes/LaneReorder.h"
#include <algorithm>

namespace mivodaw::lanes
{
int reorderInsertionPoint (const std::vector<LaneSpan>& visibleLanes, int pointerY) noexcept
{
    int insertion = 0;
    for (const auto& l : visibleLanes)
        if (l.top + l.height / 2 < pointerY)
            insertion = std::max (insertion, l.lane + 1);
    return insertion;
}

double revealScrollStart (int laneY, int laneHeight, double start, double size) noexcept
{
    if (laneY < start)
        return laneY;
    // With start 0 and size 100, a lane at 90 that is 40 high gives 30.
    if (laneY + laneHeight > start + size)
        return std::max (0.0, laneY + laneHeight - size);
    return start;
}
} // namespace mivodaw::lanes
