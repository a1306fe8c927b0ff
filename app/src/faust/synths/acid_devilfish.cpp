/*
 * Renders an acid voice from two saws and a square an octave below, all sharing a slowly drifting
 * pitch. Their sum is soft-clipped, filtered by a four-stage ladder, saturated, shaped by the
 * amplitude envelope and highpassed. Notes with a gain above 0.72 also get a wider sweep, more
 * resonance, a hotter ladder input and a longer filter decay. Six controls are smoothed per
 * sample, while freq, gain, gate and fdecay are fixed for the block. classInit() and
 * computeConstants() must both come before render().
 */
#include "faust/synths/acid_devilfish.h"

#include "faust/blocks/Oscillators.h"

namespace fg_acid_devilfish
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
// Ascending by key; the entries carry the authors and licences of the libraries used.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn AcidDevilfish -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "description", "Devil-Fish-grade acid voice: drifting detuned saw pair + sub square into a diode-ladder with velocity-accented squelch and tanh drive" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "acid_devilfish.dsp" },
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
    { "filters.lib/nlf2:author", "Julius O. Smith III" },
    { "filters.lib/nlf2:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/nlf2:license", "MIT-style STK-4.3 license" },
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
    { "misceffects.lib/cubicnl:author", "Julius O. Smith III" },
    { "misceffects.lib/cubicnl:license", "STK-4.3" },
    { "misceffects.lib/name", "Misc Effects Library" },
    { "misceffects.lib/version", "2.4.0" },
    { "name", "acid_devilfish" },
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
    { "vaeffects.lib/diodeLadder:author", "Eric Tarr" },
    { "vaeffects.lib/diodeLadder:license", "MIT-style STK-4.3 license" },
    { "vaeffects.lib/name", "Faust Virtual Analog Filter Effect Library" },
    { "vaeffects.lib/version", "1.2.1" },
};

// The ladder's coefficients depend only on its cutoff and smoothed
// resonance; they are recomputed when either moves.
struct Ladder
{
    // g is the gain of each integrator stage and k the amount of resonance feedback.
    float g = 0, k = 0;
    float t = 1, p = 1, q = 1, b = 1; // the stage denominators
    float gOverT = 0, gOverP = 0, gOverQ = 0;
    float feedbackM9 = 0;             // 0.125 G^3 / (p q b)
    float inputScale = 0;             // (1 + 0.5 G^2/(q b)) / (1 + 0.125 k G^4/(t p q b))
    float m9OverB = 0;                // 0.5 G / b
    float stage3 = 0, stage2 = 0;     // 1 + 0.25 G^2/(p q), 1 + 0.25 G^2/(t p)

    // Each denominator builds on the one before it, so t, p, q and b must be computed in this
    // order. For g = 1 they are 2, 1.875, 1.8667 and 1.7321. With g at 0 or above, none of them
    // falls below 1, so the divisions are well defined.
    void set (float gain, float feedback)
    {
        g = gain;
        k = feedback;
        const float g2 = g * g;
        t = 1.0f + g;
        p = 1.0f + g - g2 / (4.0f * t);
        q = 1.0f + g - g2 / (4.0f * p);
        b = 1.0f + g - g2 / (2.0f * q);
        gOverT = g / t;
        gOverP = g / p;
        gOverQ = g / q;
        feedbackM9 = 0.125f * g2 * g / (p * q * b);
        // The divisor solves the feedback loop for the current sample, which is why the ladder
        // needs no one-sample delay in its feedback path.
        inputScale = (1.0f + 0.5f * g2 / (q * b)) / (1.0f + 0.125f * k * g2 * g2 / (t * p * q * b));
        m9OverB = 0.5f * g / b;
        stage3 = 1.0f + 0.25f * g2 / (p * q);
        stage2 = 1.0f + 0.25f * g2 / (t * p);
    }
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> AcidDevilfish::metadataEntries() { return metadataTable; }

// render() reads all three tables, so each of them has to be built here.
void AcidDevilfish::classInit()
{
    blocks::ensureSawBank();
    blocks::ensureSquareBank();
    blocks::ensureSineTable();
}

void AcidDevilfish::computeConstants()
{
    // Gain and pole add up to 1, so a smoothed control settles on its target. The time constant is
    // 1/44.1 s, about 23 ms, at any sample rate.
    smoothGain = 44.1f / fs;
    smoothPole = 1.0f - 44.1f / fs;
    ampAttack = blocks::samplesOf (0.0012f, fs);
    ampAttackStep = 1.0f / ampAttack;
    // Covers the drop of 0.55 from the peak to the sustain of 0.45 in 0.18 s.
    ampDecay = 0.55f / blocks::samplesOf (0.18f, fs);
    ampRelease = 1.0f / blocks::samplesOf (0.09f, fs);
    filterAttack = blocks::samplesOf (0.0008f, fs);
    filterAttackStep = 1.0f / filterAttack;
    filterRelease = 1.0f / blocks::samplesOf (0.07f, fs);
    twoOverRate = 2.0f / fs;
    twoPiOverRate = 2.0f * blocks::pi / fs;
    // Cosine and sine of the angle the drift clock turns per sample; render() rotates a stored
    // pair by it and so needs no trigonometric call per sample.
    clockCos = std::cos (2.0f * blocks::pi * 3.1f / fs);
    clockSin = std::sin (2.0f * blocks::pi * 3.1f / fs);
    driftIncrement = 0.11f / fs;
    nyquist = 0.5f * fs;
    halfOverRate = 0.5f / fs;
    invRate = 1.0f / fs;
    const float c = 1.0f / std::tan (blocks::pi * 80.0f / fs);
    highpass = blocks::sectionCoefficients (c, blocks::sqrt2);
    // A highpass section scales its input by c squared as well as by invA0, so the product is kept
    // ready for render().
    highpassGain = c * c * highpass.invA0;
}

void AcidDevilfish::clearState() { state = {}; }

void AcidDevilfish::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float* square = blocks::squareBank();
    const float* sine = blocks::sineTable();

