/*
 * Synthesises a drum from two sines, a swept knock through its own resonant low-pass and a steady
 * tone under an ADSR, then scales the sum by a ramped velocity and filters it once more. What
 * depends on the sample rate alone is set in computeConstants; render adds the control values once
 * per block and keeps its running memory in State. One set of gate counters drives all the
 * envelopes, so it is stepped first in each sample. The sine table from classInit must exist
 * before render.
 */
#include "faust/drums/log_drum.h"

#include "faust/blocks/Oscillators.h"

#include <cmath>

namespace fg_log_drum
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
// Sorted by key in byte order; "oneshot" marks the design as one-shot.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn LogDrum -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "log_drum.dsp" },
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
    { "name", "log_drum" },
    { "oneshot", "1" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> LogDrum::metadataEntries() { return metadataTable; }

void LogDrum::classInit() { blocks::ensureSineTable(); }

void LogDrum::computeConstants()
{
    // The 0.444 output level is folded into the filter's factor, so render applies no further
    // scaling after this filter.
    output = drums::lowpassFactor (std::tan (7539.8223f / fs), blocks::sqrt2, blocks::SumOrder::squareFirst,
                                   0.444f); // pi * 2400
    // The second argument is 1/Q: 1/2.2 = 0.4545 makes this section ring at its corner, while the
    // sqrt2 used above means a Q of 0.707 and no resonant peak.
    knockSection = blocks::tanSectionCoefficients (std::tan (4084.0706f / fs), 0.45454547f,
                                                   blocks::SumOrder::squareFirst); // pi * 1300
    attack = blocks::samplesOf (0.001f, fs);
    attackStep = 1.0f / attack;
    sweepRelease = 1.0f / blocks::samplesOf (0.028f, fs);
    knockRelease = 1.0f / blocks::samplesOf (0.09f, fs);
    toneRelease = 1.0f / blocks::samplesOf (0.07f, fs);
    toneAttack = blocks::samplesOf (0.004f, fs);
    toneAttackStep = 1.0f / toneAttack;
    // Twice the per-sample step of the tone, because the knock settles an octave above it.
    twoOverRate = 2.0f / fs;
    invRate = 1.0f / fs;
    rampStep = blocks::retriggerRampStep (fs);
}

// Also drops the ramps' memory, so the next hit does not start from an earlier level.
void LogDrum::clearState() { state = {}; }

void LogDrum::render (int count, float* const*, float* left, float* right)
{
    const float* table = blocks::sineTable();
    const float gate = zones[C::gate];
    // Passed to the gate counters so that a falling gate is noticed and can start the tone's 70 ms
    // release.
    const bool gateIsOff = gate == 0.0f;
    const float freq = zones[C::freq];
    // The knock level is merged with the section's a0 normalisation, and since it is a control
    // this is redone per block, unlike the fixed output filter.
    const auto knockGain = blocks::OutputGain::over (knockSection.a0, zones[C::knock]);
    const float knockStep = twoOverRate * freq;
    const float step = freq * invRate;
    // The sustain level is 0, so a held gate still fades to silence after "decay" seconds: 0.32 s
    // at 48 kHz is 15360 samples. The floor of one sample guards the division.
    const blocks::AdsrShape tone{ toneAttack, toneAttackStep, 1.0f / std::max (1.0f, fs * zones[C::decay]), 0.0f,
                                  toneRelease };

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    // Gain becomes a target here, and velocity.next moves the level in the loop, so a harder or
    // softer hit need not jump.
    s.velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        const bool rising = s.gate.step (gate, gateIsOff);
        // The knock rises to 3.8 freq within 1 ms of the hit and sweeps back
        // to 2 freq over 28 ms (1 + 0.9 * 0 is exactly 1 afterwards).
        const float sweep = blocks::ar (s.gate, attack, attackStep, sweepRelease);
        // At freq 98 the knock peaks at 372.4 Hz and settles at 196 Hz.
        s.knockPhase = blocks::advancePhase (s.knockPhase, knockStep * (1.0f + 0.9f * sweep), running);
        const float knockIn =
            blocks::sineRead (table, s.knockPhase) * blocks::ar (s.gate, attack, attackStep, knockRelease);
        const float knockOut = s.knock.lowpass (knockIn, knockSection, knockGain);
        s.phase = blocks::advancePhase (s.phase, step, running);
        running = 1.0f;
        // The tone's envelope passes through toneRamp, which takes the rising flag to catch a hit
        // on a drum still sounding. The knock bypasses that ramp, but velocity scales both.
        const float x = s.velocity.next (rampStep)
                        * (knockOut
                           + s.toneRamp.apply (rising, blocks::adsr (s.gate, tone), rampStep) * blocks::sineRead (table, s.phase));
        const float out = s.output.lowpass (x, output.k, output.out);
        // Fed after the output filter, so the velocity ramp follows what is actually heard, and
        // the next sample's velocity.next is the first to see it.
        s.velocity.hear (out);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_log_drum
