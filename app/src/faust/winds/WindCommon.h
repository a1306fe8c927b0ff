#pragma once
// Small pieces the wind designs share among themselves: envelope shapes
// from seconds, and the normalised band-limited oscillator reads.
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Oscillators.h"
#include "faust/blocks/Rate.h"

#include <cmath>

namespace mivodaw::faust::winds
{
namespace blocks = mivodaw::faust::blocks;

// A trigger envelope: rise over attack, fall over release, from each rising edge.
struct ArShape
{
    float attackLength = 1.0f, attackStep = 1.0f, releaseStep = 1.0f;

    static ArShape of (float attack, float release, float rate) noexcept
    {
        const float attackLength = blocks::samplesOf (attack, rate);
        return { attackLength, 1.0f / attackLength, 1.0f / blocks::samplesOf (release, rate) };
    }

    float operator() (const blocks::GateCounters& g) const noexcept
    {
        return blocks::ar (g, attackLength, attackStep, releaseStep);
    }
};

// The filters are the library's bilinear sections in their tangent form,
// t = tan(pi f / fs). A fixed Q enters as its reciprocal rounded once from the
// exact quotient.
constexpr float damping (double q) { return static_cast<float> (1.0 / q); }

inline float tangent (float hz, float piOverRate) noexcept { return std::tan (piOverRate * hz); }

// The library's Butterworth lowpass(2, f): a resonant low-pass with Q 1/sqrt 2.
inline blocks::Resonator butterworthLowpass (float t) noexcept { return blocks::resonLowpass (t, blocks::sqrt2, 1.0f); }

// The library's Butterworth highpass(2, f): the same poles, numerator
// (w - 2 w1 + w2) / (t^2 a0).
struct HighpassSection
{
    blocks::SectionCoefficients k;
    float scale = 1.0f;

    static HighpassSection butterworth (float t) noexcept
    {
        HighpassSection h;
        h.k = blocks::tanSectionCoefficients (t, blocks::sqrt2);
        h.scale = 1.0f / (t * t * h.k.a0);
        return h;
    }
};

// The library's peak_eq at centre hz, bandwidth in Hz and level in dB.
inline blocks::PeakCoefficients peakEq (float levelDb, float hz, float bandwidth, float rate) noexcept
{
    return blocks::peakEq (1.0f / std::tan (blocks::pi * hz / rate), blocks::peakBandwidth (hz, bandwidth, rate), levelDb);
}

// adsr as the designs write it: the attack and release counters divided by
// their lengths (H / na, R / nr).
inline float adsr (const blocks::GateCounters& g, const blocks::AdsrShape& s) noexcept
{
    return blocks::adsr<blocks::Divide::byLength> (g, s);
}

// asr as the designs write it: max(0, min(1, H / na) - R / nr).
inline float asr (const blocks::GateCounters& g, const blocks::AsrShape& s) noexcept
{
    return blocks::asr<blocks::Divide::byLength> (g, s);
}

// The legato pole exp(-(1/fs) / tau); no glide when tau is too short to form one.
inline float legatoPole (float tau, float rate) noexcept
{
    return blocks::glidePole (tau, rate, blocks::PoleForm::periodOverTau);
}
} // namespace mivodaw::faust::winds
