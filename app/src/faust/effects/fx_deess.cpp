/*
 * Tames harsh high frequencies by splitting each channel in two, turning down the upper band when
 * it gets loud, and summing the bands again. The level that drives the reduction is taken from the
 * upper band alone, so loud low notes have little influence on it. Filter coefficients and control
 * values are shared by both channels and worked out once per block, while filter memory, follower
 * and current reduction are kept per channel. computeConstants supplies the rate-dependent values
 * and has to run before render.
 */
#include "faust/effects/fx_deess.h"

#include <algorithm>
#include <cmath>

namespace fg_fx_deess
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "analyzers.lib/amp_follower_ar:author", "Jonatan Liljedahl, revised by Romain Michon" },
    { "analyzers.lib/name", "Faust Analyzer Library" },
    { "analyzers.lib/version", "1.2.0" },
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxDeess -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "compressors.lib/compression_gain_mono:author", "Julius O. Smith III" },
    { "compressors.lib/compression_gain_mono:copyright", "Copyright (C) 2014-2020 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "compressors.lib/compression_gain_mono:license", "MIT-style STK-4.3 license" },
    { "compressors.lib/compressor_lad_mono:author", "Julius O. Smith III" },
    { "compressors.lib/compressor_lad_mono:copyright", "Copyright (C) 2014-2020 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "compressors.lib/compressor_lad_mono:license", "MIT-style STK-4.3 license" },
    { "compressors.lib/compressor_mono:author", "Julius O. Smith III" },
    { "compressors.lib/compressor_mono:copyright", "Copyright (C) 2014-2020 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "compressors.lib/compressor_mono:license", "MIT-style STK-4.3 license" },
    { "compressors.lib/name", "Faust Compressor Effect Library" },
    { "compressors.lib/version", "1.6.0" },
    { "filename", "fx_deess.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/highpass:author", "Julius O. Smith III" },
    { "filters.lib/highpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:author", "Julius O. Smith III" },
    { "filters.lib/iir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/lowpass:license", "MIT-style STK-4.3 license" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/tf1:author", "Julius O. Smith III" },
    { "filters.lib/tf1:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf1:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf1s:author", "Julius O. Smith III" },
    { "filters.lib/tf1s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf1s:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2:author", "Julius O. Smith III" },
    { "filters.lib/tf2:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2s:author", "Julius O. Smith III" },
    { "filters.lib/tf2s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2s:license", "MIT-style STK-4.3 license" },
    { "filters.lib/version", "1.3.0" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_deess" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/onePoleSwitching:author", "Jonatan Liljedahl, revised by Dario Sanfilippo" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxDeess::metadataEntries() { return metadataTable; }

void FxDeess::computeConstants()
{
    piOverFs = blocks::pi / fs;
    // Each pole is exp(-1 / (time * fs)), so the rates 500, 20 and 1000 are reciprocals of the
    // times in seconds. At 48 kHz they give about 0.9896, 0.9996 and 0.9794.
    attackPole = std::exp (-500.0f / fs);
    releasePole = std::exp (-20.0f / fs);
    gainPole = std::exp (-1000.0f / fs);
}

// Zero reduction in decibels means unity gain, so playback restarts without any ducking.
void FxDeess::clearState() { state = {}; }

void FxDeess::render (int count, float* const* inputs, float* left, float* right)
{
    constexpr auto byDivision = blocks::Norm::byDivision;
    // The tangent compensates for the frequency warping of the bilinear transform; 5500 Hz at 48
    // kHz gives about 2.66. "freq" has to stay below half the sample rate for the value to be
    // positive.
    const auto crossover = blocks::butterworth3 (1.0f / std::tan (piOverFs * zones[C::freq]), blocks::SumOrder::squareFirst);
    const float ratio = zones[C::ratio];
    // Zero or negative by design for ratios of 1 and up: ratio 4 gives -0.75 and ratio 1 gives 0.
    // The reduction is therefore already a negative decibel value, unlike in fx_comp, where it is
    // positive and negated later. The guard turns a ratio near zero into no compression instead of
    // a division by zero.
    const float strength = ratio > 1.1920929e-7f ? 1.0f / ratio - 1.0f : 0.0f;
    const float threshold = zones[C::thresh];

    // Advances the filters, follower and smoothed reduction of `ch`, so it has to run exactly once
    // per channel and sample.
    auto process = [&] (Channel& ch, float x) {
        // Both filters take the same input and coefficients. Third-order Butterworth bands sum to
        // a flat magnitude response, so with no reduction the recombined signal differs from the
        // input only in phase.
        const float hp = ch.high.highpass<byDivision> (x, crossover);
        const float lp = ch.low.lowpass<byDivision> (x, crossover);
        // The follower gets the rectified upper band, with the attack pole before the release
        // pole.
        const float env = ch.follower.process (std::fabs (hp), attackPole, releasePole);
        // Smoothing happens in decibels, on the reduction itself. With threshold -32, ratio 4 and
        // a level of -20 dB, 12 dB over gives a target of -9 dB, a gain of about 0.355. Below the
        // threshold the max makes the target 0 and the reduction fades out.
        ch.reductionDb = gainPole * ch.reductionDb
                         + (1.0f - gainPole) * strength * std::max (blocks::levelDb (env) - threshold, 0.0f);
        return lp + hp * blocks::dbToGain (ch.reductionDb);
    };

    const float* inL = inputs[0];
    const float* inR = inputs[1];
    for (int i = 0; i < count; ++i)
    {
        // Each side passes its own Channel, so a loud sibilant on the left leaves the right
        // untouched.
        left[i] = process (state.left, inL[i]);
        right[i] = process (state.right, inR[i]);
    }
}
} // namespace fg_fx_deess
