#pragma once
// The tempo of an incoming MIDI clock (24 ticks a quarter note), measured tick
// by tick on the MIDI thread. Each quarter note's 24 intervals give one
// measurement; a tempo is handed on once two measurements in a row agree
// with their predecessor within 1 BPM, when it lies in 40..220 BPM and moved
// more than 0.5 BPM from the one handed on last. A gap of 200 ms or more, or
// ticks 1 ms or less apart, start the measuring over. A steady clock hands
// its first tempo on at the 73rd tick. Plain arithmetic: real-time safe.
#include <optional>

namespace mivodaw::live
{
class ClockMeter
{
public:
    // One tick at `nowMs` (a high-resolution millisecond clock); the tempo to
    // hand on, when this tick completes one that should be.
    std::optional<double> tick (double nowMs) noexcept;

    double lastTickMs = -1.0; // 0 or less: no tick yet
    double sumMs = 0.0;       // accepted intervals of the quarter note being measured
    int intervals = 0;        // how many
    double previousBpm = 0.0;
    int stableCount = 0;
    double postedBpm = 0.0;
};
} // namespace mivodaw::live
