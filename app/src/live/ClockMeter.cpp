/*
 * Times incoming ticks and returns a tempo when a steady, changed one is established. The fields
 * carry the measurement between calls, so one meter must see one clock's ticks in order.
 */
#include "live/ClockMeter.h"
#include <cmath>

namespace mivodaw::live
{
std::optional<double> ClockMeter::tick (double nowMs) noexcept
{
    std::optional<double> handOn;
    if (lastTickMs > 0.0)
    {
        const double dt = nowMs - lastTickMs;
        if (dt > 1.0 && dt < 200.0)
        {
            sumMs += dt;
            if (intervals + 1 <= 23)
            {
                ++intervals;
            }
            else
            {
                // Reached on the 24th interval: a sum of 500 ms gives 120 BPM.
                const double bpm = 60000.0 / sumMs;
                intervals = 0;
                sumMs = 0.0;
                if (std::abs (bpm - previousBpm) <= 1.0)
                {
                    // The reference follows along, so slow drift still counts as stable.
                    previousBpm = bpm;
                    ++stableCount;
                    if (stableCount >= 2 && std::abs (bpm - postedBpm) > 0.5 && bpm >= 40.0 && bpm <= 220.0)
                    {
                        postedBpm = bpm;
                        handOn = bpm;
                    }
                }
                else
                {
                    stableCount = 0;
                    previousBpm = bpm;
                }
            }
        }
        else
        {
            // previousBpm stays, so a clock resuming at its old tempo agrees at its first
            // measurement.
            sumMs = 0.0;
            intervals = 0;
            stableCount = 0;
        }
    }
    lastTickMs = nowMs;
    return handOn;
}
} // namespace mivodaw::live
