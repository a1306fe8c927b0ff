#pragma once
// Sample-rate handling shared by the built-in designs.
#include <algorithm>

namespace mivodaw::faust::blocks
{
constexpr float pi = 3.14159265358979f;

// The rate every constant is computed from: the integer rate as a float,
// held to 1..192000 (a rate of 0 or below behaves as 1, one above 192000 as
// 192000). The design still reports the rate it was given.
inline float clampRate (int sampleRate) noexcept
{
    return std::min (192000.0f, std::max (1.0f, static_cast<float> (sampleRate)));
}

// A duration of t seconds as a sample count, never less than one sample.
inline float samplesOf (float seconds, float rate) noexcept
{
    return std::max (1.0f, seconds * rate);
}

// A filter frequency in Hz held to at most 0.45 of the clamped rate fs. A
// bilinear section tuned at or above the Nyquist frequency is unstable (its
// tangent changes sign); 0.45 fs keeps every section well inside. A NaN
// frequency stays NaN.
inline float belowNyquist (float hz, float rate) noexcept
{
    return std::min (hz, 0.45f * rate);
}
} // namespace mivodaw::faust::blocks
