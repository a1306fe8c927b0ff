/*
 * Renders a subtractive bass voice: two saws and a sine are mixed, shaped by an amplitude
 * envelope, low-passed under a second envelope and optionally saturated. classInit prepares the
 * two wave tables and computeConstants the sample-rate factors that render relies on. One gate
 * counter set drives both envelopes, and a noise value held from each rising gate edge sets the
 * note's pitch and level offsets. All running state is worked on in a local copy and written back
 * at the end of the block.
 */
#include "faust/synths/bass_warm.h"

#include "faust/blocks/Oscillators.h"

namespace fg_bass_warm
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/sAndH:author", "Romain Michon" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn BassWarm -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "bass_warm.dsp" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/svf:author", "Oleg Nesterov" },
    { "filters.lib/svf:copyright", "Copyright (C) 2020 Oleg Nesterov <oleg@redhat.com>" },
    { "filters.lib/svf:license", "MIT-style STK-4.3 license" },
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
    { "name", "bass_warm" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "routes.lib/name", "Faust Signal Routing Library" },
    { "routes.lib/version", "1.2.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> BassWarm::metadataEntries() { return metadataTable; }

void BassWarm::classInit()
{
    blocks::ensureSawBank();
    blocks::ensureSineTable();
}

void BassWarm::computeConstants()
{
    attackLength = blocks::samplesOf (0.005f, fs);
    attackStep = 1.0f / attackLength;
    // 0.6 is the drop from the peak of 1 to the filter envelope's 0.4 sustain in render; the 0.25
    // of ampDecay pairs with the 0.75 sustain in the same way.
    filterDecay = 0.6f / blocks::samplesOf (0.15f, fs);
    releaseStep = 1.0f / blocks::samplesOf (0.25f, fs);
    piOverRate = blocks::pi / fs;
    ampDecay = 0.25f / blocks::samplesOf (0.12f, fs);
    nyquist = 0.5f * fs;
    detunedPerHz = 1.006f / fs;
    invRate = 1.0f / fs;
}

void BassWarm::clearState() { state = {}; }

void BassWarm::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float* sine = blocks::sineTable();
    const float drift = zones[C::drift];
    const float drive = zones[C::drive];
    const float freq = zones[C::freq];
    const float gain = zones[C::gain];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float subosc = zones[C::subosc];

    // The res range starts at 0.5, which keeps this finite: damping runs from 2 down to 0.05, and
    // a smaller value means a sharper resonance.
    const float damping = 1.0f / zones[C::res];
    // This is the argument of the tangent at full envelope. With cutoff 500 and gain 0.8 the
    // factor is 0.92, so the filter peaks at 460 Hz, sustains at 0.55 of that (253 Hz) and rests
    // at a quarter (115 Hz).
    const float cutoffScale = piOverRate * zones[C::cutoff] * (0.6f + 0.4f * gain);
    // Louder notes are driven harder: drive 0.2 at gain 0.8 gives 1 + 0.6 * 1.0 = 1.6. The output
    // is divided by the square root of this amount, which offsets part of the added level.
    const float driveAmount = 1.0f + 3.0f * drive * (0.62f + 0.475f * gain);
    const float saturatorIn = 0.456659f * driveAmount;
    const float saturatorOut = 0.5f / std::sqrt (driveAmount);
    const bool driven = drive > 0.005f;
    // The saws give way as the sine rises: subosc 0.25 weighs the sine 0.2 and each saw 0.4375,
    // and subosc 1 gives 0.8 and 0.25.
    const float sineWeight = 0.8f * subosc;
    const float sawWeight = 0.5f * (1.0f - 0.5f * subosc);
    const blocks::AdsrShape filterShape { attackLength, attackStep, filterDecay, 0.4f, releaseStep };
    const blocks::AdsrShape ampShape { attackLength, attackStep, ampDecay, 0.75f, releaseStep };

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    // Everything that depends only on the held random value is recomputed
    // when it changes (at rising edges).
    float pitchFactor = 0.0f, detunedHz = 0.0f, baseHz = 0.0f, levelFactor = 0.0f;
    blocks::BankLevels detunedLevels, baseLevels;
    const auto drawNote = [&] {
        // For a held value of 1 and drift 1 the pitch moves by 1/3000 octave, or 0.4 cents, and
        // the level by 3.5 %. Drift 0 makes both factors exactly 1.
        pitchFactor = std::exp2 (drift * s.held / 3000.0f);
        detunedHz = 1.006f * freq * pitchFactor;
        baseHz = freq * pitchFactor;
        detunedLevels = blocks::chooseBankLevels (detunedHz, nyquist);
        baseLevels = blocks::chooseBankLevels (baseHz, nyquist);
        levelFactor = 1.0f + 0.035f * drift * s.held;
    };
    // A note may continue from an earlier block, so its factors are rebuilt here from the stored
    // held value and the current freq and drift, without waiting for a gate edge.
    drawNote();
    // No cutoff equals -1, so the first sample always computes g. After that the tangent is
    // skipped while the envelope stands still.
    float lastCutoff = -1.0f, g = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // Drawn on every sample, not just at edges, so the value a note gets depends on how many
        // samples have run before it.
        const float noise = s.noise.next();
        // The edge test needs the gate of the previous sample, so it has to come before gate.step
        // takes in the new one.
        if (s.gate.previousGate < gate)
        {
            s.held = noise;
            drawNote();
        }
        s.gate.step (gate, gateIsOff);
        const float cutoff = cutoffScale * (0.25f + 0.75f * blocks::adsr (s.gate, filterShape));
        if (cutoff != lastCutoff)
        {
            g = std::tan (cutoff);
            lastCutoff = cutoff;
        }
        s.detunedPhase = blocks::advancePhase (s.detunedPhase, detunedPerHz * freq * pitchFactor, running);
        s.phase = blocks::advancePhase (s.phase, baseHz * invRate, running);
        running = 1.0f;
        const float s1 = -0.63661975f * blocks::bankRead (saw, detunedLevels, s.detunedPhase);
        const float s2 = -0.63661975f * blocks::bankRead (saw, baseLevels, s.phase);
        // The sine reads the same phase as the undetuned saw, so the two stay locked while the
        // other saw drifts against them.
        const float sn = blocks::sineRead (sine, s.phase);
        const float mix = sineWeight * sn + sawWeight * (s1 + s2);
        // The amplitude envelope acts ahead of the filter, so resonance can ring on after the
        // envelope has closed.
        const float low = s.filter.process (mix * gain * blocks::adsr (s.gate, ampShape), g, damping);
        // The saturator runs whether or not its output is used.
        const float saturated = saturatorOut * s.saturator.process (saturatorIn * low);
        const float y = (driven ? saturated : 0.456659f * low) * levelFactor;
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_bass_warm
