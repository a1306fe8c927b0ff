/*
 * Renders one saxophone voice, a block at a time, from the control values in zones. Work is split
 * by how often its inputs change: classInit prepares the shared wave tables, computeConstants
 * derives what depends on the sample rate alone, and render derives the rest per block or per
 * sample. Within a sample the gate and envelopes come first, then pitch, oscillators, saturator,
 * tone filter, body bands and the noise parts, since each stage reads the one before. State
 * carries phases, filter memories and smoothed values from one block to the next.
 */
#include "faust/winds/sax_reed.h"

#include <cmath>

namespace fg_sax_reed
{
namespace blocks = mivodaw::faust::blocks;
namespace winds = mivodaw::faust::winds;

namespace
{
// The legato row is a fixed statement about the design. It is separate from the legato control,
// which switches the glide on and off in render.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/sAndH:author", "Romain Michon" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn SaxReed -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/asr:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "sax_reed.dsp" },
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
    { "name", "sax_reed" },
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

// Body resonances: centre at bright 0 and drift 0, and Q.
constexpr float bodyCentre[5] = { 5200.0f, 3200.0f, 2300.0f, 1050.0f, 600.0f };
// Shares its index with bodyCentre and with bandGain in render, so the three must be reordered
// together. Index 3, for example, is the 1050 Hz band with Q 2.8 and gain 1.2.
constexpr double bodyQ[5] = { 3.0, 4.2, 3.4, 2.8, 2.4 };
} // namespace

// The span points at a constexpr table with static storage, so it stays valid for the whole run
// and the caller has nothing to free.
std::span<const mivodaw::faust::MetaEntry> SaxReed::metadataEntries() { return metadataTable; }

// render fetches these three tables at the top of each block and reads them for every sample, so
// they have to exist before the first block.
void SaxReed::classInit()
{
    blocks::ensureSineTable();
    blocks::ensureSawBank();
    blocks::ensureSquareBank();
}

// The exponent counts octaves, so blowing moves the cutoff by a ratio. With bright 0.3 the base is
// 4220 Hz, which is also the result at beta 0. Press 0.8 and beta 0.4 give 2 to the 0.64, or about
// 6580 Hz. At press 0 blowing has no effect.
float SaxReed::toneCutoff (float bright, float press, float beta) noexcept
{
    return (3200.0f + 3400.0f * bright) * std::exp2 (2.0f * (press * beta));
}

// Gain 1 at beta 0, more above it and less below. At level 0.6 before the pressure has risen, beta
// is -0.27, and press 0.8 then gives about 0.72.
float SaxReed::excitationGain (float press, float beta) noexcept { return std::exp2 (2.2f * (press * beta)); }

// Everything here depends on fs and on no control, so it has to run again whenever the rate
// changes. The increments are cycles per sample: 5.4 Hz at 48000 is 0.0001125.
void SaxReed::computeConstants()
{
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
    // The tangent calls below read this, so it must be set before them.
    piOverRate = blocks::pi / fs;
    flutterIncrement = 52.0f / fs;
    vibratoIncrement = 5.4f / fs;
    vibratoEnv = blocks::asrShape (0.3f, 0.1f, fs);
    scoopEnv = blocks::asrShape (0.06f, 0.06f, fs);
    puffEnv = winds::ArShape::of (0.02f, 0.22f, fs);
    clickEnv = winds::ArShape::of (0.0008f, 0.005f, fs);
    dcCoefficients = blocks::onePoleTanCoefficients (winds::tangent (70.0f, piOverRate));
    clickLowpass = winds::butterworthLowpass (winds::tangent (1500.0f, piOverRate));
    rasp = blocks::resonBandpass (winds::tangent (2600.0f, piOverRate), winds::damping (1.5), 1.0f);
}

// Also returns started to 0, which makes the next render treat its first sample as the start of
// the oscillators.
void SaxReed::clearState() { state = {}; }

// Controls are read once, so they hold still for the whole block. The inputs are unused, and the
// same mono signal goes to both outputs.
void SaxReed::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float* saw = blocks::sawBank();
    const float* square = blocks::squareBank();

    const float freq = zones[C::freq];
    const float gain = zones[C::gain];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float bright = zones[C::bright];
    const float drift = zones[C::drift];
    const float growl = zones[C::growl];
    const float press = zones[C::press];
    const float vibrato = zones[C::vibrato];
    const float breathLevel = zones[C::breath];

