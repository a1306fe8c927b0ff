/*
 * Renders a snare hit as a pair of pitched triangle partials plus filtered noise, written alike to
 * both channels. render turns the controls into filter, pitch and length values once per block,
 * then steps the gate, the noise and the held value for each sample before anything that depends
 * on them. The held noise value ties the parts together, since it shifts the pitch, both release
 * lengths and the output level of a hit. The head signal also steers the level of the wires. State
 * is carried between blocks in a local copy that is stored after the loop.
 */
#include "faust/drums/snare.h"

#include "faust/blocks/Oscillators.h"

#include <cmath>

namespace fg_snare
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
// Pairs in ascending key order; the oneshot entry makes the one-shot declaration.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/sAndH:author", "Romain Michon" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Snare -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "snare.dsp" },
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
    { "name", "snare" },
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

// 4 / pi^2. It is left out of head and applied where head is used, so both uses in render need it.
constexpr float fourOverPiSquared = 0.40528473f;
} // namespace

std::span<const mivodaw::faust::MetaEntry> Snare::metadataEntries() { return metadataTable; }

// render must ask for this same fill, sumFirst, to get the bank prepared here.
void Snare::classInit() { blocks::ensureTriangleBank (blocks::TriangleFill::sumFirst); }

void Snare::computeConstants()
{
    bendAttack = blocks::samplesOf (0.0005f, fs);
    bendAttackStep = 1.0f / bendAttack;
    bendRelease = 1.0f / blocks::samplesOf (0.03f, fs);
    nyquist = 0.5f * fs;
    // Cycles per sample at tone 1. render scales these by tone, and scales the matching Hz values
    // the same way for the level choice.
    upperStep = 330.0f / fs;
    lowerStep = 180.0f / fs;
    attack = blocks::samplesOf (0.001f, fs);
    attackStep = 1.0f / attack;
    // Release lengths in samples at decay 1: at 48 kHz, 5760 for the head and 7680 for the wires.
    headRate = 0.12f * fs;
    wireRate = 0.16f * fs;
    piOverRate = blocks::pi / fs;
    wireHighpass =
        drums::highpassOver (std::tan (4712.389f / fs), blocks::sqrt2, blocks::SumOrder::squareFirst); // pi * 1500
    // The cached level choices were made against the old Nyquist limit and are redone only when a
    // frequency changes, so a new rate has to empty them.
    upperLevels = {};
    lowerLevels = {};
}

// The level caches are not part of state and survive this. They depend on frequency and rate, not
// on what has been played.
void Snare::clearState() { state = {}; }

void Snare::render (int count, float* const*, float* left, float* right)
{
    const float* bank = blocks::triangleBank (blocks::TriangleFill::sumFirst);
    const float* means = blocks::triangleGain();
    const float body = zones[C::body];
    const float decay = zones[C::decay];
    const float drift = zones[C::drift];
    const float gain = zones[C::gain];
    const float gate = zones[C::gate];
    const float rattle = zones[C::rattle];
    const float tone = zones[C::tone];

    // The corner runs from 6300 Hz at gain 0 to 7175 Hz at gain 1; the default gain of 0.8 gives
    // 7000 Hz. It follows a control, so unlike the high-pass it is worked out per block.
    const auto wireLowpass = drums::lowpassOver (std::tan ((6300.0f + 875.0f * gain) * piOverRate), blocks::sqrt2,
                                                 blocks::SumOrder::squareFirst);
    // Zero up to gain 0.8, then rising without a jump: 0.9 gives 0.075 and 1.0 gives 0.15.
    const float bend = gain > 0.8f ? 0.75f * (gain - 0.8f) : 0.0f;
    const float upperHz = 330.0f * tone, lowerHz = 180.0f * tone;
    const float upperInc = upperStep * tone, lowerInc = lowerStep * tone;
    const float wireLevel = 0.5f * (gain + 1.0f) * zones[C::snap];
    // Louder hits last longer: the factor is 0.7 at gain 0, 0.94 at 0.8 and 1 at full gain.
    const float wireLength = wireRate * decay * (0.7f + 0.3f * gain);
    const float headLength = headRate * decay;

    State s = state;
    // The release lengths follow the held value, which changes only at a hit.
    float headRelease = 1.0f / std::max (1.0f, headLength * (1.0f + 0.08f * drift * s.held.value));
    // Worked out before the loop as well, because a block can open in the middle of a decay. A
    // moved decay or drift control thus reaches a ringing tail at the next block.
    float wireRelease = 1.0f / std::max (1.0f, wireLength * (1.0f + 0.08f * drift * s.held.value));
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const bool rising = s.gate.step (gate, false);
        const float n = s.noise.next();
        // Takes the current noise sample on a rise. The same sample also feeds the wires.
        const float r = s.held.step (rising, n);
        // The new held value has to reach the release steps before the envelopes below use them.
        // With drift 1 and a held value of 0.5, a head length of 5760 becomes 5760 * 1.04 = 5990.4
        // samples.
        if (rising)
        {
            headRelease = 1.0f / std::max (1.0f, headLength * (1.0f + 0.08f * drift * r));
            wireRelease = 1.0f / std::max (1.0f, wireLength * (1.0f + 0.08f * drift * r));
        }
        const float bendEnv = blocks::ar (s.gate, bendAttack, bendAttackStep, bendRelease);
        // Bend and drift multiply. At gain 1 with the bend envelope at 1, drift 1 and a held value
        // of 0.5, this is 1.15 * 1.006 = 1.1569, so 330 Hz sounds at about 382 Hz.
        const float k = (1.0f + bendEnv * bend) * (1.0f + 0.012f * drift * r);
        s.upperPhase = blocks::advancePhase (s.upperPhase, upperInc * k, running);
        s.lowerPhase = blocks::advancePhase (s.lowerPhase, lowerInc * k, running);
        running = 1.0f;
        // The level choice uses the same factor k as the phase steps, so the band limit follows
        // the pitch actually played.
        const float partials =
            blocks::centredTriangleRead (bank, means, upperLevels.choose (upperHz * k, nyquist), s.upperPhase)
            + blocks::centredTriangleRead (bank, means, lowerLevels.choose (lowerHz * k, nyquist), s.lowerPhase);
        const float head = partials * blocks::ar (s.gate, attack, attackStep, headRelease);

        const float lp = s.lowpass.lowpass<blocks::Norm::byDivision> (
            s.highpass.highpass<blocks::Norm::byDivision> (n, wireHighpass.k, wireHighpass.out), wireLowpass.k,
            wireLowpass.out);
        const float wires = wireLevel * lp * blocks::ar (s.gate, attack, attackStep, wireRelease);

        // The wires are held back most when the head is near zero and let through in full once its
        // scaled size reaches 1 / 3.5. With rattle at 0.25, a silent head gives 1 - 0.25 * 0.45 =
        // 0.8875, and a scaled head of 0.1 gives a = 0.35, duck = 0.2925 and a factor of about
        // 0.927.
        const float a = 3.5f * std::fabs (fourOverPiSquared * head);
        const float duck = a < 1.0f ? 0.45f - 0.45f * a : 0.0f;
        const float out =
            gain * (1.0f + 0.04f * drift * r) * ((1.0f - rattle * duck) * wires + fourOverPiSquared * body * head);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_snare
