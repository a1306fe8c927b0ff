/*
 * Renders a gliding sine with vibrato, a pitch drop at note start and a blended square, written
 * alike to both channels. Per sample, the gate counters feed two envelopes, one for pitch and one
 * for level, and the modulated frequency advances a phase that both waveforms share. classInit
 * prepares the sine table and computeConstants the rate-dependent steps; render needs both.
 */
#include "faust/synths/sine_siren.h"

#include "faust/blocks/Oscillators.h"

namespace fg_sine_siren
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn SineSiren -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "sine_siren.dsp" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "sine_siren" },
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

std::span<const mivodaw::faust::MetaEntry> SineSiren::metadataEntries() { return metadataTable; }

void SineSiren::classInit() { blocks::ensureSineTable(); }

void SineSiren::computeConstants()
{
    releaseStep = 1.0f / blocks::samplesOf (0.06f, fs);
    attackLength = blocks::samplesOf (0.002f, fs);
    attackStep = 1.0f / attackLength;
    // Falls by 0.15 over 50 ms, from the peak of 1 to the 0.85 sustain set in render.
    decaySlope = 0.15f / blocks::samplesOf (0.05f, fs);
    invRate = 1.0f / fs;
    dropAttack = blocks::samplesOf (0.001f, fs);
    dropAttackStep = 1.0f / dropAttack;
}

void SineSiren::clearState() { state = {}; }

void SineSiren::render (int count, float* const*, float* left, float* right)
{
    const float* table = blocks::sineTable();
    const float bite = zones[C::bite];
    const float drop = zones[C::drop];
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float vibrato = zones[C::vibrato];

    const float pole = blocks::glidePole (zones[C::glide], fs);
    // Weighting the target by 1 - pole makes the smoother settle exactly on freq. With a pole of
    // 0.9, a move from 220 to 440 Hz gives 242 Hz after one sample. A pole of 0 jumps straight to
    // the target.
    const float glideInput = (1.0f - pole) * freq;
    const float vibratoIncrement = zones[C::vibrate] * invRate;
    const float dropRelease = 1.0f / std::max (1.0f, fs * zones[C::droptime]);
    const float sineWeight = 1.0f - bite;
    // The square is read as plus or minus 0.5, so doubling its weight restores full height. A bite
    // of 0.12 mixes 0.88 of sine with 0.12 of square, and the sum never exceeds 1.
    const float squareWeight = 2.0f * bite;
    const float outputGain = 0.86f * zones[C::gain];
    const blocks::AdsrShape amp { attackLength, attackStep, decaySlope, 0.85f, releaseStep };

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (gate, gateIsOff);
        s.glided = pole * s.glided + glideInput;
        s.vibratoPhase = blocks::advancePhase (s.vibratoPhase, vibratoIncrement, running);
        const float lfo = blocks::sineRead (table, s.vibratoPhase);
        const float dropEnv = blocks::ar (s.gate, dropAttack, dropAttackStep, dropRelease);
        // Vibrato and drop are ratios, so they sound the same musical distance at any pitch. At
        // the peak of a 0.35 drop, a 220 Hz note runs at 297 Hz.
        const float increment = (1.0f + vibrato * lfo) * (1.0f + drop * dropEnv) * s.glided * invRate;
        s.phase = blocks::advancePhase (s.phase, increment, running);
        // Only the very first sample after clearState passes 0 to the phase updates above; both
        // oscillators must see it before it changes.
        running = 1.0f;
        const float sine = blocks::sineRead (table, s.phase);
        const float square = s.phase < 0.5f ? 0.5f : -0.5f;
        const float tone = sineWeight * sine + squareWeight * square;
        const float y = blocks::adsr (s.gate, amp) * tone * outputGain;
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_sine_siren
