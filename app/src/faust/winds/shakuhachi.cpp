/*
 * Renders the flute voice sample by sample from a sine table and a noise source. classInit must
 * have prepared the table, and computeConstants must have run for the current rate, before render
 * is called. A render call reads the controls once, then steps one set of gate counters from which
 * both the breath burst and the amplitude envelope are read. Noise goes through a bandpass and a
 * lowpass, two sines form the tone, and the envelopes weight both into a single signal copied to
 * left and right. Phases, filter memory and counters sit in state and carry over between blocks.
 */
#include "faust/winds/shakuhachi.h"

#include <cmath>

namespace fg_shakuhachi
{
namespace blocks = mivodaw::faust::blocks;
namespace winds = mivodaw::faust::winds;

namespace
{
// Keys are in ascending order. The table has static storage, so the span returned by
// metadataEntries stays valid without a copy.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Shakuhachi -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "shakuhachi.dsp" },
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
    { "name", "shakuhachi" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Shakuhachi::metadataEntries() { return metadataTable; }

// Only the sine table is needed here; render fetches its pointer at the start of a block, so this
// has to come first.
void Shakuhachi::classInit() { blocks::ensureSineTable(); }

// Collects what depends on the sample rate alone, so it must run again whenever fs changes.
// piOverRate has to be set before the lowpass is designed, because that line reads it.
void Shakuhachi::computeConstants()
{
    invRate = 1.0f / fs;
    piOverRate = blocks::pi / fs;
    burstEnv = winds::ArShape::of (0.003f, 0.08f, fs);
    noiseLowpass = winds::butterworthLowpass (winds::tangent (blocks::belowNyquist (7500.0f, fs), piOverRate));
}

// Resets phases, filters, gate counters and noise together and puts started back to 0. Control
// values and rate constants are left alone.
void Shakuhachi::clearState() { state = {}; }

void Shakuhachi::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    // The bend is a fraction of the pitch, not semitones: 0.06 at 440 Hz gives 466.4 Hz.
    const float bent = (1.0f + zones[C::bend]) * freq;
    const float vibrato = zones[C::vibrato];
    // Phase steps are in cycles per sample: 4.5 Hz at 48 kHz is 0.00009375.
    const float vibratoIncrement = zones[C::vibrate] * invRate;
    const float muraiki = zones[C::muraiki];
    const float breath = zones[C::breath];
    // The breath colour stays at the written pitch: the bend moves only the tone.
    const auto band = blocks::resonBandpass (winds::tangent (blocks::belowNyquist (1.5f * freq, fs), piOverRate),
                                             winds::damping (2.0), 1.0f);
    const auto amp = blocks::adsrShape (zones[C::attack], 0.15f, 0.8f, zones[C::release], fs);
    const float outputScale = 0.6f * zones[C::gain];

    // Work on a local copy and store it once at the end; leaving the loop early without that store
    // would lose the block's progress.
    State s = state;
    // 0 only for the first sample after a reset, 1 from then on, also across block borders.
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float n = s.noise.next();
        // Step the counters once per sample and before either envelope is read, so burst and
        // amplitude see the same moment of the note.
        s.gate.step (gate, gateIsOff);
        s.vibratoPhase = blocks::advancePhase (s.vibratoPhase, vibratoIncrement, running);
        const float p = bent * (1.0f + vibrato * blocks::sineRead (sine, s.vibratoPhase));
        s.phases[0] = blocks::advancePhase (s.phases[0], p * invRate, running);
        // The second partial has its own phase but the same p, so bend and vibrato move both and
        // it stays an octave above the first.
        s.phases[1] = blocks::advancePhase (s.phases[1], 2.0f * p * invRate, running);
        // Raised only after all three phases have advanced, so they share the same start
        // condition.
        running = 1.0f;
        const float tone = 0.7f * (blocks::sineRead (sine, s.phases[0]) + 0.2f * blocks::sineRead (sine, s.phases[1]));
        const float noise = 0.6f * s.lowpass.lowpass (s.band.bandpass (n, band.k, band.out),
                                                      noiseLowpass.k, noiseLowpass.out);
        const float a = winds::adsr (s.gate, amp);
        // The burst does not depend on breath: with breath at 0 a note still opens with muraiki
        // noise. At a sustain of 0.8 and breath 0.45, the steady noise weight is 0.36 against 0.8
        // for the tone.
        const float out = outputScale * ((muraiki * burstEnv (s.gate) + breath * a) * noise + tone * a);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_shakuhachi
