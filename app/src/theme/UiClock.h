#pragma once
// The millisecond clock that overlays, cards and widgets read inside paint.
// It is juce::Time::getMillisecondCounter unless a test installs its own, so
// animations can be checked frame by frame without waiting.
#include <juce_core/juce_core.h>
#include <functional>

namespace theme
{
juce::uint32 nowMs();

// Replaces the clock (an empty function restores the real one).
void setClockForTesting (std::function<juce::uint32()> clock);

// An animation's phase advanced by `step` a tick, wrapped back into 0..limit.
float advancePhase (float phase, float step, float limit);
} // namespace theme
