/*
 * Renders the tuba voice by mixing a saw and a sine that share one phase, adding a short noise
 * puff, and filtering the sum. The shared tables and the rate constants must be ready before
 * render runs. For each sample the gate counters are stepped, the envelopes are read from them,
 * and the scooped pitch advances the phase. The mix then goes through a lowpass driven by the
 * filter envelope and a fixed peak filter. Phase, counters, noise and filter memory are kept in
 * state between blocks; cutoff tracking starts over with each block.
 */
#include "faust/winds/tuba.h"

#include <algorithm>
#include <cmath>

namespace fg_tuba
{
namespace blocks = mivodaw::faust::blocks;
namespace winds = mivodaw::faust::winds;

namespace
{
// Descriptive data only; nothing in the rendering code reads it. Keys are in ascending order.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Tuba -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/asr:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "tuba.dsp" },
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
    { "filters.lib/peak_eq:author", "Julius O. Smith III" },
    { "filters.lib/peak_eq:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/peak_eq:license", "MIT-style STK-4.3 license" },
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
    { "interpolators.lib/interpolate_cubic:author", "Stéphane Letz" },
    { "interpolators.lib/interpolate_cubic:licence", "MIT" },
    { "interpolators.lib/name", "Faust Interpolator Library" },
    { "interpolators.lib/version", "1.3.0" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "tuba" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Tuba::metadataEntries() { return metadataTable; }

// Must precede render, which takes pointers to both tables at the start of a block.
void Tuba::classInit()
{
    blocks::ensureSawBank();
    blocks::ensureSineTable();
}

// Rate-dependent values with fixed settings, to be recomputed whenever fs changes. piOverRate
// comes before puffLowpass because its design uses it. The amplitude envelope is not here, since
// its attack is a control.
void Tuba::computeConstants()
{
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
    piOverRate = blocks::pi / fs;
    filterEnv = blocks::adsrShape (0.012f, 0.16f, 0.6f, 0.12f, fs);
    scoopEnv = blocks::asrShape (0.08f, 0.06f, fs);
    puffEnv = winds::ArShape::of (0.002f, 0.05f, fs);
    puffLowpass = winds::butterworthLowpass (winds::tangent (700.0f, piOverRate));
    presence = winds::peakEq (4.0f, 315.0f, 260.0f, fs);
}

// Assigning an empty State silences filter tails and restarts phase, counters and noise in one
// step. The designed filters and envelopes are untouched, so computeConstants need not run again.
void Tuba::clearState() { state = {}; }

// The third parameter is unnamed because the voice takes no audio input. Both outputs receive the
// same samples.
void Tuba::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gain = zones[C::gain];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    // bark sets how far the filter envelope lifts the cutoff, from 200 Hz at 0 to 1700 Hz at 1,
    // before levelFactor scales it.
    const float openDepth = 200.0f + 1500.0f * zones[C::bark];
    // Ties brightness to loudness: gain 0 keeps 60 percent of the cutoff, gain 1 all of it.
    const float levelFactor = 0.6f + 0.4f * gain;
    const float puffLevel = 0.05f * zones[C::breath];
    const auto amp = blocks::adsrShape (zones[C::attack], 0.1f, 0.82f, 0.12f, fs);
    const float mixScale = 0.85f * gain;

    // The loop changes this copy only; state is written back after the last sample.
    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    blocks::MovingBankLevels levels;
    // An impossible cutoff, which forces the first sample of the block to design tone.
    float lastCutoff = -1.0f;
    blocks::Resonator tone;
    for (int i = 0; i < count; ++i)
    {
        const float n = s.noise.next();
        // Envelopes below read these counters, puffEnv included, so this step happens once per
        // sample and ahead of them.
        s.gate.step (gate, gateIsOff);
        const float e1 = winds::adsr (s.gate, filterEnv);
        const float e2 = winds::adsr (s.gate, amp);
        const float e3 = winds::asr (s.gate, scoopEnv);

        // Starts 3 percent flat, about half a semitone: a note at 82 Hz begins near 79.5 Hz and
        // reaches 82 as e3 goes to 1.
        const float p = freq * (0.97f + 0.03f * e3);
        s.phase = blocks::advancePhase (s.phase, p * invRate, running);
        // Set after the phase step, so the first sample following a reset is the only one that
        // sees 0.
        running = 1.0f;
        const float sawOut = blocks::sawNormal * blocks::bankRead (saw, levels.choose (p, nyquist), s.phase);
        // Reading the sine at the saw's phase locks the two together. A separate phase could drift
        // and change the blend from note to note.
        const float sineOut = blocks::sineRead (sine, s.phase);
        // The saw is scaled by e2 twice and the sine once. At e2 = 1 the weights are 0.48 and
        // 0.52; at 0.5 they are 0.12 and 0.26, so the saw fades faster and the tone mellows.
        const float toneIn = e2 * (0.48f * e2 * sawOut + 0.52f * sineOut);
        // The envelope shapes the noise before the lowpass, which rounds off the puff's edges.
        const float puff = s.puff.lowpass (n * puffLevel * puffEnv (s.gate), puffLowpass.k, puffLowpass.out);
        const float x = mixScale * (toneIn + puff);

        // With bark 0.45 and gain 0.6 the cutoff is 134.4 Hz at e1 = 0 and 869.4 Hz at e1 = 1.
        const float cutoff = std::min (8000.0f, (160.0f + e1 * openDepth) * levelFactor);
        // An exact comparison is enough here: an unchanged envelope value gives the identical
        // float, and the filter design is skipped.
        if (cutoff != lastCutoff)
        {
            tone = blocks::resonLowpass (winds::tangent (cutoff, piOverRate), winds::damping (1.05), 1.0f);
            lastCutoff = cutoff;
        }
        const float out = 0.961f * s.presence.process (s.tone.lowpass (x, tone.k, tone.out), presence);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    // Stores phase, counters and filter memory so the next block continues without a break.
    state = s;
}
} // namespace fg_tuba
