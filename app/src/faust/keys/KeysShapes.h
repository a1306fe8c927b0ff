#pragma once
// Set-ups the keys designs share: a strike envelope from times in seconds,
// and the bilinear sections as these designs write them (tangent form,
// t = tan(pi f / R)).
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Rate.h"

#include <cmath>

namespace mivodaw::faust::keys
{
// The attack-release envelope of each rising gate, from times in seconds.
struct StrikeShape
{
    float length = 1.0f, step = 1.0f, releaseStep = 1.0f;
};

inline StrikeShape strikeShape (float attack, float release, float rate) noexcept
{
    const float a = blocks::samplesOf (attack, rate);
    return { a, 1.0f / a, 1.0f / blocks::samplesOf (release, rate) };
}

inline float strike (const blocks::GateCounters& g, const StrikeShape& s) noexcept
{
    return blocks::ar (g, s.length, s.step, s.releaseStep);
}

// t = tan(pi f / R) of a corner held below half the rate.
inline float guardedTan (float hz, float rate) noexcept
{
    return std::tan (blocks::pi * blocks::belowNyquist (hz, rate) / rate);
}

// Second-order Butterworth in the k = 1/a0 form: w = x - k (a1 w1 + a2 w2),
// low-pass k (w + 2 w1 + w2), high-pass (k/t^2) (w - 2 w1 + w2).
struct Butterworth2
{
    blocks::SectionCoefficients k;
    float lowScale = 1.0f, highScale = 1.0f;
};

inline Butterworth2 butterworth2 (float t) noexcept
{
    Butterworth2 b;
    b.k = blocks::tanSectionCoefficients (t, blocks::sqrt2, blocks::SumOrder::oneFirst);
    b.lowScale = b.k.invA0;
    b.highScale = b.k.invA0 / (t * t);
    return b;
}
} // namespace mivodaw::faust::keys