    const float freq = zones[C::freq];
    const float gain = zones[C::gain];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;

    // Velocity accent above 0.72.
    const float accent = gain - 0.72f;
    // Each accented formula meets its plain value at a gain of 0.72, so there is no jump there. At
    // gain 1 the accent is 0.28, which gives 3.8 octaves of sweep, a resonance scale of 13.5, a
    // ladder input of 105 and a decay 1.35 times as long.
    const bool accented = accent > 0.0f;
    const float sweepOctaves = accented ? 2.1f + 6.07138f * accent : 2.1f;
    const float resonanceScale = accented ? 9.5f + 14.2856f * accent : 9.5f;
    const float ladderInput = accented ? 100.0f * (0.55f + 1.7857f * accent) : 55.0f;
    const float decayStretch = accented ? 1.0f + 1.24999f * accent : 1.0f;
    const blocks::AdsrShape filterShape { filterAttack, filterAttackStep,
                                          1.0f / std::max (1.0f, fs * zones[C::fdecay] * decayStretch), 0.0f,
                                          filterRelease };
    const blocks::AdsrShape ampShape { ampAttack, ampAttackStep, ampDecay, 0.45f, ampRelease };
    const float velocityCutoff = 0.55f + 0.45f * gain;
    // Gain 0 still leaves a level of 0.055, against 0.25 at gain 1, so gain alone does not silence
    // the voice.
    const float outputLevel = 0.25f * (0.22f + 0.78f * gain);

