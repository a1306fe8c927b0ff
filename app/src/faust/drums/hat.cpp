/*
 * Builds a hit from noise and six square partials: their mix passes a fourth-order high-pass and a
 * band-pass under a body envelope, and a high-passed click of the same noise is added. One noise
 * value, captured at the gate's rise and held, shifts detune, centre, release and level. render
 * therefore takes the first gate and noise step before the loop, derives the block's settings from
 * the held value, then runs the samples. It needs the square bank from classInit and the
 * rate-dependent parts from computeConstants.
 */
#include "faust/drums/hat.h"

#include <cmath>

namespace fg_hat
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/sAndH:author", "Romain Michon" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Hat -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "hat.dsp" },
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
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/resonbp:author", "Julius O. Smith III" },
    { "filters.lib/resonbp:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/resonbp:license", "MIT-style STK-4.3 license" },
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
    { "name", "hat" },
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

constexpr mivodaw::faust::drums::SquarePartialSet<6> partialSet{
    { 800.0f, 540.0f, 522.7f, 369.6f, 304.4f, 205.3f },
    { 0.97f, 0.59f, 0.23f, 0.79f, 0.41f, 0.13f },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Hat::metadataEntries() { return metadataTable; }

// render asks for the bank with the same BankFill value, so the two have to be changed together.
void Hat::classInit() { blocks::ensureSquareBank (blocks::BankFill::sumTimesStep); }

void Hat::computeConstants()
{
    // Fixed corners at or above half the rate would make the sections
    // unstable: each is held below it.
    const float ts = std::tan (blocks::pi * blocks::belowNyquist (3500.0f, fs) / fs);
    stickFilter = drums::highpassFactor (ts, blocks::sqrt2, blocks::SumOrder::nested, 2.2f);
    const float tb = std::tan (blocks::pi * blocks::belowNyquist (8000.0f, fs) / fs);
    // 1.847759 and 0.76536685 are 2 cos(pi/8) and 2 cos(3 pi/8), the damping terms of a
    // fourth-order Butterworth filter split into two second-order sections. Both sections need the
    // same tb; changing one alone would bend the response around 8000 Hz.
    body1 = drums::highpassOver (tb, 1.847759f, blocks::SumOrder::nested);
    body2 = drums::highpassOver (tb, 0.76536685f, blocks::SumOrder::nested);
    piOverRate = blocks::pi / fs;
    partials.setRate (partialSet, fs);
    clickAttack = blocks::samplesOf (0.0004f, fs);
    clickAttackStep = 1.0f / clickAttack;
    clickRelease = 1.0f / blocks::samplesOf (0.0045f, fs);
    bodyAttack = blocks::samplesOf (0.001f, fs);
    bodyAttackStep = 1.0f / bodyAttack;
}

void Hat::clearState() { state = {}; }

void Hat::render (int count, float* const*, float* left, float* right)
{
    const float* bank = blocks::squareBank (blocks::BankFill::sumTimesStep);
    const float drift = zones[C::drift];
    const float gain = zones[C::gain];
    const float gate = zones[C::gate];
    // The cap at 1 also guards the square root below, where 1 - 0.8 m m then stays at 0.2 or more
    // for any metal from 0 up. Gain 1 with metal 0.8 gives 1.16, held at 1; with metal 0.5 it
    // gives 0.725.
    const float m = std::min (1.0f, (0.9f * gain + 0.55f) * zones[C::metal]);
    const float metalWeight = 1.1437936f * m;
    const float noiseWeight = std::sqrt (1.0f - 0.8f * m * m);
    // The fourth-power term flattens the top of the range: gain 0.5 gives about 0.42 and gain 1
    // about 0.54, so doubling the control adds only some 30 %.
    const float level = 0.868f * gain / (1.0f + 0.6f * (gain * gain * gain * gain));
    const float stickLevel = zones[C::stick] * (0.85f * gain + 0.15f);
    const float releaseBase = fs * zones[C::decay] * (0.6f + 0.4f * gain);
    const float centreBase = zones[C::tone] * (0.85f + 0.15f * gain);
    const float invQ = 1.0f / zones[C::sizzle];

    State s = state;
    // The first sample's trigger step comes first: a hit can only start on a
    // block's first sample, and everything the held value moves (detune, level
    // choices, band-pass centre, release, level) then holds for the block.
    bool rising = s.gate.step (gate, false);
    // Drawn before held.step, which takes this value when the gate rises and otherwise keeps the
    // earlier one.
    float n = s.noise.next();
    const float r = s.held.step (rising, n);
    // With drift and r both at 1 the partials go up 0.6 %, the band-pass centre 8 %, the release
    // 10 % and the level 5 %; a negative r moves them down. At drift 0 the held value has no
    // effect.
    partials.prepare (1.0f + 0.006f * drift * r);
    const auto band = blocks::resonBandpass (
        std::tan (piOverRate * blocks::belowNyquist ((1.0f + 0.08f * drift * r) * centreBase, fs)), invQ, 1.0f,
        blocks::SumOrder::nested, blocks::ResonForm::divideByProduct);
    const float bodyRelease = 1.0f / std::max (1.0f, (1.0f + 0.1f * drift * r) * releaseBase);
    const float outputGain = level * (1.0f + 0.05f * drift * r);

    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // Sample 0 took its gate and noise step above; stepping again here would lose a noise
        // value and move the counters twice.
        if (i > 0)
        {
            s.gate.step (gate, false);
            n = s.noise.next();
        }
        const float metal = partials.next (s.phases, running, bank);
        running = 1.0f;
        const float x = noiseWeight * n - metalWeight * metal;
        const float y = s.body2.highpass<blocks::Norm::byDivision> (
            s.body1.highpass<blocks::Norm::byDivision> (x, body1.k, body1.out), body2.k, body2.out);
        const float bp = s.band.bandpass<blocks::Norm::byDivision> (y, band.k, band.out);
        const float bodyEnv = blocks::ar (s.gate, bodyAttack, bodyAttackStep, bodyRelease);
        // The click is cut from the raw noise n, not from x, so the metal partials do not reach
        // it.
        const float h = s.stick.highpass<blocks::Norm::byDivision> (n, stickFilter.k, stickFilter.out);
        const float click = h * stickLevel * blocks::ar (s.gate, clickAttack, clickAttackStep, clickRelease);
        // The envelopes act after the filters, which keep running between hits. outputGain covers
        // both parts, while stickLevel sets the click alone.
        const float out = outputGain * (bp * bodyEnv + click);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_hat
