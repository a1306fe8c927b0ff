/*
 * Renders a sine kick whose pitch and level follow envelopes counted from one gate. In each sample
 * the gate counters move first, then the pitch envelope sets the phase step, the ramped velocity
 * scales and drives the sine, and the amplitude envelope passes through the retrigger ramp. The
 * state is carried between blocks, so a hit may begin while the last one still sounds.
 */
#include "faust/drums/kick_808.h"

#include "faust/blocks/Oscillators.h"

#include <cmath>

namespace fg_kick_808
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Kick808 -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "kick_808.dsp" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "kick_808" },
    { "oneshot", "1" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Kick808::metadataEntries() { return metadataTable; }

void Kick808::classInit() { blocks::ensureSineTable(); }

void Kick808::computeConstants()
{
    // Pitch and amplitude envelopes share this attack, so both peak together, about 48 samples
    // after the hit at 48 kHz.
    attack = blocks::samplesOf (0.001f, fs);
    attackStep = 1.0f / attack;
    pitchRelease = 1.0f / blocks::samplesOf (0.07f, fs);
    ampRelease = 1.0f / blocks::samplesOf (0.15f, fs);
    invRate = 1.0f / fs;
    rampStep = blocks::retriggerRampStep (fs);
}

void Kick808::clearState() { state = {}; }

void Kick808::render (int count, float* const*, float* left, float* right)
{
    const float* table = blocks::sineTable();
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float glide = zones[C::glide];
    const float step = zones[C::freq] * invRate;
    const float drive = zones[C::drive];
    // Decay counts samples, 0.9 s being 43200 at 48 kHz, with a floor of one to keep the division
    // finite. The 0.0f is the sustain level.
    const blocks::AdsrShape amp{ attack, attackStep, 1.0f / std::max (1.0f, fs * zones[C::decay]), 0.0f, ampRelease };

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    s.velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        // This must precede the envelopes, which read the counters it moves. The returned edge is
        // needed further down by the retrigger ramp.
        const bool rising = s.gate.step (gate, gateIsOff);
        const float pitch = blocks::ar (s.gate, attack, attackStep, pitchRelease);
        // With freq 55 and glide 3 the pitch peaks at 220 Hz and returns to 55 Hz as the envelope
        // reaches zero.
        s.phase = blocks::advancePhase (s.phase, step * (1.0f + glide * pitch), running);
        running = 1.0f;
        // The velocity sets the level and the drive; both follow its ramp.
        const float gain = s.velocity.next (rampStep);
        // Gain acts twice, outside the tanh as level and inside as drive. At gain 0.9 and drive
        // 1.4 the sine is multiplied by 0.97 * 1.4 = 1.358 before shaping.
        const float y = gain * std::tanh ((0.3f * gain + 0.7f) * drive * blocks::sineRead (table, s.phase));
        const float out = s.retrigger.apply (rising, blocks::adsr (s.gate, amp), rampStep) * y;
        // The velocity ramp is given the finished sample, so this call has to stay after the
        // retrigger stage.
        s.velocity.hear (out);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_kick_808
