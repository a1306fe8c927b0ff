/*
 * A sine body with a brief upward pitch bend and a burst of band-passed noise are added, scaled by
 * velocity and sent through a fixed low-pass. The sine is read from a shared table, so classInit
 * has to run before the first render, as does computeConstants for the rate-dependent steps.
 * Within each sample the gate counters move first, then the envelopes that read them, then the
 * oscillator, the mix and the filter. State is copied in and stored back around the loop, so
 * phase, filters and ramps continue from block to block.
 */
#include "faust/drums/dhol.h"

#include "faust/blocks/Oscillators.h"

#include <cmath>

namespace fg_dhol
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Dhol -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "dhol.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/iir:author", "Julius O. Smith III" },
    { "filters.lib/iir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/lowpass:license", "MIT-style STK-4.3 license" },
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
    { "name", "dhol" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oneshot", "1" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Dhol::metadataEntries() { return metadataTable; }

// Prepares the table that render fetches through blocks::sineTable.
void Dhol::classInit() { blocks::ensureSineTable(); }

void Dhol::computeConstants()
{
    piOverRate = blocks::pi / fs;
    output = drums::lowpassOver (std::tan (blocks::pi * 3000.0f / fs), blocks::sqrt2, blocks::SumOrder::oneFirst);
    slapAttack = blocks::samplesOf (0.0005f, fs);
    slapAttackStep = 1.0f / slapAttack;
    slapRelease = 1.0f / blocks::samplesOf (0.012f, fs);
    attack = blocks::samplesOf (0.001f, fs);
    attackStep = 1.0f / attack;
    // Three fixed releases are kept apart: 12 ms for the slap, 60 ms for the pitch bend and 150 ms
    // for the body once the gate falls. The body's decay follows a control and is set in render.
    bendRelease = 1.0f / blocks::samplesOf (0.06f, fs);
    bodyRelease = 1.0f / blocks::samplesOf (0.15f, fs);
    invRate = 1.0f / fs;
    rampStep = blocks::retriggerRampStep (fs);
}

// Also returns started to 0, so the next render begins with running at 0 for its first sample.
void Dhol::clearState() { state = {}; }

void Dhol::render (int count, float* const*, float* left, float* right)
{
    const float* table = blocks::sineTable();
    const float bend = zones[C::bend];
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    // The slap's band stays below the Nyquist frequency (at nine times the
    // note it passes it from about note 99 on, and then rings without bound).
    const auto slap = drums::bandpassGainOver (std::tan (piOverRate * blocks::belowNyquist (9.0f * freq, fs)), 0.8333333f,
                                               blocks::SumOrder::oneFirst, zones[C::slap]);
    // The 0.0f is the sustain level: the body dies away over the decay time even while the gate is
    // held. The fields are filled by position, and as they are plain numbers a swapped pair would
    // still compile.
    const blocks::AdsrShape body{ attack, attackStep, 1.0f / std::max (1.0f, zones[C::decay] * fs), 0.0f, bodyRelease };
    const float step = freq * invRate;

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    // Aimed once per block, ahead of the loop that ramps towards the target with next().
    s.velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        // The ar and adsr calls below read these counters, so they must be stepped first. The
        // returned flag marks a new hit for bodyRamp.
        const bool rising = s.gate.step (gate, gateIsOff);
        const float n = s.noise.next();
        const float slapOut = s.slap.bandpass<blocks::Norm::byDivision> (
            n * blocks::ar (s.gate, slapAttack, slapAttackStep, slapRelease), slap.k, slap.out);
        const float bendEnv = blocks::ar (s.gate, attack, attackStep, bendRelease);
        // The pitch starts at the note, rises with the 1 ms attack and slides back within 60 ms.
        // With freq 100 and bend 0.5 the peak is 150 Hz. Scaling the phase step, not the phase,
        // keeps the wave continuous while the pitch moves.
        s.phase = blocks::advancePhase (s.phase, step * (1.0f + bend * bendEnv), running);
        running = 1.0f;
        const float o = blocks::sineRead (table, s.phase);
        const float level = 0.78f * s.velocity.next (rampStep);
        // The retrigger ramp covers the body envelope only, while the slap relies on its own fast
        // attack. Velocity scales both, ahead of the low-pass.
        const float x = level * (slapOut + s.bodyRamp.apply (rising, blocks::adsr (s.gate, body), rampStep) * o);
        const float out = s.output.lowpass<blocks::Norm::byDivision> (x, output.k, output.out);
        // Given the filtered sample, the one actually sent out, so it has to follow the low-pass.
        s.velocity.hear (out);
        left[i] = out;
        right[i] = out;
    }
    // From here on blocks start with running at 1, until clearState.
    s.started = 1;
    state = s;
}
} // namespace fg_dhol
