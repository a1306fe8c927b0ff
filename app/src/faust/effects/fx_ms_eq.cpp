/*
 * Encodes stereo input as mid and side, runs both through shelves with shared coefficients and
 * separate memories, and decodes back. computeConstants has to run before render, which divides by
 * the tangent of piOverFs times a frequency. render turns the controls into coefficients and
 * linear gains once per block, so the shelf settings step at block starts while width glides.
 * Filter memories and the width smoother persist in state until clearState.
 */
#include "faust/effects/fx_ms_eq.h"

#include "faust/blocks/Rate.h"

#include <cmath>

namespace fg_fx_ms_eq
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "analyzers.lib/name", "Faust Analyzer Library" },
    { "analyzers.lib/version", "1.2.0" },
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxMsEq -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "filename", "fx_ms_eq.dsp" },
    { "filters.lib/filterbank:author", "Julius O. Smith III" },
    { "filters.lib/filterbank:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/filterbank:license", "MIT-style STK-4.3 license" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/highpass:author", "Julius O. Smith III" },
    { "filters.lib/highpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/highshelf:author", "Julius O. Smith III" },
    { "filters.lib/highshelf:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/highshelf:license", "MIT-style STK-4.3 license" },
    { "filters.lib/iir:author", "Julius O. Smith III" },
    { "filters.lib/iir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/lowpass:license", "MIT-style STK-4.3 license" },
    { "filters.lib/lowshelf:author", "Julius O. Smith III" },
    { "filters.lib/lowshelf:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/lowshelf:license", "MIT-style STK-4.3 license" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/tf2:author", "Julius O. Smith III" },
    { "filters.lib/tf2:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2s:author", "Julius O. Smith III" },
    { "filters.lib/tf2s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2s:license", "MIT-style STK-4.3 license" },
    { "filters.lib/version", "1.3.0" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_ms_eq" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};

// One crossover: the recursion's coefficients in the tangent form and the
// two halves' output factors, (...)/a0 and (...)/(t^2 a0).
struct Crossover
{
    blocks::SectionCoefficients k;
    blocks::OutputGain low { 1.0f }, high { 1.0f };
};

// t is tan(pi f / fs) and must be above 0, since the high half divides by t squared; 250 Hz at 48
// kHz gives 0.01636. Both halves have the same denominator, so one coefficient set serves both and
// only the output factors differ.
Crossover crossoverAt (float t)
{
    Crossover x;
    x.k = blocks::tanSectionCoefficients (t, blocks::sqrt2, blocks::SumOrder::oneFirst);
    x.low = blocks::OutputGain::over (x.k.a0);
    x.high = blocks::OutputGain::over (t * t * x.k.a0);
    return x;
}

// Amplitude decibels to a factor: 0 gives 1, 6 gives about 1.995, -12 gives about 0.251.
inline float linear (float db) { return std::pow (10.0f, db / 20.0f); }
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxMsEq::metadataEntries() { return metadataTable; }

void FxMsEq::computeConstants()
{
    piOverFs = blocks::pi / fs;
    // Width smoothing step with a time constant of about 23 ms; at 44.1 kHz it is 0.001 per
    // sample.
    smoothGain = 44.1f / fs;
}

// The width level returns to 0 too, so after a clear only the mid is heard at first and the side
// fades in.
void FxMsEq::clearState() { state = {}; }

void FxMsEq::render (int count, float* const* inputs, float* left, float* right)
{
    constexpr auto byDivision = blocks::Norm::byDivision;
    const Crossover low = crossoverAt (std::tan (piOverFs * zones[C::low_freq]));
    // This corner may be set to 14 kHz. The tangent has its pole at fs / 2 and turns negative
    // beyond it, hence the limit.
    const Crossover high = crossoverAt (std::tan (piOverFs * blocks::belowNyquist (zones[C::high_freq], fs)));
    const float midLow = linear (zones[C::mid_low]), midHigh = linear (zones[C::mid_high]);
    const float sideLow = linear (zones[C::side_low]), sideHigh = linear (zones[C::side_high]);
    // Scaled by smoothGain beforehand; with pole the weights sum to 1, so s.width settles on the
    // linear width.
    const float widthTarget = smoothGain * linear (zones[C::width]);
    const float pole = 1.0f - smoothGain;

    auto shelves = [&] (Path& p, float v, float lowGain, float highGain) {
        float lp, hp;
        p.lowShelf.split<byDivision> (v, low.k, low.low, low.high, lp, hp);
        // The next split overwrites lp and hp, so the low shelf's sum must be taken first.
        const float shelved = hp + lowGain * lp;
        p.highShelf.split<byDivision> (shelved, high.k, high.low, high.high, lp, hp);
        return highGain * hp + lp;
    };

    const float* inL = inputs[0];
    const float* inR = inputs[1];
    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        // The halving makes the decode below restore the input at unity gain: left 1, right 0
        // gives m = side = 0.5, then 0.5 + 0.5 = 1 and 0.5 - 0.5 = 0.
        const float m = (inL[i] + inR[i]) * 0.5f;
        const float side = (inL[i] - inR[i]) * 0.5f;
        s.width = pole * s.width + widthTarget;
        const float mOut = shelves (s.mid, m, midLow, midHigh);
        const float sOut = s.width * shelves (s.side, side, sideLow, sideHigh);
        left[i] = mOut + sOut;
        right[i] = mOut - sOut;
    }
}
} // namespace fg_fx_ms_eq