    const bool legato = zones[C::legato] > 0.5f;
    // Glide is in milliseconds, and the level takes 1.5 times as long as the pitch: 35 gives
    // 0.0525 s against 0.035 s. With legato off both poles are 0, so level and pitch land on their
    // targets in one sample.
    const float levelPole = legato ? winds::legatoPole (0.0015f * zones[C::glide], fs) : 0.0f;
    const float pitchPole = legato ? winds::legatoPole (0.001f * zones[C::glide], fs) : 0.0f;
    const float logFreq = blocks::logPitch (freq);
    // Softer notes build pressure more slowly: the attack time is 0.06 s at gain 1 and 0.1 s at
    // gain 0.6.
    const auto pressureEnv = blocks::asrShape (0.06f + 0.1f * (1.0f - gain), 0.05f, fs);
    const float bodyScale = 0.82f + 0.66f * bright;
    // Below gain 0.6 the breath gets darker. Bright 0.3, gain 0.4 and press 0.8 turn 2450 Hz into
    // about 2215 Hz; from gain 0.6 up the second factor is 1.
    const float breathCentre = (2000.0f + 1500.0f * bright) * (1.0f - 0.6f * std::max (0.0f, 0.6f - gain) * press);
    const auto breathBand = blocks::resonBandpass (winds::tangent (breathCentre, piOverRate), winds::damping (1.8), 1.0f);
    const auto amp = blocks::adsrShape (zones[C::attack], 0.12f, 0.82f, zones[C::release], fs);
    const float growlHalf = 1.0f - 0.5f * growl;
    const float drive = driveFactor (growl);
    const float outputScale = outputFactor (growl);

