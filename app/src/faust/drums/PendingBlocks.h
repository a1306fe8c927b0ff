#pragma once
// TEMPORARY stand-ins for shared blocks that are about to land in blocks/;
// replaced by them before this branch is merged.
#include "faust/blocks/Filters.h"

#include <algorithm>
#include <cmath>

namespace mivodaw::faust::pending
{
inline float belowNyquist (float hz, float rate) noexcept { return std::min (hz, 0.45f * rate); }

struct SampleHold
{
    float value = 0.0f;
    float step (float x, bool rising) noexcept
    {
        if (rising)
            value = x;
        return value;
    }
};

// Bilinear second-order section for t = tan(pi f / R) and damping d:
// a0 = (1/t + d)/t + 1, a1 = 2 (1 - 1/t^2), a2 = (1/t - d)/t + 1.
inline blocks::SectionCoefficients tanSection (float t, float damping) noexcept
{
    const float it = 1.0f / t;
    blocks::SectionCoefficients k;
    k.a0 = (it + damping) / t + 1.0f;
    k.a1 = 2.0f * (1.0f - 1.0f / (t * t));
    k.a2 = (it - damping) / t + 1.0f;
    k.invA0 = 1.0f / k.a0;
    return k;
}

struct Biquad
{
    blocks::SectionCoefficients k;
    float scale = 1.0f;
};

inline Biquad butterworthHighpass (float t) noexcept
{
    Biquad b { tanSection (t, blocks::sqrt2), 0.0f };
    b.scale = 1.0f / (t * t * b.k.a0);
    return b;
}

inline Biquad butterworthLowpass (float t) noexcept
{
    Biquad b { tanSection (t, blocks::sqrt2), 0.0f };
    b.scale = 1.0f / b.k.a0;
    return b;
}

inline Biquad resonBandpass (float t, float invQ, float gain) noexcept
{
    Biquad b { tanSection (t, invQ), 0.0f };
    b.scale = gain / (b.k.a0 * t);
    return b;
}

inline Biquad resonLowpass (float t, float invQ, float gain) noexcept
{
    Biquad b { tanSection (t, invQ), 0.0f };
    b.scale = gain / b.k.a0;
    return b;
}

// First-order high-pass y = (c (x - x') - (1 - c) y') / (1 + c), c = 1/t.
struct OnePoleHighpass
{
    float x1 = 0.0f, y1 = 0.0f;
    float process (float x, float c, float feedback, float invD) noexcept
    {
        const float y = (c * (x - x1) - feedback * y1) * invD;
        x1 = x;
        y1 = y;
        return y;
    }
};
} // namespace mivodaw::faust::pending

namespace mivodaw::faust::pending
{
// One-pole exponential segment: env = target (1 - pole) + pole env'.
struct ExpEnvelope
{
    float value = 0.0f;
    float step (float target, float pole) noexcept
    {
        value = target * (1.0f - pole) + pole * value;
        return value;
    }
};
} // namespace mivodaw::faust::pending
