/*
 * Renders a mono drum voice, a pitch-bent sine plus a filtered noise burst, and copies it to both
 * outputs. computeConstants turns the sample rate into envelope lengths, filter factors and step
 * sizes, and render combines these with the control values it reads once per block. All that lasts
 * between blocks sits in state, which render copies in, advances sample by sample and stores back.
 * classInit has to run before the first render, because the sine is read from a shared table.
 */
#include "faust/drums/timpani.h"

#include "faust/blocks/Oscillators.h"

#include <cmath>

namespace fg_timpani
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
// The "oneshot" row is where the design declares itself one-shot; the rest is descriptive text.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Timpani -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "timpani.dsp" },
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
    { "filters.lib/resonlp:author", "Julius O. Smith III" },
    { "filters.lib/resonlp:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/resonlp:license", "MIT-style STK-4.3 license" },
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
    { "name", "timpani" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oneshot", "1" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Timpani::metadataEntries() { return metadataTable; }

// Fills the table that render fetches through sineTable; render itself does not check for it.
void Timpani::classInit() { blocks::ensureSineTable(); }

// Everything here depends on fs, so it has to run again whenever the rate changes.
void Timpani::computeConstants()
{
    // The tangent prewarps the corner so that it lands on 1700 Hz despite the bilinear mapping: at
    // 48000 Hz the argument is 0.1113 and the tangent 0.1117.
    output = drums::lowpassFactor (std::tan (5340.7075f / fs), blocks::sqrt2, blocks::SumOrder::squareFirst,
                                   0.835f); // pi * 1700
    piOverRate = blocks::pi / fs;
    attack = blocks::samplesOf (0.001f, fs);
    attackStep = 1.0f / attack;
    // Releases are kept only as reciprocals, the fall per sample, so the loop multiplies instead
    // of dividing.
    thumpRelease = 1.0f / blocks::samplesOf (0.018f, fs);
    bendRelease = 1.0f / blocks::samplesOf (0.09f, fs);
    toneRelease = 1.0f / blocks::samplesOf (0.25f, fs);
    toneAttack = blocks::samplesOf (0.002f, fs);
    toneAttackStep = 1.0f / toneAttack;
    invRate = 1.0f / fs;
    rampStep = blocks::retriggerRampStep (fs);
}

// Also returns started to 0, which makes the next render treat its first sample as the start of
// the phase.
void Timpani::clearState() { state = {}; }

void Timpani::render (int count, float* const*, float* left, float* right)
{
    const float* table = blocks::sineTable();
    const float gate = zones[C::gate];
    // The gate is read once per block, so a change of the control takes effect at a block's first
    // sample.
    const bool gateIsOff = gate == 0.0f;
    const float bend = zones[C::bend];
    const float freq = zones[C::freq];
    // A corner at or above half the rate would make the section unstable (high
    // notes, low rates): it is held below it.
    const auto thump =
        blocks::resonLowpass (std::tan (piOverRate * blocks::belowNyquist (3.5f * freq, fs)), 0.4f, zones[C::mallet],
                              blocks::SumOrder::squareFirst, blocks::ResonForm::divideByProduct);
    // The decay is a step per sample: 1.1 s at 48000 Hz gives 1/52800. The floor of one sample
    // keeps the divisor from reaching zero. The sustain level is 0, so the tone dies away even
    // while the gate is held.
    const blocks::AdsrShape tone{ toneAttack, toneAttackStep, 1.0f / std::max (1.0f, fs * zones[C::decay]), 0.0f,
                                  toneRelease };
    // Cycles per sample: 82 Hz at 48000 Hz is about 0.00171.
    const float step = freq * invRate;

    State s = state;
    // 0 only for the first sample after a clear, 1 from then on.
    float running = s.started != 0 ? 1.0f : 0.0f;
    s.velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        // Has to come first in the loop: the three envelopes below read the counters it advances.
        const bool rising = s.gate.step (gate, gateIsOff);
        const float n = s.noise.next();
        const float x1 = n * blocks::ar (s.gate, attack, attackStep, thumpRelease);
        const float thumpOut = s.thump.lowpass (x1, thump.k, thump.out);
        const float bendEnv = blocks::ar (s.gate, attack, attackStep, bendRelease);
        // With bend 0.06 and the envelope at 1, an 82 Hz note starts near 86.9 Hz and returns to
        // 82 as the envelope falls to 0.
        s.phase = blocks::advancePhase (s.phase, step * (1.0f + bend * bendEnv), running);
        running = 1.0f;
        const float sine = blocks::sineRead (table, s.phase);
        // The retrigger ramp acts on the tone's envelope alone, while velocity scales thump and
        // tone together.
        const float x = s.velocity.next (rampStep) * (thumpOut + s.retrigger.apply (rising, blocks::adsr (s.gate, tone), rampStep) * sine);
        const float out = s.output.lowpass (x, output.k, output.out);
        // Takes the sample after the low-pass, the level actually sent out, so it must follow the
        // filter.
        s.velocity.hear (out);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    // Without this write-back the next block would repeat this one's envelopes, phase and noise.
    state = s;
}
} // namespace fg_timpani
