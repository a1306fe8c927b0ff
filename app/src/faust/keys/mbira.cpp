/*
 * Renders one plucked voice by adding a sine fundamental, a sine overtone, a noise click and a
 * gated rattle, and writes the same sample to both channels. computeConstants turns the fixed
 * times and frequencies into steps and filter coefficients for the current fs, so it has to run
 * before render and again when fs changes. render adds the control values, which it reads once per
 * call and holds for the whole block. Phases, gate counters, noise and filter memories live in
 * state and carry on from block to block until clearState resets them.
 */
#include "faust/keys/mbira.h"

#include "faust/blocks/Oscillators.h"

#include <cmath>

namespace fg_mbira
{
namespace blocks = mivodaw::faust::blocks;
namespace keys = mivodaw::faust::keys;

namespace
{
// Entries are ordered by byte value, not by library or meaning: "lowpass0_highpass1" precedes
// "lowpass:author" because '0' sorts before ':'.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Mbira -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "mbira.dsp" },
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
    { "filters.lib/resonbp:author", "Julius O. Smith III" },
    { "filters.lib/resonbp:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/resonbp:license", "MIT-style STK-4.3 license" },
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
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "mbira" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
// A key added out of place stops the build here.
static_assert (mivodaw::faust::keysAscending (metadataTable));
} // namespace

// The span points at a table with static storage, so nothing is copied and it stays valid after
// the call.
std::span<const mivodaw::faust::MetaEntry> Mbira::metadataEntries() { return metadataTable; }

// render reads the sine table without checking it, so this has to run before the first block.
void Mbira::classInit() { blocks::ensureSineTable(); }

void Mbira::computeConstants()
{
    invRate = 1.0f / fs;
    // The overtone's ratio is folded in here, so render only multiplies by the note: at 440 Hz and
    // a rate of 48000, 440 * 2.04 / 48000 = 0.0187 cycles per sample.
    overtoneInvRate = 2.04f / fs;
    // The two clock steps leave out the note, so the rattle keeps its speed at any pitch. At 48000
    // the slow clock takes about 552 samples per period.
    slowClockIncrement = 87.0f / fs;
    fastClockIncrement = 113.0f / fs;
    clickShape = keys::strikeShape (0.0004f, 0.005f, fs);
    // tan (pi f / fs) is the prewarped cutoff of the bilinear transform, about 0.092 at 48000.
    clickFilter = blocks::onePoleTanCoefficients (std::tan (blocks::pi * 1400.0f / fs));
    // 0.7692308 is 1 / 1.3, the reciprocal of the Q.
    rattleBand = blocks::resonBandpass (keys::guardedTan (3300.0f, fs), 0.7692308f, 1.0f, blocks::SumOrder::oneFirst,
                                        blocks::ResonForm::inverseFirst);
    rattleHigh = keys::butterworth2 (keys::guardedTan (1800.0f, fs));
    // With a sustain of 0 the overtone dies after its 0.11 s decay even while the gate is held.
    overtoneShape = blocks::adsrShape (0.001f, 0.11f, 0.0f, 0.05f, fs);
    // The tone's decay is missing here because it is a control; render completes the shape from
    // it.
    toneAttack = blocks::samplesOf (0.001f, fs);
    toneAttackStep = 1.0f / toneAttack;
    toneReleaseStep = 1.0f / blocks::samplesOf (0.12f, fs);
    output = keys::butterworth2 (keys::guardedTan (8000.0f, fs));
}

void Mbira::clearState() { state = {}; }

void Mbira::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    // Any value other than exactly 0 counts as a held gate.
    const bool gateIsOff = gate == 0.0f;
    // 3.259629e-10 = 0.7 / 2^31 on the raw noise state.
    const float buzz = 3.259629e-10f * zones[C::buzz];
    const float gain = 0.5f * zones[C::gain];

    // The decay falls the full way from 1 to a sustain of 0, so its step is one over its length:
    // 0.5 s at 48000 gives about 1 / 24000 per sample. A held note therefore still fades to
    // silence, and the release step matters only if the gate drops earlier.
    const blocks::AdsrShape toneShape { toneAttack, toneAttackStep, 1.0f / blocks::samplesOf (zones[C::decay], fs), 0.0f,
                                        toneReleaseStep };
    const float fundamentalIncrement = freq * invRate;
    const float overtoneIncrement = freq * overtoneInvRate;

    // The loop works on a local copy, which has to be stored back at the end or the next block
    // would repeat this one's phases and noise.
    State s = state;
    // 0 for the first sample after a clear only, 1 from then on; advancePhase uses it to tell the
    // starting sample apart.
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // Step the gate once per sample and before the envelopes: the tone, click and overtone
        // envelopes all read these counters.
        s.gate.step (gate, gateIsOff);
        const float E = blocks::adsr (s.gate, toneShape);

        // The rattle sounds while both clocks are in the early part of their
        // periods; both run from the last clear, not from the note.
        s.slowClock = blocks::advancePhase (s.slowClock, slowClockIncrement, running);
        s.fastClock = blocks::advancePhase (s.fastClock, fastClockIncrement, running);
        // The clocks are open for 55 and 40 percent of their periods, so together they let noise
        // through about 22 percent of the time, in bursts that shift as the clocks drift against
        // each other.
        const float open = s.slowClock < 0.55f && s.fastClock < 0.4f ? 1.0f : 0.0f;

        // One noise value feeds the rattle and the click.
        const float raw = static_cast<float> (s.noise.advance());
        // Squaring E makes the buzz fade faster than the tone: at E = 0.5 it is down to a quarter.
        const float xb = buzz * raw * (E * E) * open;
        // The filters run on while the switch is closed and xb is 0, so each burst rings out
        // instead of being cut.
        const float yb = s.rattleHigh.highpass (s.rattleBand.process (xb, rattleBand), rattleHigh.k, rattleHigh.highScale);
        // 1.1641532e-10 = 0.25 / 2^31.
        const float xc = 1.1641532e-10f * raw * keys::strike (s.gate, clickShape);
        const float yc = s.click.highpass<blocks::Norm::byDivision> (xc, clickFilter);

        s.fundamentalPhase = blocks::advancePhase (s.fundamentalPhase, fundamentalIncrement, running);
        s.overtonePhase = blocks::advancePhase (s.overtonePhase, overtoneIncrement, running);
        // Set only after all four phases have advanced, so that they share the same starting
        // sample.
        running = 1.0f;
        const float fundamental = blocks::sineRead (sine, s.fundamentalPhase) * E;
        const float overtone = blocks::sineRead (sine, s.overtonePhase) * 0.3f * blocks::adsr (s.gate, overtoneShape);

        // The four parts are summed first, so one filter serves them all.
        const float out = s.output.lowpass (gain * (fundamental + overtone + yc + yb), output.k, output.lowScale);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_mbira
