/*
 * Builds one organ voice, sample by sample: sines at fixed multiples of the note and a high-passed
 * noise click are summed, passed through a moving delay and a tremolo, then saturated into two
 * equal outputs. computeConstants turns times and frequencies into per-sample steps, so it must
 * run before render and again after a change of rate. render also reads the sine table that
 * classInit makes ready. Phases, counters and filter memories travel from block to block in state,
 * while the delay line sits beside it in rotary and is changed in place.
 */
#include "faust/keys/hammond_organ.h"

#include "faust/blocks/Oscillators.h"
#include "faust/blocks/Rate.h"

#include <algorithm>
#include <cmath>

namespace fg_hammond_organ
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn HammondOrgan -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "delays.lib/fdelay4:author", "Julius O. Smith III" },
    { "delays.lib/fdelayltv:author", "Julius O. Smith III" },
    { "delays.lib/name", "Faust Delay Library" },
    { "delays.lib/version", "1.1.0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "hammond_organ.dsp" },
    { "filters.lib/highpass:author", "Julius O. Smith III" },
    { "filters.lib/highpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/tf1:author", "Julius O. Smith III" },
    { "filters.lib/tf1:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf1:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf1s:author", "Julius O. Smith III" },
    { "filters.lib/tf1s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf1s:license", "MIT-style STK-4.3 license" },
    { "filters.lib/version", "1.3.0" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "hammond_organ" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
// An entry added out of key order stops the build here.
static_assert (mivodaw::faust::keysAscending (metadataTable));

// The drawbar partials' multiples of the note: 16', 8', 5 1/3', 4', 2 2/3', 2'.
constexpr float multiples[] { 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f };
} // namespace

std::span<const mivodaw::faust::MetaEntry> HammondOrgan::metadataEntries() { return metadataTable; }

void HammondOrgan::classInit() { blocks::ensureSineTable(); }

void HammondOrgan::computeConstants()
{
    // Phases count in turns, so a frequency over the rate is the step per sample. At 48000 the
    // rotor moves 0.0001375 turn a sample and comes round after about 7273 samples.
    rotorIncrement = 6.6f / fs;
    for (int k = 0; k < numPartials; ++k)
        partialIncrements[k] = multiples[k] / fs;
    // tan (pi fc / fs) is the bilinear transform's prewarping, which keeps the corner at 900 Hz
    // whatever the rate.
    clickK = blocks::onePoleTanCoefficients (std::tan (2827.4333f / fs)); // 900 pi / fs
    // The click's attack needs both its length and the reciprocal, about 19 samples at 48000; the
    // other times are kept as reciprocals alone.
    clickLength = blocks::samplesOf (0.0004f, fs);
    clickStep = 1.0f / clickLength;
    clickReleaseStep = 1.0f / blocks::samplesOf (0.007f, fs);
    attackStep = 1.0f / blocks::samplesOf (0.004f, fs);
    releaseStep = 1.0f / blocks::samplesOf (0.03f, fs);
}

// rotary is not part of State and needs its own clear, or the tail of the old sound would be heard
// through the wet path. Resetting started makes the next sample count as the first again.
void HammondOrgan::clearState()
{
    state = {};
    rotary.clear();
}

void HammondOrgan::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    // Controls are read once per call, so a change takes hold at the next block.
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float sub16 = zones[C::sub16];
    const float bright = zones[C::bright];
    const float clickLevel = 0.5f * zones[C::click];
    const float leslie = zones[C::leslie];
    const float gain = zones[C::gain];

    float increments[numPartials];
    for (int k = 0; k < numPartials; ++k)
        increments[k] = freq * partialIncrements[k];
    // The swing is in samples, not seconds, so the pitch deviation shrinks as the rate rises: at
    // "leslie" 1 it peaks near 0.39 percent at 48000 and half that at 96000.
    const float swing = 4.5f * leslie;
    // The two weights sum to 1. At "leslie" 1 the mix is 0.55 direct and 0.45 delayed; at 0 the
    // delayed path drops out.
    const float wet = 0.45f * leslie, dry = 1.0f - wet;
    const float tremolo = 0.28f * leslie;

    State s = state;
    // running is 0 for the first sample after a clear and 1 from then on, across blocks too,
    // because started is kept in state.
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // The rotor turns whether or not the gate is on, so a new note meets it at any angle.
        s.rotorPhase = blocks::advancePhase (s.rotorPhase, rotorIncrement, running);
        const float rs = blocks::sineRead (sine, s.rotorPhase);

        // The counters must step before the click and level envelopes below read them for this
        // sample.
        s.gate.step (gate, gateIsOff);
        const float v = s.noise.next();
        const float ch = s.click.highpass<blocks::Norm::byDivision> (
            v * blocks::ar (s.gate, clickLength, clickStep, clickReleaseStep), clickK);

        float p[numPartials];
        for (int k = 0; k < numPartials; ++k)
        {
            s.phases[k] = blocks::advancePhase (s.phases[k], increments[k], running);
            p[k] = blocks::sineRead (sine, s.phases[k]);
        }
        // Set after the rotor and the partials have advanced, so that they share one value within
        // the first sample.
        running = 1.0f;

        // Full level while held: a 4 ms rise and a 30 ms release.
        const float eA = std::max (0.0f, std::min (1.0f, s.gate.attack * attackStep)
                                             * (1.0f - static_cast<float> (s.gate.release) * releaseStep));
        // sub16 scales the partials at 0.5 and 1.5 times the note, bright those at 3 and 4 times.
        // The floor at 0 in eA matters after the release: at 48000 the level is half after 720
        // samples and would turn negative past 1440, bringing the partials back inverted.
        const float x = 0.2f * eA * (p[1] + 0.55f * p[3] + sub16 * (0.5f * p[0] + 0.3f * p[2]) + bright * (0.3f * p[4] + 0.26f * p[5]))
                        + clickLevel * ch;

        rotary.write (x);
        // m runs from 0 to 9 at "leslie" 1, a delay of 14 to 23 samples, far below maxRotorTap.
        // The same rs drives the tremolo, so delay and loudness move in step.
        const float m = swing * (1.0f + rs);
        const float dop = blocks::lagrange5Read<maxRotorTap> (rotary, blocks::lagrange5Weights (14.0f + m, 12.500005f + m));
        rotary.advance();

        // The gain comes before the saturator, so a louder setting is also driven harder.
        const float y = (dry * x + wet * dop) * gain * (1.0f + tremolo * rs);
        const float out = s.saturator.saturate (y);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    // Without this store the next block would repeat the phases and envelopes of this one.
    state = s;
}
} // namespace fg_hammond_organ
