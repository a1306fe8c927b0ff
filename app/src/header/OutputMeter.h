#pragma once
#include <cstdint>
// The header's output meter: per-channel smoothed levels and peak holds, the
// louder channel's smoothed level, and a VU needle with inertia that may
// overshoot the scale slightly and bounce. One step per timer tick from the
// newest channel readings (dB); the step says what needs repainting.
namespace header
{
struct OutputMeter
{
    float meterDb[2] { -100.0f, -100.0f };
    float peakHoldDb[2] { -100.0f, -100.0f };
    float masterLevelDb = -100.0f;
    float levelPaintedDb = -100.0f;
    float vuNeedle = 0.0f;
    float vuNeedleVelocity = 0.0f;
    float vuNeedlePainted = 0.0f;

    // What the header last asked to show of a VU face's live parts, so a tick
    // asks again only for the parts whose pixels move (HeaderMeters.h).
    float bandsShown[144] {};
    bool traceShown = false;
    bool lampShown = false;
    std::uint32_t lampChangedMs = 0;
    bool deadShown = false;
    std::uint64_t barLookShown = 0; // a bar face's look as last asked (barFaceLook)

    // Returns true when the meter's area should be repainted: the level moved
    // by more than 0.25 dB or the needle by more than 0.004 of its scale, or
    // (spectrumActive and an even tick) to keep the spectrum moving.
    bool step (float leftDb, float rightDb, bool spectrumActive, int tick);
};
} // namespace header
