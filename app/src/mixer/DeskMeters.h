#pragma once
// The desk's meter state, carried from paint to paint: per strip (tracks,
// then return buses, then the master) the held peak and the paints since it
// was raised, the hot flag (the level went above -1.5 dB; only a click on the
// lamp clears it), the bridge meters' needles, and the master's VU needle.
#include <cstdint>
#include <vector>

namespace mivodaw::mixer
{
struct DeskMeters
{
    std::vector<float> peakHold;       // dB, -100 at the start
    std::vector<int> holdAge;          // paints since the hold was raised
    std::vector<std::uint8_t> hotFlags;
    std::vector<float> bridgeNeedles;  // dB, -30 at the start (tall panels only)
    float masterNeedle = -30.0f;

    // Sizes the per-strip arrays to `strips`, refilled when the size changes.
    void fit (int strips);
    void fitBridge (int strips);

    // One paint's meter step of strip s at this level: the hot flag, then the
    // hold (raised to a louder level, else kept for 24 paints and then falling
    // 1.1 dB a paint). Returns the hold; -100 for an index outside the arrays.
    float follow (int s, float levelDb);

    bool hot (int s) const noexcept;
    void clearHot (int s) noexcept;
    // Whether any held peak is above -90 dB (the desk still moves).
    bool anyHoldAbove (float dB) const noexcept;
};

// A needle's move toward a level clamped to -26..+5 dB: 22 % of the way.
float needleStep (float needleDb, float levelDb) noexcept;
} // namespace mivodaw::mixer