    State s = state;
    // 0 for the first sample after clearState and 1 from then on, across block borders too.
    float running = s.started != 0 ? 1.0f : 0.0f;
    blocks::MovingBankLevels upperLevels, subLevels, levels;
    // Filter coefficients are not kept in State, so these impossible values force both sets to be
    // computed on the first sample of each block.
    float lastBody = -1.0f, lastTone = -1.0f;
    blocks::Resonator body[5];
    blocks::Resonator tone;
    for (int i = 0; i < count; ++i)
    {
        // One noise value per sample serves the drift, the rasp, the breath and the click. The
        // gate step has to follow at once, because the drift and all the envelopes read its
        // result.
        const float n = s.noise.next();
        const bool rising = s.gate.step (gate, gateIsOff);

        s.level = levelPole * s.level + (1.0f - levelPole) * gain;
        const float pressure = winds::asr (s.gate, pressureEnv);
        const float beta = blowing (s.level, pressure);
        const float soft = std::max (0.0f, 0.6f - s.level);
        const float e = s.drift.step (rising, n);

        s.flutterPhase = blocks::advancePhase (s.flutterPhase, flutterIncrement, running);
        const float flutter = blocks::sineRead (sine, s.flutterPhase);
        s.vibratoPhase = blocks::advancePhase (s.vibratoPhase, vibratoIncrement * (1.0f + 0.07f * drift * e), running);
        const float wave = blocks::sineRead (sine, s.vibratoPhase);

        s.logPitch = pitchPole * s.logPitch + (1.0f - pitchPole) * logFreq;
        // Ratio of the gliding pitch to the target: a slur from 220 to 440 Hz starts near 0.5 and
        // climbs to 1. Once the logs are equal the exponential is skipped, which is also the case
        // throughout with legato off.
        const float glide = s.logPitch == logFreq ? 1.0f : std::exp (s.logPitch - logFreq);
        const float scoop = winds::asr (s.gate, scoopEnv);
        const float depth = winds::asr (s.gate, vibratoEnv);
        // With no drift the note starts at 0.945 of its pitch, about a semitone flat, and rises to
        // 1 with the scoop. Drift changes the starting depth, but its term vanishes at scoop 1, so
        // notes still settle in tune. Depth fades the vibrato in.
        const float m = (1.0f + vibrato * (1.0f + 0.25f * drift * e) * depth * wave)
                        * (0.945f + 0.055f * scoop + 0.01925f * drift * e * (scoop - 1.0f)) * glide;
        const float p = freq * m;

        const float upper = 2.0f * p;
        const float sub = 0.5f * p;
        s.upperPhase = blocks::advancePhase (s.upperPhase, upper * invRate, running);
        s.subPhase = blocks::advancePhase (s.subPhase, sub * invRate, running);
        s.phase = blocks::advancePhase (s.phase, p * invRate, running);
        // Cleared to 1 only after all five phases have advanced, so they share the same first
        // sample.
        running = 1.0f;
        const float o2 = blocks::sawNormal * blocks::bankRead (saw, upperLevels.choose (upper, nyquist), s.upperPhase);
        const float q = blocks::squareNormal * blocks::bankRead (square, subLevels.choose (sub, nyquist), s.subPhase);
        const float o1 = blocks::sawNormal * blocks::bankRead (saw, levels.choose (p, nyquist), s.phase);
        const float w1 = blocks::sineRead (sine, s.phase);

        // From level 0.6 up soft is 0, leaving the saw at 1, the square at 0.22 and no sine. At
        // level 0.4 with press 0.8, press times soft is 0.16: the saw drops to 0.68, the square to
        // about 0.185, and the sine enters.
        const float mix = 0.22f * (1.0f - press * soft) * q + (1.0f - 2.0f * press * soft) * o1
                          + blocks::squareNormal * press * soft * w1 + 0.18f * growl * o2;
        const float blow = press * beta;
        const float excitation = mix * (1.0f + 0.28f * growl * flutter) * excitationGain (press, beta);
        // The -2 here and the 0.5 after the 70 Hz highpass combine to a plain sign flip, so they
        // leave the loudness alone.
        const float saturated = -2.0f * s.saturator.saturate (drive * excitation);
        const float y0 = 0.5f * s.dc.highpass (saturated, dcCoefficients);

        const float cutoff = blocks::belowNyquist (toneCutoff (bright, press, beta), fs);
        // The cutoff follows the pressure envelope, so it moves through an attack or release; on a
        // steady note the last coefficients are reused.
        if (cutoff != lastTone)
        {
            tone = winds::butterworthLowpass (winds::tangent (cutoff, piOverRate));
            lastTone = cutoff;
        }
        const float y = s.tone.lowpass (y0, tone.k, tone.out);

        const float d = 1.0f + 0.02f * drift * e;
        // d depends on the held drift value, so the five bands are redesigned when a new note
        // draws a new one, not on every sample.
        if (d != lastBody)
        {
            for (int b = 0; b < 5; ++b)
            {
                const float centre = blocks::belowNyquist (bodyCentre[b] * bodyScale * d, fs);
                body[b] = blocks::resonBandpass (winds::tangent (centre, piOverRate), winds::damping (bodyQ[b]), 1.0f);
            }
            lastBody = d;
        }
        // blow is negative for soft notes; the clamp keeps the top band from turning negative. At
        // blow 0.32 without growl the first two gains are 0.576 and 1.162, and at 0 they are 0 and
        // 0.65.
        const float pushed = std::max (0.0f, blow);
        const float bandGain[5] = { 1.8f * growlHalf * pushed, 0.65f + 0.6f * growl + 1.6f * growlHalf * pushed, 1.05f, 1.2f,
                                    0.7f };
        float bands = 0.0f;
        for (int b = 0; b < 5; ++b)
            bands += bandGain[b] * s.body[b].bandpass (y, body[b].k, body[b].out);
        const float raspOut = s.rasp.bandpass (0.3f * growl * n, rasp.k, rasp.out);
        const float bodyOut = 0.34f * (bands + 0.3f * y) + raspOut;

        const float a = winds::adsr (s.gate, amp);
        const float puff = puffEnv (s.gate);
        const float breath = breathLevel * s.breath.bandpass (n, breathBand.k, breathBand.out);
        // Breath follows the amplitude envelope and grows on soft notes, by 1.608 at press 0.8 and
        // soft 0.2. The puff is added outside that envelope, so a slow attack does not hold it
        // back.
        const float lambda = 0.45f * a * (1.0f + 3.8f * press * soft) + 1.4f * puff;
        // Level squared here, and level once more in the output, make the click fade much faster
        // than the tone as notes get softer.
        const float click = 0.9f * s.click.lowpass (n, clickLowpass.k, clickLowpass.out) * (s.level * s.level) * press
                            * clickEnv (s.gate);

        const float out = outputScale * s.level * (1.5f * a * bodyOut + lambda * breath + click);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    // The loop worked on a local copy, so without this the next block would repeat from the old
    // phases and filter memories.
    state = s;
}
} // namespace fg_sax_reed