    // The block works on a local copy, which must be stored back at the end or the voice would not
    // move on.
    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    Ladder ladder;
    // The ladder is local to the block, so its coefficients have to be set on the first sample.
    // The cutoff is never below 90, so -1 cannot match it and forces that.
    float lastCutoff = -1.0f, lastReso = -1.0f;
    for (int i = 0; i < count; ++i)
    {
        s.drive = smoothPole * s.drive + smoothGain * zones[C::drive];
        s.envmod = smoothPole * s.envmod + smoothGain * zones[C::envmod];
        s.cutoff = smoothPole * s.cutoff + smoothGain * zones[C::cutoff];
        s.reso = smoothPole * s.reso + smoothGain * zones[C::reso];
        s.sub = smoothPole * s.sub + smoothGain * zones[C::sub];
        s.detune = smoothPole * s.detune + smoothGain * zones[C::detune];

        // Advances the counters that both envelopes read, so it has to come before either of them.
        s.gate.step (gate, gateIsOff);
        const float filterEnv = blocks::adsr (s.gate, filterShape);
        const float cutoff = std::max (90.0f, std::min (11500.0f,
                                                         s.cutoff * velocityCutoff * std::exp2 (s.envmod * sweepOctaves * filterEnv)));
        if (cutoff != lastCutoff || s.reso != lastReso)
        {
            // The cutoff as a fraction of Nyquist, at most 0.45: at 48 kHz, 11500 Hz would be
            // 0.479 and is held at 0.45.
            const float n = std::min (cutoff * twoOverRate, 0.45f);
            const float g = std::tan (twoPiOverRate * std::pow (10.0f, 3.0f * n + 1.0f));
            const float n2 = n * n, n4 = n2 * n2;
            const float kc = 17.0f - 9.7f * (n4 * n4 * n2);
            // Even with reso at 0, q is 0.72, just above the 0.7071 subtracted below, so the
            // feedback stays slightly positive. With reso 1 and a scale of 13.5, q is 14.22 and
            // the feedback about 9.46.
            const float q = 0.72f + resonanceScale * s.reso;
            ladder.set (g, kc * (q - 0.70710678f) / (25.0f - 0.70710678f));
            lastCutoff = cutoff;
            lastReso = s.reso;
        }

        // Drift clock at 3.1 Hz; at each upward zero crossing the held drift
        // takes the current noise value.
        const float previousSin = s.clockSin;
        // Kept in a local because the cosine update below still needs the old sine.
        const float sinNow = clockCos * s.clockSin + clockSin * s.clockCos;
        // On the first sample after a clear, running is 0 and the added 1 starts the rotation;
        // without it the pair would stay at zero.
        s.clockCos = clockCos * s.clockCos - clockSin * s.clockSin + (1.0f - running);
        s.clockSin = sinNow;
        const float noise = s.noise.next();
        if (sinNow > 0.0f && previousSin <= 0.0f)
            s.heldDrift = noise;

        s.driftPhase = blocks::advancePhase (s.driftPhase, driftIncrement, running);
        const float pitch = 1.0f + 0.0016f * blocks::sineRead (sine, s.driftPhase) + 0.0011f * s.heldDrift;
        const float f1 = freq * pitch;
        // The fixed 0.11 Hz keeps the saws beating even with detune at 0. With f1 at 110 Hz and
        // detune at 1, f2 is 110.68 Hz.
        const float f2 = 0.11f + (1.0f + 0.0052f * s.detune) * f1;
        const float f3 = 0.5f * f1;
        s.phase1 = blocks::advancePhase (s.phase1, f1 * invRate, running);
        s.phase2 = blocks::advancePhase (s.phase2, f2 * invRate, running);
        s.phase3 = blocks::advancePhase (s.phase3, f1 * halfOverRate, running);
        // Set only after the clock, the drift and the three oscillators have used the first-sample
        // value.
        running = 1.0f;
        const float o1 = blocks::bankRead (saw, blocks::chooseBankLevels (f1, nyquist), s.phase1);
        const float o2 = blocks::bankRead (saw, blocks::chooseBankLevels (f2, nyquist), s.phase2);
        const float o3 = blocks::bankRead (square, blocks::chooseBankLevels (f3, nyquist), s.phase3);
        const float x = ladderInput * (o1 * 0.31830987f + o2 * 0.21645072f + o3 * 0.5092958f * s.sub);

        // Input soft clipper.
        const float u = std::min (1.0f, std::max (-1.0f, -x));
        // The cubic gives 0.6875 for 0.5 and exactly 1 for 1, where its slope is zero, so it meets
        // the limit without a corner.
        const float e = 1.5f * (u - u * u * u / 3.0f);

        // Diode ladder: zero-delay feedback over four trapezoidal stages.
        const float m3 = s.s2 + 0.5f * ladder.g * s.s1 / ladder.t;
        const float m4 = m3 * ladder.gOverP;
        const float m7 = s.s3 + 0.5f * m4;
        const float m8 = m7 * ladder.gOverQ;
        const float m9 = s.s4 + m8;
        // Estimates the ladder's output from the stored states alone; the part caused by the new
        // input is handled by inputScale.
        const float feedback = s.s1 + 0.5f * m4 + 0.5f * m8 + ladder.feedbackM9 * m9;
        // Signal enters at stage 4 and leaves at stage 1. Each r is half the change of its stage's
        // state and needs the r computed just before it, so the four lines cannot be reordered.
        const float r4 = ((e - ladder.k * feedback / ladder.t) * ladder.inputScale + (ladder.m9OverB * m9 + m7) / ladder.q - s.s4)
                         * ladder.gOverT;
        const float r3 = (0.5f * (ladder.stage3 * (s.s4 + r4) + (0.5f * m8 + m3) / ladder.p) - s.s3) * ladder.gOverT;
        const float r2 = (0.5f * (ladder.stage2 * (s.s3 + r3) + (0.5f * m4 + s.s1) / ladder.t) - s.s2) * ladder.gOverT;
        const float r1 = (0.5f * (s.s2 + r2) - s.s1) * ladder.gOverT;
        const float ladderOut = r1 + s.s1;
        // The trapezoidal update adds twice r, while the stage's output is r plus the old state.
        // The states may change only now, because all the lines above read their old values.
        s.s4 += 2.0f * r4;
        s.s3 += 2.0f * r3;
        s.s2 += 2.0f * r2;
        s.s1 += 2.0f * r1;

        const float saturated = s.saturator.process (s.drive * ladderOut);
        // The envelope comes after the saturator, so a fading note keeps its amount of drive.
        // Dividing by the root of drive evens out the level: a drive of 4 halves it. The floor of
        // 0.4 caps the boost at about 1.58 and rules out a division by zero.
        const float w = saturated * blocks::adsr (s.gate, ampShape) * outputLevel / std::sqrt (std::max (s.drive, 0.4f));
        const float y = s.hp.highpass (w, highpass, highpassGain);
        left[i] = y;
        right[i] = y;
    }
    // Tells the next block that the phases are already running, so they are not started afresh.
    s.started = 1;
    state = s;
}
} // namespace fg_acid_devilfish
