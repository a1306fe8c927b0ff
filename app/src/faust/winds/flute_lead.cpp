/*
 * Renders a sine-partial flute with breath noise, one block per call and the same signal on both
 * channels. The pitch passes through a smoother in the log domain and then a delayed vibrato, and
 * the result drives both the three partials and the centre of the breath filter. render relies on
 * the sine table from classInit and the constants from computeConstants. What must survive between
 * blocks, including the smoothed pitch, is kept in state.
 */
#include "faust/winds/flute_lead.h"

#include <cmath>

namespace fg_flute_lead
{
namespace blocks = mivodaw::faust::blocks;
namespace winds = mivodaw::faust::winds;

namespace
{
// The legato entry is a declaration about the design and is separate from the legato control,
// which render reads from zones to switch the glide.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FluteLead -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/asr:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "flute_lead.dsp" },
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
    { "legato", "1" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "flute_lead" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> FluteLead::metadataEntries() { return metadataTable; }

void FluteLead::classInit() { blocks::ensureSineTable(); }

// The vibrato speed is fixed at 5.2 Hz, so its increment can be computed here with the other
// rate-dependent values instead of in each render call.
void FluteLead::computeConstants()
{
    invRate = 1.0f / fs;
    piOverRate = blocks::pi / fs;
    vibratoIncrement = 5.2f / fs;
    vibratoEnv = blocks::asrShape (0.3f, 0.1f, fs);
    breathLowpass = blocks::onePoleTanCoefficients (winds::tangent (5200.0f, piOverRate));
}

void FluteLead::clearState() { state = {}; }

void FluteLead::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float air = zones[C::air];
    const float vibrato = zones[C::vibrato];
    // The glide control is in milliseconds, so 35 becomes 0.035 seconds. A pole of 0 switches the
    // smoother off without a separate path in the loop.
    const float pole = zones[C::legato] > 0.5f ? winds::legatoPole (0.001f * zones[C::glide], fs) : 0.0f;
    // freq must stay above zero for the logarithm to be finite; the control's lower limit is 20.
    const float logFreq = std::log (freq);
    const auto amp = blocks::adsrShape (zones[C::attack], 0.1f, 0.85f, 0.15f, fs);
    const float outputScale = zones[C::gain] * 0.813f;

    // Samples advance this copy, and the assignment after the loop makes the progress permanent.
    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float n = s.noise.next();
        s.gate.step (gate, gateIsOff);
        // With pole 0 this yields logFreq exactly, so logPitch keeps tracking the note while
        // legato is off and a later glide starts from the last pitch. Smoothing the logarithm
        // moves the pitch by ratios, so an octave glides alike in any register.
        s.logPitch = pole * s.logPitch + (1.0f - pole) * logFreq;
        // glide is the ratio of the smoothed pitch to the target. Going from 220 to 440 with a
        // pole of 0.5, the first sample lands midway in log pitch: the difference is -0.3466, the
        // ratio 0.7071 and the pitch 311.1 Hz before vibrato. The equality test avoids the
        // exponential when no glide is in progress.
        const float glide = s.logPitch == logFreq ? 1.0f : std::exp (s.logPitch - logFreq);
        s.vibratoPhase = blocks::advancePhase (s.vibratoPhase, vibratoIncrement, running);
        const float wave = blocks::sineRead (sine, s.vibratoPhase);
        // The depth envelope reads the gate counters, so gate.step has to come first. The vibrato
        // phase itself is not restarted by a note.
        const float depth = winds::asr (s.gate, vibratoEnv);
        const float p = freq * (glide * (1.0f + vibrato * depth * wave));

        float partials[3];
        for (int k = 0; k < 3; ++k)
        {
            // Each partial keeps its own phase and steps at 1, 2 or 3 times p, so all three bend
            // together and stay harmonic.
            s.phases[k] = blocks::advancePhase (s.phases[k], static_cast<float> (k + 1) * p * invRate, running);
            partials[k] = blocks::sineRead (sine, s.phases[k]);
        }
        // Raised only after the vibrato and all three partials have advanced, so every oscillator
        // sees the same value on the first sample after clearState.
        running = 1.0f;
        // The weights bound the sum: with all three sines at 1, tone is 0.8 * 1.23 = 0.984.
        const float tone = 0.8f * (partials[0] + 0.18f * partials[1] + 0.05f * partials[2]);

        // The breath band follows the sounding pitch, vibrato and glide included.
        const auto band = blocks::resonBandpass (winds::tangent (blocks::belowNyquist (5.0f * p, fs), piOverRate),
                                                 winds::damping (1.2), 1.0f);
        const float breath = s.breathLowpass.lowpass (s.breath.bandpass (n * air, band.k, band.out), breathLowpass);

        // One envelope scales tone and breath after filtering, so they swell and fade together.
        const float out = (tone + breath) * outputScale * winds::adsr (s.gate, amp);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_flute_lead
