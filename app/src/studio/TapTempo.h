#pragma once
// Tap tempo: the times of the recent taps on the header's tap button, a new
// series after a pause of more than two seconds, and the tempo once three
// taps are in. Plain data; message thread.
#include <juce_core/juce_core.h>
#include <optional>
#include <vector>

namespace mivodaw::studio
{
struct TapTempo
{
    static constexpr int maxTaps = 7;
    static constexpr double restartMs = 2000.0;

    std::vector<double> tapTimes; // ms, oldest first

    struct Result
    {
        std::optional<double> bpm; // from the third tap on: clamped to 40..220
        juce::String status;       // "tap: keep going (n/3)" or "tap -> <bpm> bpm"
    };

    // One tap at `nowMs`.
    Result tap (double nowMs);
};
} // namespace mivodaw::studio
