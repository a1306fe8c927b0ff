/*
 * Steps the desk's meters one paint at a time and keeps what they show between paints. fit has to
 * size the arrays before follow, hot or clearHot can reach a strip, since all three check their
 * index against those sizes. follow writes the holds and hot flags that the queries read, while
 * needleStep keeps no state.
 */
#include "mixer/DeskMeters.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::mixer
{
void DeskMeters::fit (int strips)
{
    const auto n = (size_t) std::max (0, strips);
    if (peakHold.size() == n)
        return;
    peakHold.assign (n, -100.0f);
    holdAge.assign (n, 0);
    hotFlags.assign (n, 0);
}

void DeskMeters::fitBridge (int strips)
{
    const auto n = (size_t) std::max (0, strips);
    if (bridgeNeedles.size() != n)
        bridgeNeedles.assign (n, -30.0f);
}

float DeskMeters::follow (int s, float level)
{
    if (s < 0 || (size_t) s >= peakHold.size())
        return -100.0f;
    if (! std::isfinite (level))
        level = -100.0f;
    const auto i = (size_t) s;
    if (level > -1.5f)
        hotFlags[i] = 1;
    if (level > peakHold[i])
    {
        peakHold[i] = level;
        holdAge[i] = 0;
    }
    else if (++holdAge[i] > 24)
    {
        // The age keeps growing, so the fall repeats until a louder level comes. A steady -6 dB
        // sinks to -7.1 on the 25th paint and is raised again on the next.
        peakHold[i] = std::max (-100.0f, peakHold[i] - 1.1f);
    }
    return peakHold[i];
}

bool DeskMeters::hot (int s) const noexcept
{
    return s >= 0 && (size_t) s < hotFlags.size() && hotFlags[(size_t) s] != 0;
}

void DeskMeters::clearHot (int s) noexcept
{
    if (s >= 0 && (size_t) s < hotFlags.size())
        hotFlags[(size_t) s] = 0;
}

bool DeskMeters::anyHoldAbove (float dB) const noexcept
{
    return std::any_of (peakHold.begin(), peakHold.end(), [dB] (float h) { return h > dB; });
}

float needleStep (float needle, float level) noexcept
{
    if (! std::isfinite (level))
        level = -100.0f;
    const float target = std::clamp (level, -26.0f, 5.0f);
    return needle + (target - needle) * 0.22f;
}
} // namespace mivodaw::mixer
