/*
 * Renders a tabla stroke by striking three resonators with a one-sample impulse and adding a short
 * noise slap and a sine that bends in pitch. Two resonators and the slap form the treble part, the
 * third resonator and the sine the bass part, and freq sets the balance between them. render
 * designs the resonators anew for each block, since their corners follow freq, while
 * computeConstants holds what depends on the rate alone. Envelopes, ramps and phase continue from
 * block to block through state.
 */
#include "faust/drums/tabla.h"

#include "faust/blocks/Oscillators.h"

#include <cmath>

namespace fg_tabla
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
// Pairs in ascending key order; the oneshot entry makes the one-shot declaration.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Tabla -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "tabla.dsp" },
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
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "tabla" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oneshot", "1" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Tabla::metadataEntries() { return metadataTable; }

// render reads the sine table without filling it, so this has to run first.
void Tabla::classInit() { blocks::ensureSineTable(); }

void Tabla::computeConstants()
{
    piOverRate = blocks::pi / fs;
    // A damping of sqrt 2 gives a second-order Butterworth high-pass, here at 3000 Hz.
    slapFilter = drums::highpassOver (std::tan (blocks::pi * 3000.0f / fs), blocks::sqrt2, blocks::SumOrder::oneFirst);
    slapAttack = blocks::samplesOf (0.0004f, fs);
    slapAttackStep = 1.0f / slapAttack;
    slapRelease = 1.0f / blocks::samplesOf (0.006f, fs);
    trebleAttack = blocks::samplesOf (0.0008f, fs);
    trebleAttackStep = 1.0f / trebleAttack;
    // This 1 ms attack serves two envelopes, the pitch bend and the bass resonator, which differ
    // in release: 90 ms against 60 ms.
    attack = blocks::samplesOf (0.001f, fs);
    attackStep = 1.0f / attack;
    modeRelease = 1.0f / blocks::samplesOf (0.06f, fs);
    bendRelease = 1.0f / blocks::samplesOf (0.09f, fs);
    sineAttack = blocks::samplesOf (0.002f, fs);
    sineAttackStep = 1.0f / sineAttack;
    sineRelease = 1.0f / blocks::samplesOf (0.32f, fs);
    invRate = 1.0f / fs;
    // One ramp step, fixed by the rate, drives the three envelope ramps and the velocity.
    rampStep = blocks::retriggerRampStep (fs);
}

// Filter memories, ramps and velocity are all in state, so a clear silences a ringing stroke but
// keeps the constants.
void Tabla::clearState() { state = {}; }

void Tabla::render (int count, float* const*, float* left, float* right)
{
    const float* table = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    // The floor holds up to freq 175, where 1.6 * 175 = 280. At freq 200 the treble modes sit at
    // 320 Hz and 1.34 * 320 = 428.8 Hz.
    const float d = std::max (280.0f, 1.6f * freq);
    // The treble modes stay below the Nyquist frequency: on the top notes
    // they would pass it, and a resonator past it rings without bound.
    const auto modeA = drums::bandpassGainOver (std::tan (piOverRate * blocks::belowNyquist (1.34f * d, fs)),
                                                1.0f / 38.0f, blocks::SumOrder::oneFirst, 0.4f);
    // The damping is 1 / Q, so this mode has a Q of 42 and a level of 0.9, against 38 and 0.4 for
    // the one above.
    const auto modeB = drums::bandpassGainOver (std::tan (piOverRate * blocks::belowNyquist (d, fs)), 1.0f / 42.0f,
                                                blocks::SumOrder::oneFirst, 0.9f);
    // Up to 150 Hz the bass stroke leads; from 300 Hz up the treble one.
    const float k = 0.9f * std::clamp ((freq - 150.0f) * 0.006666667f, 0.0f, 1.0f);
    // k runs from 0 to 0.9, so neither part vanishes. Up to 150 Hz the weights are 0.26 treble and
    // 2.2 bass, at 225 Hz 1.43 and 1.21, and from 300 Hz 2.6 and 0.22.
    const float trebleWeight = 2.6f * (0.1f + k);
    const float bassWeight = 2.2f * (1.0f - k);
    const float trebleRelease = 1.0f / std::max (1.0f, (0.1f + 0.22f * zones[C::ring]) * fs);
    // The bass stays between 60 and 130 Hz however high freq goes. Its resonator therefore lies
    // between 144 and 312 Hz and is designed without the Nyquist limit.
    const float low = std::clamp (freq, 60.0f, 130.0f);
    const auto modeC =
        drums::bandpassGainOver (std::tan (piOverRate * (2.4f * low)), 1.0f / 9.0f, blocks::SumOrder::oneFirst, 0.25f);
    // With bend at 1 the sine starts up to 35 % sharp, so 100 Hz reaches 135 Hz at the envelope's
    // peak.
    const float bendDepth = 0.35f * zones[C::bend];
    const float step = low * invRate;

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    // Aimed on the local copy, after it is made: a change to state itself would be overwritten at
    // the end of the block.
    s.velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        // Has to be read before step, which moves the gate memory on; afterwards the rise would be
        // gone. A gate going from 0 to 1 gives an impulse of 1 for one sample, and a falling gate
        // gives none.
        const float rise = gate - s.gate.previousGate;
        const float impulse = rise > 0.0f ? rise : 0.0f;
        const bool rising = s.gate.step (gate, false);
        const float n = s.noise.next();
        // The envelope shapes the noise ahead of the filter, so the filter's own ringing outlasts
        // the burst.
        const float h = s.slap.highpass<blocks::Norm::byDivision> (
            n * blocks::ar (s.gate, slapAttack, slapAttackStep, slapRelease), slapFilter.k, slapFilter.out);
        // The resonators are not cleared at a hit: a new impulse adds to whatever still rings in
        // them.
        const float treble = s.modeA.bandpass<blocks::Norm::byDivision> (impulse, modeA.k, modeA.out)
                             + s.modeB.bandpass<blocks::Norm::byDivision> (impulse, modeB.k, modeB.out) + 0.3f * h;
        const float bendEnv = blocks::ar (s.gate, attack, attackStep, bendRelease);
        // The phase runs on through a new hit; the bend envelope alone changes its speed.
        s.phase = blocks::advancePhase (s.phase, step * (1.0f + bendDepth * bendEnv), running);
        running = 1.0f;
        const float o = blocks::sineRead (table, s.phase);
        // A stroke can arrive while the last one still sounds. Each ramp gets the rise flag with
        // its own envelope and keeps its own memory, so the three cannot share one.
        const float bass =
            s.modeC.bandpass<blocks::Norm::byDivision> (impulse, modeC.k, modeC.out)
                * s.modeRamp.apply (rising, blocks::ar (s.gate, attack, attackStep, modeRelease), rampStep)
            + 0.9f * o * s.sineRamp.apply (rising, blocks::ar (s.gate, sineAttack, sineAttackStep, sineRelease), rampStep);
        // One envelope covers both treble modes and the slap, so the ring control shortens or
        // lengthens them together.
        const float trebleEnv =
            s.trebleRamp.apply (rising, blocks::ar (s.gate, trebleAttack, trebleAttackStep, trebleRelease), rampStep);
        const float out = 0.4f * s.velocity.next (rampStep) * (bassWeight * bass + trebleWeight * trebleEnv * treble);
        // Takes the finished sample, so it has to follow the call to next that helped to make it.
        s.velocity.hear (out);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_tabla
