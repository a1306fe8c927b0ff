/*
 * Header-only building blocks for envelopes, sample-and-hold and second-order filters. The filter
 * functions turn frequency, width and level into plain coefficient structs, while the small
 * stateful structs hold the memory and are run once per sample. Coefficients can therefore be
 * recomputed without disturbing a running filter, but each signal needs its own memory.
 */
#pragma once
// Stand-ins for shared blocks that are being added to faust/blocks/; the wind
// designs move onto the shared ones and this file goes away.
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Rate.h"

#include <algorithm>
#include <cmath>

namespace mivodaw::faust::blocks
{
// At a rate of 48000, 30000 Hz comes back as 21600.
inline float belowNyquist (float hz, float rate) noexcept { return std::min (hz, 0.45f * rate); }

inline float logPitch (float hz) noexcept { return hz > 0.0f ? std::log (hz) : 0.0f; }

// The rise is capped at 1 before the release is subtracted; otherwise a long-held note would start
// its fall late. A full rise less 30 release samples at step 0.01 gives 0.7.
inline float asr (const GateCounters& g, float attackStep, float releaseStep) noexcept
{
    return std::max (0.0f, std::min (1.0f, g.attack * attackStep) - static_cast<float> (g.release) * releaseStep);
}

struct SampleHold
{
    float value = 0.0f;
    float process (bool trigger, float x) noexcept
    {
        if (trigger)
            value = x;
        return value;
    }
};

struct OnePoleHighpass
{
    float x1 = 0.0f, y1 = 0.0f;
    float highpass (float x, float c, const OnePoleCoefficients& k) noexcept
    {
        // Only the change in input enters, so a constant input fades to zero.
        const float y = (c * (x - x1) - k.feedback * y1) * k.invD;
        x1 = x;
        y1 = y;
        return y;
    }
};

struct Resonance
{
    SectionCoefficients k;
    float scale = 0.0f;
};

inline Resonance resonBandpass (float hz, float q, float gain, float piOverRate) noexcept
{
    const float c = 1.0f / std::tan (piOverRate * hz);
    Resonance r;
    r.k = sectionCoefficients (c, 1.0f / q);
    // The extra factor c, absent from the low-pass scale, comes from the s in the band-pass
    // numerator.
    r.scale = gain * c * r.k.invA0;
    return r;
}

inline Resonance resonLowpass (float hz, float q, float gain, float piOverRate) noexcept
{
    const float c = 1.0f / std::tan (piOverRate * hz);
    Resonance r;
    r.k = sectionCoefficients (c, 1.0f / q);
    r.scale = gain * r.k.invA0;
    return r;
}

struct PeakEqCoefficients
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

inline PeakEqCoefficients peakEq (float levelDb, float hz, float bandwidth, float rate) noexcept
{
    const float t = 1.0f / rate;
    const float wx = 2.0f * pi * hz;
    const float bw = bandwidth * t / std::sin (wx * t);
    const float a = pi * bw;
    const float g = std::pow (10.0f, 0.05f * std::fabs (levelDb));
    // A boost widens the numerator and a cut the denominator, so equal boosts and cuts cancel; at
    // 0 dB both match and the filter passes its input unchanged.
    const float num = levelDb > 0.0f ? g * a : a;
    const float den = levelDb > 0.0f ? a : g * a;
    const float c = 1.0f / std::tan (wx * 0.5f / rate);
    const float c2 = c * c;
    const float d = 1.0f + den * c + c2;
    PeakEqCoefficients k;
    k.b0 = (1.0f + num * c + c2) / d;
    k.b1 = 2.0f * (1.0f - c2) / d;
    k.b2 = (1.0f - num * c + c2) / d;
    k.a1 = 2.0f * (1.0f - c2) / d;
    k.a2 = (1.0f - den * c + c2) / d;
    return k;
}

struct PeakEq
{
    float w1 = 0.0f, w2 = 0.0f;

    float process (float x, const PeakEqCoefficients& k) noexcept
    {
        const float w = x - (k.a1 * w1 + k.a2 * w2);
        const float y = k.b0 * w + k.b1 * w1 + k.b2 * w2;
        // w2 takes the old w1 before that is overwritten.
        w2 = w1;
        w1 = w;
        return y;
    }
};
} // namespace mivodaw::faust::blocks
