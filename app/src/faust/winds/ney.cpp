/*
 * Renders a breathy flute from three sine partials and filtered noise, a block at a time, with
 * equal left and right output. Both sources share the main envelope, but the noise also gets a
 * short burst of its own at the attack. The partials follow grace and vibrato sample by sample,
 * while the noise filters are set once per block. render needs the sine table and rate constants
 * prepared beforehand and carries its memory across calls in state.
 */
#include "faust/winds/ney.h"

#include <cmath>

namespace fg_ney
{
namespace blocks = mivodaw::faust::blocks;
namespace winds = mivodaw::faust::winds;

namespace
{
// Static key and value pairs in ascending key order; metadataEntries exposes them without copying.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Ney -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "ney.dsp" },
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
    { "name", "ney" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Ney::metadataEntries() { return metadataTable; }

// The sine table is the only shared table needed, since the vibrato and all three partials read
// it.
void Ney::classInit() { blocks::ensureSineTable(); }

// Both note-onset shapes have fixed times, so they are rebuilt only for a new rate. The times are
// in seconds: 0.001 and 0.05 for the grace, 0.004 and 0.06 for the puff.
void Ney::computeConstants()
{
    invRate = 1.0f / fs;
    piOverRate = blocks::pi / fs;
    graceEnv = winds::ArShape::of (0.001f, 0.05f, fs);
    puffEnv = winds::ArShape::of (0.004f, 0.06f, fs);
}

void Ney::clearState() { state = {}; }

void Ney::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float grace = zones[C::grace];
    const float vibrato = zones[C::vibrato];
    const float vibratoIncrement = zones[C::vibrate] * invRate;
    const float noiseLevel = 0.7f * zones[C::breath];
    // Centred on the plain freq, so the noise band ignores grace and vibrato and one set of
    // coefficients serves the whole block. For freq 440 the centre is 528 Hz.
    const auto band = blocks::resonBandpass (winds::tangent (blocks::belowNyquist (1.2f * freq, fs), piOverRate),
                                             winds::damping (1.6), 1.0f);
    const auto lowpass = winds::butterworthLowpass (winds::tangent (blocks::belowNyquist (zones[C::warmth], fs), piOverRate));
    const auto amp = blocks::adsrShape (zones[C::attack], 0.15f, 0.82f, zones[C::release], fs);
    const float outputScale = 0.6f * zones[C::gain];

    // Loop state is a copy, committed after the last sample; any new exit from the loop must still
    // reach that assignment.
    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // Noise is drawn on each sample even when breath is 0, so the sequence does not depend on
        // the controls.
        const float n = s.noise.next();
        // Moves note time forward before the grace, amplitude and puff envelopes read it, keeping
        // all three on the same sample.
        s.gate.step (gate, gateIsOff);
        s.vibratoPhase = blocks::advancePhase (s.vibratoPhase, vibratoIncrement, running);
        const float wave = blocks::sineRead (sine, s.vibratoPhase);
        // The grace envelope pulls the pitch below freq and lets it return: with freq 400, grace
        // 0.05 and the envelope at 1, the pitch is 380 Hz before vibrato. Vibrato has no onset
        // envelope here, so it is present from the start of a note.
        const float p = freq * ((1.0f - grace * graceEnv (s.gate)) * (1.0f + vibrato * wave));
        float partials[3];
        for (int k = 0; k < 3; ++k)
        {
            // Separate phases at 1, 2 and 3 times p keep the partials harmonic while the pitch
            // moves.
            s.phases[k] = blocks::advancePhase (s.phases[k], static_cast<float> (k + 1) * p * invRate, running);
            partials[k] = blocks::sineRead (sine, s.phases[k]);
        }
        // Must follow the loop: set earlier, some oscillators would miss the first-sample value
        // that the others received.
        running = 1.0f;
        const float tone = 0.6f * (partials[0] + 0.12f * partials[1] + 0.06f * partials[2]);
        // The breath level is applied after both filters, so a new setting acts at once instead of
        // passing through their memory.
        const float noise = s.lowpass.lowpass (s.band.bandpass (n, band.k, band.out),
                                               lowpass.k, lowpass.out) * noiseLevel;
        const float a = winds::adsr (s.gate, amp);
        // The puff raises only the noise. With a = 0.4 and the puff at 1, the noise is scaled by
        // 0.9 and the tone by 0.4, so breath leads the attack; once the puff has died away both
        // are scaled by a alone.
        const float out = outputScale * ((a + 0.5f * puffEnv (s.gate)) * noise + tone * a);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_ney
