/*
 * Supplies the animation time, from an installed replacement if there is one, and a phase step.
 */
#include "theme/UiClock.h"

namespace theme
{
namespace
{
std::function<juce::uint32()>& clockOverride()
{
    static std::function<juce::uint32()> clock;
    return clock;
}
} // namespace

juce::uint32 nowMs()
{
    if (auto& c = clockOverride())
        return c();
    return juce::Time::getMillisecondCounter();
}

void setClockForTesting (std::function<juce::uint32()> clock) { clockOverride() = std::move (clock); }

float advancePhase (float phase, float step, float limit)
{
    // Subtracts the limit once, so `step` must not exceed it: 0.9 plus 0.2 with limit 1 gives 0.1.
    phase += step;
    if (phase > limit)
        phase -= limit;
    return phase;
}
} // namespace theme
