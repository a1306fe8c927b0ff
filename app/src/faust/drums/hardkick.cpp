/*
 * Drives a falling sine plus a noise burst through tanh, then scales the result by an amplitude
 * envelope. The pitch, burst and level envelopes read the same gate counters, and only the level
 * reacts to the gate's fall. render reads the sine table that classInit fills and the per-sample
 * steps that computeConstants stores, so both have to run before it.
 */
#include "faust/drums/hardkick.h"

#include "faust/blocks/Oscillators.h"

#include <cmath>

namespace fg_hardkick
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Hardkick -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "hardkick.dsp" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "hardkick" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oneshot", "1" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Hardkick::metadataEntries() { return metadataTable; }

void Hardkick::classInit() { blocks::ensureSineTable(); }

void Hardkick::computeConstants()
{
    ampRelease = 1.0f / blocks::samplesOf (0.05f, fs);
    attack = blocks::samplesOf (0.001f, fs);
    attackStep = 1.0f / attack;
    burstAttack = blocks::samplesOf (0.0005f, fs);
    burstAttackStep = 1.0f / burstAttack;
    burstRelease = 1.0f / blocks::samplesOf (0.006f, fs);
    pitchRelease = 1.0f / blocks::samplesOf (0.03f, fs);
    invRate = 1.0f / fs;
}

void Hardkick::clearState() { state = {}; }

void Hardkick::render (int count, float* const*, float* left, float* right)
{
    const float* table = blocks::sineTable();
    const float gate = zones[C::gate];
    // The amplitude envelope has a release stage, so the counters have to be told when the gate is
    // down. The gate is one value per block, so testing it once is enough.
    const bool gateIsOff = gate == 0.0f;
    const float drive = zones[C::drive];
    const float drop = zones[C::drop];
    const float step = zones[C::freq] * invRate;
    // The zero is the sustain level: a gate held past the decay ends in silence. A decay of 0.35 s
    // at 48000 falls by 1 / 16800 per sample.
    const blocks::AdsrShape amp{ attack, attackStep, 1.0f / std::max (1.0f, fs * zones[C::decay]), 0.0f, ampRelease };
    const float outputGain = 0.913f * zones[C::gain];
    // click * nu, with the noise's 2^-31 scale folded in.
    const float noiseFactor = zones[C::click] * 4.656613e-10f;

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (gate, gateIsOff);
        const float pitch = blocks::ar (s.gate, attack, attackStep, pitchRelease);
        // With drop 6 and pitch at its peak of 1, a freq of 50 plays at 350 Hz, then falls back to
        // 50.
        s.phase = blocks::advancePhase (s.phase, step * (1.0f + drop * pitch), running);
        running = 1.0f;
        const float sine = blocks::sineRead (table, s.phase);
        const float burst = blocks::ar (s.gate, burstAttack, burstAttackStep, burstRelease);
        const float noise = noiseFactor * static_cast<float> (s.noise.advance());
        const float y = std::tanh (drive * (sine + burst * noise));
        // The envelope comes after tanh, so the tail gets quieter at the same distortion; applied
        // inside, the drive would flatten the decay.
        const float out = outputGain * blocks::adsr (s.gate, amp) * y;
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_hardkick
