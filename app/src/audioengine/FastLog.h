#pragma once
// Fast base-2 logarithm and power for gain computers that work in decibels.
// Both split the float into exponent and mantissa and fit the rest with a
// polynomial: fastLog2 is within 1e-5 of log2 for normal positive inputs,
// fastExp2 within 1e-5 relative for -126 < x < 127 (both under 0.0001 dB).
// No tables; real-time safe.
#include <bit>
#include <cstdint>

namespace mivodaw::audio
{
inline float fastLog2 (float x) noexcept
{
    const auto bits = std::bit_cast<std::uint32_t> (x);
    const float exponent = (float) ((int) ((bits >> 23) & 0xff) - 127);
    // Mantissa in [1, 2), then centred on 1.5 for a better fit.
    const float m = std::bit_cast<float> ((bits & 0x007fffffu) | 0x3f800000u);
    const float t = (m - 1.5f) / (m + 1.5f); // |t| <= 0.2
    const float t2 = t * t;
    // log2 (m) = log2 (1.5) + 2 / ln 2 * atanh (t), atanh by its odd series.
    const float series = t * (2.8853900817779268f + t2 * (0.9617966939259756f + t2 * (0.5770780163555854f + t2 * 0.41219858311113f)));
    return exponent + 0.5849625007211562f + series;
}

inline float fastExp2 (float x) noexcept
{
    x = x < -126.0f ? -126.0f : (x > 127.0f ? 127.0f : x);
    const float whole = (float) (int) (x < 0.0f ? x - 1.0f : x); // floor
    const float f = x - whole;                                    // [0, 1)
    // 2^f on [0, 1): a degree-6 fit of the series of e^(f ln 2).
    const float p = 1.0f + f * (0.6931471805599453f + f * (0.2402265069591007f + f * (0.05550410866482158f
                  + f * (0.009618129107628477f + f * (0.0013333558146428443f + f * 0.00015403530393381606f)))));
    const auto scale = std::bit_cast<float> ((std::uint32_t) ((int) whole + 127) << 23);
    return p * scale;
}
} // namespace mivodaw::audio
