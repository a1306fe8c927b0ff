#pragma once
// The routed cable curve of the signal view and the patch field: out of one
// end along its direction, through the waypoints (each pushed sideways by a
// wobble that is largest mid-route), into the other end along its direction.
// Corners are rounded (at most 24 px) and a long level run sags a little.
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace mivodaw::mixer
{
juce::Path makeCablePath (const std::vector<juce::Point<float>>& waypoints, juce::Point<float> from, juce::Point<float> fromDir,
                          juce::Point<float> to, juce::Point<float> toDir, float handle, float wobble);

// The signal view's send level of a send's gain: 0 at -60 dB, 1 at +6 dB.
float sendCableLevel (double gainDb);
// The signal view's row step for nB return buses: 28 / (nB + 1) within 7..11.
float signalRowStep (int buses);
} // namespace mivodaw::mixer
