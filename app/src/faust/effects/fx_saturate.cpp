/*
 * Drives a stereo block through a tanh curve and a tone low-pass, then blends the result with the
 * untouched input. computeConstants derives the factors that depend on fs and has to run before
 * render uses them, while clearState resets only the running memories. render reads the controls
 * once per call, so a change takes effect at the next block.
 */
#include "faust/effects/fx_saturate.h"

#include <cmath>

namespace fg_fx_saturate
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxSaturate -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "filename", "fx_saturate.dsp" },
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
    { "filters.lib/version", "1.3.0" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_saturate" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxSaturate::metadataEntries() { return metadataTable; }

void FxSaturate::computeConstants()
{
    piOverFs = blocks::pi / fs;
    smoothGain = blocks::ParamSmoother::coefficient (fs);
    // The two factors sum to 1, so a target already multiplied by smoothGain settles at its plain
    // value.
    smoothPole = 1.0f - smoothGain;
}

void FxSaturate::clearState() { state = {}; }

void FxSaturate::render (int count, float* const* inputs, float* left, float* right)
{
    const float driveTarget = smoothGain * blocks::dbToGain (zones[C::drive]);
    // The control's minimum of 500 keeps the tangent above zero. For example, 3500 at fs 48000
    // gives 1 / tan (0.229), about 4.29.
    const auto tone = blocks::onePoleCoefficients (1.0f / std::tan (piOverFs * zones[C::tone]));
    const float mix = zones[C::mix];
    // At mix 0.5 the wet share is 0.35 and the dry share 0.5; at mix 1 only the wet 0.7 remains.
    const float wet = 0.7f * mix;
    const float dry = 1.0f - mix;
    const float* inL = inputs[0];
    const float* inR = inputs[1];

    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        // One smoothed drive serves both channels, so they are distorted alike. Tone and mix are
        // not smoothed and step between blocks.
        const float drive = s.drive.step (smoothPole, driveTarget);
        const float xL = inL[i], xR = inR[i];
        const float tL = s.left.tone.lowpass<blocks::Norm::byDivision> (s.left.curve.process (drive * xL), tone);
        const float tR = s.right.tone.lowpass<blocks::Norm::byDivision> (s.right.curve.process (drive * xR), tone);
        left[i] = wet * tL + dry * xL;
        right[i] = wet * tR + dry * xR;
    }
}
} // namespace fg_fx_saturate
