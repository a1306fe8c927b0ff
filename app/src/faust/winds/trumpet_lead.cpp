/*
 * Renders the trumpet voice from a saw bank, a sine table for vibrato and a noise source.
 * classInit and computeConstants have to run before render. Within a sample, the gate counters
 * move first, four envelopes are read from them, the pitch is built from glide, vibrato and scoop,
 * and only then does the saw advance. Saw and breath are summed, then pass a lowpass whose cutoff
 * follows an envelope, then a peak filter. State carries phases, glide position and filter memory
 * across blocks, while the lowpass coefficients are worked out afresh in each block.
 */
#include "faust/winds/trumpet_lead.h"

#include <algorithm>
#include <cmath>

namespace fg_trumpet_lead
{
namespace blocks = mivodaw::faust::blocks;
namespace winds = mivodaw::faust::winds;

namespace
{
// Unlike the other wind tables here, this one carries mono and legato entries. They are fixed
// metadata and separate from the legato control that render reads.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn TrumpetLead -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/asr:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "trumpet_lead.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/iir:author", "Julius O. Smith III" },
    { "filters.lib/iir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/peak_eq:author", "Julius O. Smith III" },
    { "filters.lib/peak_eq:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/peak_eq:license", "MIT-style STK-4.3 license" },
    { "filters.lib/resonbp:author", "Julius O. Smith III" },
    { "filters.lib/resonbp:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/resonbp:license", "MIT-style STK-4.3 license" },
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
    { "legato", "1" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "mono", "1" },
    { "name", "trumpet_lead" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> TrumpetLead::metadataEntries() { return metadataTable; }

// Both tables are needed: the saw bank for the tone and the sine table for the vibrato.
void TrumpetLead::classInit()
{
    blocks::ensureSawBank();
    blocks::ensureSineTable();
}

// The three envelopes, breath band and presence peak designed here use fixed settings, so they
// change only with fs. The amplitude envelope and tone filter depend on controls and are built in
// render. piOverRate must be set before breathBand uses it.
void TrumpetLead::computeConstants()
{
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
    piOverRate = blocks::pi / fs;
    vibratoIncrement = 5.5f / fs;
    toneEnv = blocks::adsrShape (0.008f, 0.12f, 0.75f, 0.15f, fs);
    vibratoEnv = blocks::asrShape (0.35f, 0.1f, fs);
    scoopEnv = blocks::asrShape (0.05f, 0.05f, fs);
    breathBand = blocks::resonBandpass (winds::tangent (3400.0f, piOverRate), winds::damping (1.2), 1.0f);
    presence = winds::peakEq (5.0f, 1250.0f, 700.0f, fs);
}

// Also returns the glide position logPitch to 0, along with phases, filters and gate counters.
void TrumpetLead::clearState() { state = {}; }

// Controls are read once at the top, so a change made during a block is heard from the next one.
// The input channels are not used.
void TrumpetLead::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gain = zones[C::gain];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;

    // glide is in milliseconds, hence the factor 0.001: 35 becomes 0.035 s. With legato off the
    // pole is 0 and the pitch jumps straight to the new note.
    const float pole = zones[C::legato] > 0.5f ? winds::legatoPole (0.001f * zones[C::glide], fs) : 0.0f;
    const float logFreq = std::log (freq);
    const float openDepth = 900.0f + 4600.0f * zones[C::bright];
    // gain acts twice, here on the cutoff and in mixScale on the level, so softer notes are also
    // darker. At gain 0.6 the factor is 0.82.
    const float levelFactor = 0.55f + 0.45f * gain;
    const float vibratoDepth = 0.02f * zones[C::vibrato];
    const auto amp = blocks::adsrShape (zones[C::attack], 0.08f, 0.85f, 0.15f, fs);
    const float mixScale = 0.44f * gain;

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    blocks::MovingBankLevels levels;
    // The cutoff computed below is positive, so -1 cannot match it and the first sample of a block
    // is sure to design the filter. Without this, tone would be used with its default
    // coefficients.
    float lastCutoff = -1.0f;
    blocks::Resonator tone;
    for (int i = 0; i < count; ++i)
    {
        const float n = s.noise.next();
        // Has to precede the four envelope reads, which all take their time from these counters.
        s.gate.step (gate, gateIsOff);
        const float e1 = winds::adsr (s.gate, toneEnv);
        const float e2 = winds::adsr (s.gate, amp);
        const float e3 = winds::asr (s.gate, vibratoEnv);
        const float e4 = winds::asr (s.gate, scoopEnv);

        // One-pole smoothing on the logarithm of the frequency, so a glide covers equal musical
        // intervals in equal proportion. With a pole of 0.5, a jump from 440 to 880 Hz would stand
        // at about 622 Hz after one step, the midpoint of the octave.
        s.logPitch = pole * s.logPitch + (1.0f - pole) * logFreq;
        // Skips the exponential once the glide has arrived. With a pole of 0 that holds from the
        // first sample.
        const float glide = s.logPitch == logFreq ? 1.0f : std::exp (s.logPitch - logFreq);
        s.vibratoPhase = blocks::advancePhase (s.vibratoPhase, vibratoIncrement, running);
        const float v = blocks::sineRead (sine, s.vibratoPhase);
        // The scoop starts 1.5 percent flat: at 440 Hz and e4 = 0 the pitch is 433.4 Hz, reaching
        // 440 when e4 is 1. Vibrato is scaled by the slower e3, so it fades in after the attack.
        const float p = freq * ((1.0f + vibratoDepth * e3 * v) * glide * (0.985f + 0.015f * e4));
        s.phase = blocks::advancePhase (s.phase, p * invRate, running);
        running = 1.0f;

        // The bank level is chosen from the moving pitch p rather than freq, so vibrato and glide
        // are taken into account against nyquist.
        const float toneIn = -blocks::sawNormal * blocks::bankRead (saw, levels.choose (p, nyquist), s.phase) * e2;
        const float breath = s.breath.bandpass (n * 0.012f * e2, breathBand.k, breathBand.out);
        const float x = mixScale * (breath + toneIn);

        // With bright 0.6 and gain 0.6, openDepth is 3660 and the cutoff runs from 533 Hz at e1 =
        // 0 to about 3534 Hz at e1 = 1.
        const float cutoff = blocks::belowNyquist (std::min (16000.0f, (650.0f + e1 * openDepth) * levelFactor), fs);
        // Redesign only when the cutoff moved; while e1 holds steady, the costly tangent is
        // skipped.
        if (cutoff != lastCutoff)
        {
            tone = blocks::resonLowpass (winds::tangent (cutoff, piOverRate), winds::damping (1.15), 1.0f);
            lastCutoff = cutoff;
        }
        // The amplitude envelope was applied before these filters, so they can ring on briefly
        // after e2 has closed.
        const float out = s.presence.process (s.tone.lowpass (x, tone.k, tone.out), presence);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_trumpet_lead
