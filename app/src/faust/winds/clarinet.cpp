/*
 * Renders a single clarinet note from a square wave, breath noise and a short noise burst at the
 * start. toneCutoff turns pitch, darkness and gain into the lowpass cutoff for a block; the
 * envelopes and the noise and presence filters depend only on the sample rate and come from
 * computeConstants. For each sample render steps the gate, reads the square at a slightly gliding
 * pitch, adds both noises, then runs the mix through the lowpass and the presence filter.
 * classInit and computeConstants must run before render.
 */
#include "faust/winds/clarinet.h"

#include <algorithm>
#include <cmath>

namespace fg_clarinet
{
namespace blocks = mivodaw::faust::blocks;
namespace winds = mivodaw::faust::winds;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Clarinet -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/asr:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "clarinet.dsp" },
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
    { "interpolators.lib/interpolate_cubic:author", "Stéphane Letz" },
    { "interpolators.lib/interpolate_cubic:licence", "MIT" },
    { "interpolators.lib/name", "Faust Interpolator Library" },
    { "interpolators.lib/version", "1.3.0" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "clarinet" },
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

std::span<const mivodaw::faust::MetaEntry> Clarinet::metadataEntries() { return metadataTable; }

void Clarinet::classInit() { blocks::ensureSquareBank(); }

float Clarinet::toneCutoff (float freq, float dark, float gain) noexcept
{
    // Higher notes open the lowpass: 0 up to 250 Hz, 2400 Hz from 750 Hz up.
    const float lift = 2400.0f * std::min (1.0f, std::max (0.0f, 0.002f * (freq - 250.0f)));
    // At freq 500, dark 0.5 and gain 0.8 the lift is 1200 and the sum 900 + 900 + 1200 = 3000,
    // which times 0.92 gives 2760 Hz. With dark from 0 up and gain up to 1 the product stays at or
    // below 5100, so the 9000 limit only acts on values outside those ranges.
    return std::min (9000.0f, (900.0f + 1800.0f * (1.0f - dark) + lift) * (0.6f + 0.4f * gain));
}

// fs must be set first, and piOverRate before the two bandpass designs that use it; presence takes
// fs itself. A new rate needs all of this again.
void Clarinet::computeConstants()
{
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
    piOverRate = blocks::pi / fs;
    amp = blocks::adsrShape (0.035f, 0.06f, 0.9f, 0.12f, fs);
    pitchEnv = blocks::asrShape (0.03f, 0.04f, fs);
    chiffEnv = winds::ArShape::of (0.003f, 0.02f, fs);
    breathBand = blocks::resonBandpass (winds::tangent (2600.0f, piOverRate), winds::damping (1.4), 1.0f);
    chiffBand = blocks::resonBandpass (winds::tangent (1800.0f, piOverRate), winds::damping (2.0), 1.0f);
    presence = winds::peakEq (3.0f, 1500.0f, 900.0f, fs);
}

// Empties the filter memory too, so a ringing tail stops at once rather than fading.
void Clarinet::clearState() { state = {}; }

void Clarinet::render (int count, float* const*, float* left, float* right)
{
    const float* square = blocks::squareBank();
    const float freq = zones[C::freq];
    const float gain = zones[C::gain];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float breathLevel = 0.02f * zones[C::breath];
    // Uses the target pitch, not the gliding one, so one design serves the whole block. Gain acts
    // twice, here on brightness and in mixScale on level, so soft notes are also duller.
    const auto tone = winds::butterworthLowpass (winds::tangent (toneCutoff (freq, zones[C::dark], gain), piOverRate));
    const float mixScale = 0.42f * gain;

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    blocks::MovingBankLevels levels;
    for (int i = 0; i < count; ++i)
    {
        // One noise value feeds both breath and chiff; the two differ by envelope and band.
        const float n = s.noise.next();
        // Must precede the three envelopes, which all read these counters.
        s.gate.step (gate, gateIsOff);
        const float a = blocks::adsr (s.gate, amp);
        // Starts 0.8 % flat: at freq 440 the pitch rises from 436.48 to 440 Hz, and it sinks back
        // after the gate closes.
        const float p = freq * (0.992f + 0.008f * winds::asr (s.gate, pitchEnv));
        s.phase = blocks::advancePhase (s.phase, p * invRate, running);
        running = 1.0f;
        const float q = blocks::squareNormal * blocks::bankRead (square, levels.choose (p, nyquist), s.phase);
        // The envelope multiplies the noise before the bandpass, so the filter smooths its edges
        // and can ring briefly after it.
        const float breath = s.breath.bandpass (breathLevel * n * a, breathBand.k, breathBand.out);
        const float chiff = s.chiff.bandpass (0.04f * n * chiffEnv (s.gate), chiffBand.k, chiffBand.out);
        // The square gets the envelope a here, but the noises don't get it again: breath already
        // carries it and chiff has an envelope of its own.
        const float x = mixScale * (chiff + breath - 0.85f * a * q);
        const float out = s.presence.process (s.tone.lowpass (x, tone.k, tone.out), presence);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    // Phase, noise, gate counters and filter memory carry on from here; without this copy each
    // block would begin where the last one began.
    state = s;
}
} // namespace fg_clarinet
