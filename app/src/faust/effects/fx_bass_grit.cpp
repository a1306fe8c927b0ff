/*
 * Adds a filtered, saturated copy of a stereo signal to a dry path that is split and summed again.
 * computeConstants prepares the filters whose corners are fixed, while render derives the
 * crossover and the control targets once per block. Each channel has its own filter and curve
 * memory, and both share one smoothed drive. State is updated in place as the samples pass.
 */
#include "faust/effects/fx_bass_grit.h"

#include <cmath>

namespace fg_fx_bass_grit
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxBassGrit -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "filename", "fx_bass_grit.dsp" },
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
    { "filters.lib/peak_eq:author", "Julius O. Smith III" },
    { "filters.lib/peak_eq:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/peak_eq:license", "MIT-style STK-4.3 license" },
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
    { "name", "fx_bass_grit" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxBassGrit::metadataEntries() { return metadataTable; }

// Needs fs to be set, and has to run before render, which uses all of these values except those it
// derives from controls.
void FxBassGrit::computeConstants()
{
    piOverFs = blocks::pi / fs;
    smoothGain = blocks::ParamSmoother::coefficient (fs);
    // Pole and gain sum to 1, so the smoothed drive settles exactly on its target.
    smoothPole = 1.0f - smoothGain;
    highpass220 = blocks::butterworth3 (1.0f / std::tan (blocks::pi * 220.0f / fs), blocks::SumOrder::squareFirst);
    // Common factor that turns a bandwidth in Hz into a coefficient at 1 kHz, the sine correcting
    // for the warped frequency scale. At 48000 Hz it is about 0.001003.
    const float beta = 2.0f * blocks::pi / (fs * std::sin (2.0f * blocks::pi * 1000.0f / fs));
    // The ratio of the two widths sets the peak's height: 633.957 / 400 = 1.585, which is +4 dB.
    presence = blocks::peakCoefficients (1.0f / std::tan (blocks::pi * 1000.0f / fs), 400.0f * beta, 633.957f * beta);
    lowpass6500 = blocks::onePoleCoefficients (1.0f / std::tan (blocks::pi * 6500.0f / fs));
}

void FxBassGrit::clearState() { state = {}; }

void FxBassGrit::render (int count, float* const* inputs, float* left, float* right)
{
    constexpr auto byDivision = blocks::Norm::byDivision;
    // Rebuilt each block and not smoothed, so a move of xover takes effect in one step at the
    // block's start.
    const auto crossover = blocks::butterworth3 (1.0f / std::tan (piOverFs * zones[C::xover]), blocks::SumOrder::squareFirst);
    // Converted to linear gain before smoothing, so 9 dB glides towards 2.82. The factor
    // smoothGain is already included, which saves a multiplication per sample.
    const float driveTarget = smoothGain * blocks::dbToGain (zones[C::drive]);
    // Full grit adds the shaped copy at half level; the default 0.5 adds a quarter.
    const float grit = 0.5f * zones[C::grit];

    auto process = [&] (Channel& ch, float x, float drive) {
        // Both halves take the same input and coefficients; differing corners would leave a bump
        // or dip in the dry sum.
        const float dry = ch.low.lowpass<byDivision> (x, crossover) + ch.high.highpass<byDivision> (x, crossover);
        // Fed with the whole band, not the low half. Drive raises only this input, so the dry
        // level does not follow it.
        const float curved = ch.curve.process (drive * x);
        const float shaped = ch.shapeLow.lowpass<byDivision> (
            ch.shapePeak.process (ch.shapeHigh.highpass<byDivision> (curved, highpass220), presence), lowpass6500);
        // At grit 0 only the dry sum remains, yet the curve and its filters keep running, so
        // raising grit later finds their memory current.
        return dry + grit * shaped;
    };

    const float* inL = inputs[0];
    const float* inR = inputs[1];
    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        // Stepped once per sample, outside the lambda: inside, it would advance twice and give the
        // channels different gains.
        const float drive = s.drive.step (smoothPole, driveTarget);
        // left[i] is written before inR[i] is read, so left must not share the right input's
        // buffer.
        left[i] = process (s.left, inL[i], drive);
        right[i] = process (s.right, inR[i], drive);
    }
}
} // namespace fg_fx_bass_grit
