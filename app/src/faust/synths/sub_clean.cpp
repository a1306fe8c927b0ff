/*
 * Renders a sine bass with an octave partial and a layer of saturated upper harmonics, each note
 * slightly detuned by a held noise value. The clean oscillator sum splits in two: one path goes
 * straight to the output, the other through tanh, a DC blocker and a high-pass before joining it
 * again. Envelope and velocity then scale the mix ahead of a final tanh. render depends on the
 * sine table from classInit and the coefficients from computeConstants.
 */
#include "faust/synths/sub_clean.h"

#include "faust/blocks/Oscillators.h"

namespace fg_sub_clean
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/sAndH:author", "Romain Michon" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn SubClean -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "sub_clean.dsp" },
    { "filters.lib/dcblocker:author", "Julius O. Smith III" },
    { "filters.lib/dcblocker:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/dcblocker:license", "MIT-style STK-4.3 license" },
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
    { "filters.lib/pole:author", "Julius O. Smith III" },
    { "filters.lib/pole:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/pole:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2:author", "Julius O. Smith III" },
    { "filters.lib/tf2:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2s:author", "Julius O. Smith III" },
    { "filters.lib/tf2s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2s:license", "MIT-style STK-4.3 license" },
    { "filters.lib/version", "1.3.0" },
    { "filters.lib/zero:author", "Julius O. Smith III" },
    { "filters.lib/zero:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/zero:license", "MIT-style STK-4.3 license" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "mono", "1" },
    { "name", "sub_clean" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> SubClean::metadataEntries() { return metadataTable; }

void SubClean::classInit() { blocks::ensureSineTable(); }

void SubClean::computeConstants()
{
    // The corner is fixed at 180 Hz, so the filter is computed once per sample rate instead of in
    // each block. At 48 kHz c is about 84.9.
    const float c = 1.0f / std::tan (180.0f * blocks::pi / fs);
    // A damping of the square root of 2 gives a second-order Butterworth response, flat with no
    // peak at the corner.
    highpass = blocks::sectionCoefficients (c, blocks::sqrt2);
    // The bilinear high-pass numerator carries c squared; folding it, the normalisation and a gain
    // of 1.6 into one factor saves work per sample.
    highpassScale = 1.6f * c * c * highpass.invA0;
    // Twice the normal phase step, for the partial one octave up.
    twoOverRate = 2.0f / fs;
    invRate = 1.0f / fs;
    attackLength = blocks::samplesOf (0.004f, fs);
    attackStep = 1.0f / attackLength;
    rampStep = blocks::retriggerRampStep (fs);
}

void SubClean::clearState() { state = {}; }

void SubClean::render (int count, float* const*, float* left, float* right)
{
    const float* table = blocks::sineTable();
    const float drift = zones[C::drift];
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    // Two separate amounts with similar names: harmonic sets the octave sine, harmonics the
    // saturated layer.
    const float harmonic = zones[C::harmonic];
    const float harmonics = zones[C::harmonics];
    const float releaseStep = 1.0f / std::max (1.0f, fs * zones[C::release]);
    // The 0.2 here and the 0.8 sustain below belong together: the decay has to cover exactly the
    // distance from 1 to the sustain.
    const float decaySlope = 0.2f / std::max (1.0f, fs * zones[C::decay]);
    const blocks::AdsrShape amp { attackLength, attackStep, decaySlope, 0.8f, releaseStep };

    State s = state;
    // The detune factor depends only on the held noise value and "drift":
    // computed here and again at each rising edge.
    float detune = std::exp2 (s.held * drift / 3000.0f);
    float running = s.started != 0 ? 1.0f : 0.0f;
    s.velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        // Advances on every sample, so the value a note catches depends on when it starts.
        const float noise = s.noise.next();
        // Compares against the gate of the previous sample, so this test has to stay ahead of the
        // gate step further down. The gate is constant within a block, which means a new note can
        // only begin on a block's first sample.
        if (s.gate.previousGate < gate)
        {
            // Kept in state so that later blocks rebuild the same detune for the whole note. When
            // held times drift is 30, the factor is about 1.007, or 12 cents sharp.
            s.held = noise;
            detune = std::exp2 (s.held * drift / 3000.0f);
        }
        const float f = freq * detune;
        // Both phases use the same f, so the octave partial follows the detune and stays locked to
        // the fundamental.
        s.harmonicPhase = blocks::advancePhase (s.harmonicPhase, f * twoOverRate, running);
        s.phase = blocks::advancePhase (s.phase, f * invRate, running);
        running = 1.0f;
        const float osc = blocks::sineRead (table, s.phase) + harmonic * blocks::sineRead (table, s.harmonicPhase);
        // The 0.8 offset makes the curve lopsided, which adds even harmonics. It also adds a
        // constant level: an input of 0 comes out near 0.66, which is why the DC blocker follows.
        const float saturated = std::tanh (4.0f * osc + 0.8f);
        const float blocked = s.dc.process (saturated);
        // Takes out most of the low fundamental, so the layer adds brightness while the bass
        // itself comes from the clean path.
        const float hp = s.hp.highpass (blocked, highpass, highpassScale);
        const bool rising = s.gate.step (gate, gateIsOff);
        // Needs the rising flag and the counters from the step just above. The envelope comes
        // after the filters, which therefore keep running through silence and are already settled
        // when a note starts.
        const float env = s.ramp.apply (rising, blocks::adsr (s.gate, amp), rampStep);
        const float gain = s.velocity.next (rampStep);
        // Gain enters twice on the harmonic path, so softer notes are also duller: at 0.5 the
        // clean part is halved but the harmonics drop to a quarter. The outer tanh then bounds the
        // sum to between -1 and 1.
        const float y = std::tanh (gain * env * (osc + gain * harmonics * hp));
        s.velocity.hear (y);
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    // Saves phases, filter memories, noise position and the held value together, so the next block
    // continues without a jump.
    state = s;
}
} // namespace fg_sub_clean
