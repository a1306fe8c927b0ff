/*
 * Reads the clock when a block opens and again when it is reported, and sums the difference in
 * milliseconds under the block's label. The flag is cached, so it can't change between those two
 * reads.
 */
#include "theme/PaintTiming.h"
#include "base/Threads.h"
#include "base/Env.h"
#include <cstdlib>

namespace theme
{
bool paintTimingEnabled()
{
    static const bool enabled = mivodaw::base::envIsSet ("MIVODAW_PERF_PAINT");
    return enabled;
}

std::map<std::string, PaintStat>& paintStats()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    static std::map<std::string, PaintStat> stats;
    return stats;
}

PaintTimer::PaintTimer (const char* l) : label (l), startTicks (paintTimingEnabled() ? juce::Time::getHighResolutionTicks() : 0)
{
}

void notePaintTime (const PaintTimer& timer)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    // Leaves before the lookup, which would otherwise create an entry for the label.
    if (! paintTimingEnabled())
        return;
    auto& stat = paintStats()[std::string (timer.label != nullptr ? timer.label : "")];
    stat.count += 1;
    stat.totalMs += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - timer.startTicks) * 1000.0;
}
} // namespace theme
