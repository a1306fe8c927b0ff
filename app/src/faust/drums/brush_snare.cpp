/*
 * Renders a soft snare from two triangles a fixed ratio apart, the head, and a band of filtered
 * noise, the swish, each under its own attack-release envelope. classInit prepares the triangle
 * bank and computeConstants the rate-dependent values, and both come before render. render reads
 * the controls once per block, mixes the two layers into one signal for both channels, and keeps
 * phases, gate counters, noise and filter memory in the state so that blocks join up.
 */
#include "faust/drums/brush_snare.h"

#include "faust/blocks/Oscillators.h"

#include <cmath>

namespace fg_brush_snare
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn BrushSnare -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "brush_snare.dsp" },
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
    { "filters.lib/tf2:author", "Julius O. Smith III" },
    { "filters.lib/tf2:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2s:author", "Julius O. Smith III" },
    { "filters.lib/tf2s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2s:license", "MIT-style STK-4.3 license" },
    { "filters.lib/version", "1.3.0" },
    { "interpolators.lib/interpolate_cubic:author", "Stéphane Letz" },
    { "interpolators.lib/interpolate_cubic:licence", "MIT" },
    { "interpolators.lib/name", "Faust Interpolator Library" },
    { "interpolators.lib/version", "1.3.0" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "brush_snare" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oneshot", "1" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> BrushSnare::metadataEntries() { return metadataTable; }

// The fill variant has to be the one render asks triangleBank for, so change the two together.
void BrushSnare::classInit() { blocks::ensureTriangleBank (blocks::TriangleFill::sumFirst); }

// Depends on fs alone and has to run again after a rate change; values that also depend on decay
// or freq are finished in render.
void BrushSnare::computeConstants()
{
    headAttack = blocks::samplesOf (0.005f, fs);
    headAttackStep = 1.0f / headAttack;
    // Samples per unit of decay, not a finished length: render multiplies it by the decay control,
    // and likewise swishRate.
    headRate = 0.1f * fs;
    nyquist = 0.5f * fs;
    upperStep = 1.48f / fs;
    invRate = 1.0f / fs;
    swishAttack = blocks::samplesOf (0.009f, fs);
    swishAttackStep = 1.0f / swishAttack;
    swishRate = 0.24f * fs;
    // At 48 kHz t is about 0.34. The tangent form needs a corner below half the sample rate, so
    // this filter sets the stricter limit of the two: fs above 10000 Hz.
    swishLowpass =
        drums::lowpassOver (std::tan (15707.963f / fs), blocks::sqrt2, blocks::SumOrder::squareFirst); // pi * 5000
    swishHighpass =
        drums::highpassOver (std::tan (6283.1855f / fs), blocks::sqrt2, blocks::SumOrder::squareFirst); // pi * 2000
}

void BrushSnare::clearState() { state = {}; }

void BrushSnare::render (int count, float* const*, float* left, float* right)
{
    const float* bank = blocks::triangleBank (blocks::TriangleFill::sumFirst);
    const float* means = blocks::triangleGain();
    const float decay = zones[C::decay];
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const float swish = zones[C::swish];
    const float headLevel = 0.45f * zones[C::body];
    // One choice serves the whole block because freq is constant within it. The ratio 1.48 also
    // sits in upperStep, and the two must agree or the level would be chosen for a pitch other
    // than the one played: freq 200 gives 296 Hz in both.
    const auto upperLevels = blocks::chooseBankLevels (1.48f * freq, nyquist);
    const auto lowerLevels = blocks::chooseBankLevels (freq, nyquist);
    const float upperInc = upperStep * freq, lowerInc = invRate * freq;
    // Decay 1 at 48 kHz gives the head 4800 samples and the swish 11520, so the noise outlasts the
    // tone. The floor of one sample covers a decay of 0, which would otherwise divide by zero.
    const float headRelease = 1.0f / std::max (1.0f, headRate * decay);
    const float swishRelease = 1.0f / std::max (1.0f, swishRate * decay);
    const float outputGain = 0.6f * zones[C::gain];

    State s = state;
    // This is 0 only for the first sample after a clear; started keeps it at 1 across later block
    // boundaries.
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // The second argument is always false, so the counters are never told that the gate is
        // off, and the length of a hit comes from the envelopes.
        s.gate.step (gate, false);
        s.upperPhase = blocks::advancePhase (s.upperPhase, upperInc, running);
        s.lowerPhase = blocks::advancePhase (s.lowerPhase, lowerInc, running);
        running = 1.0f;
        // The weights are 4/pi^2 and 8/pi^2, so the upper triangle counts half as much as the
        // lower. The second one cancels a triangle peak of about pi^2/8, bringing the lower
        // triangle to roughly 1 before headLevel.
        const float head = headLevel
                           * (0.40528473f * blocks::centredTriangleRead (bank, means, upperLevels, s.upperPhase)
                              + 0.81056947f * blocks::centredTriangleRead (bank, means, lowerLevels, s.lowerPhase));
        // The inner call runs first: noise passes the 2000 Hz high-pass, then the 5000 Hz
        // low-pass. Norm::byDivision goes with output gains built by the "Over" helpers, so
        // switching to a "Factor" helper means changing this argument too.
        const float lp = s.lowpass.lowpass<blocks::Norm::byDivision> (
            s.highpass.highpass<blocks::Norm::byDivision> (s.noise.next(), swishHighpass.k, swishHighpass.out),
            swishLowpass.k, swishLowpass.out);
        // There is no saturation here, so the two layers simply add and gain scales the result
        // linearly.
        const float out = outputGain
                          * (head * blocks::ar (s.gate, headAttack, headAttackStep, headRelease)
                             + swish * lp * blocks::ar (s.gate, swishAttack, swishAttackStep, swishRelease));
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_brush_snare
