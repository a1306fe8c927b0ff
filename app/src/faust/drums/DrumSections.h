#pragma once
// Second-order Butterworth sections on the tangent form (t = tan(pi f / fs)),
// each with the output factor it is taken with: by a stored factor
// ("Factor", multiplied) or by dividing the combination ("Over"). The drums
// are written in several sum orders and normalisations; each design passes
// its own.
#include "faust/blocks/Filters.h"

namespace mivodaw::faust::drums
{
// High-pass, output gain / (t^2 a0) as one stored factor.
inline blocks::Resonator highpassFactor (float t, float damping, blocks::SumOrder order, float gain = 1.0f) noexcept
{
    blocks::Resonator r;
    r.k = blocks::tanSectionCoefficients (t, damping, order);
    r.out = blocks::OutputGain (gain / (t * t * r.k.a0));
    return r;
}

// High-pass, output combination / (t^2 a0), then times gain.
inline blocks::Resonator highpassOver (float t, float damping, blocks::SumOrder order, float gain = 1.0f) noexcept
{
    blocks::Resonator r;
    r.k = blocks::tanSectionCoefficients (t, damping, order);
    r.out = blocks::OutputGain::over (t * t * r.k.a0, gain);
    return r;
}

// Low-pass, output gain / a0 as one stored factor.
inline blocks::Resonator lowpassFactor (float t, float damping, blocks::SumOrder order, float gain = 1.0f) noexcept
{
    blocks::Resonator r;
    r.k = blocks::tanSectionCoefficients (t, damping, order);
    r.out = blocks::OutputGain (gain / r.k.a0);
    return r;
}

// Low-pass, output combination / a0.
inline blocks::Resonator lowpassOver (float t, float damping, blocks::SumOrder order) noexcept
{
    blocks::Resonator r;
    r.k = blocks::tanSectionCoefficients (t, damping, order);
    r.out = blocks::OutputGain::over (r.k.a0);
    return r;
}

// The library's resonbp written gain (w - w2) / (t a0): gain times the
// combination, divided by t a0.
inline blocks::Resonator bandpassGainOver (float t, float damping, blocks::SumOrder order, float gain) noexcept
{
    blocks::Resonator r;
    r.k = blocks::tanSectionCoefficients (t, damping, order);
    r.out = blocks::OutputGain::over (t * r.k.a0, 1.0f, gain);
    return r;
}
} // namespace mivodaw::faust::drums
