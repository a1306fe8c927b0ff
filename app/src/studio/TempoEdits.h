#pragma once
// The BPM readout's text: the tempo in the general number format (up to six
// significant digits, no trailing zeros: 120, 120.5) and " BPM".
#include <juce_core/juce_core.h>

namespace mivodaw::studio
{
juce::String bpmReadoutText (double bpm);

inline constexpr double minBpm = 40.0, maxBpm = 220.0;
} // namespace mivodaw::studio
