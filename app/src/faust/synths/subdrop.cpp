/*
 * Runs one phase accumulator whose speed follows a pitch envelope, reads it through a sine table,
 * saturates it and scales it by a second, slower envelope. Both envelopes read the same gate
 * counters, so they start together on a rising gate. The rate-dependent numbers come from
 * computeConstants, which has to run before render. What the voice remembers between calls lives
 * in state: render works on a copy and stores it back at the end.
 */
#include "faust/synths/subdrop.h"

#include "faust/blocks/Oscillators.h"

namespace fg_subdrop
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Subdrop -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "subdrop.dsp" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "subdrop" },
    { "oneshot", "1" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Subdrop::metadataEntries() { return metadataTable; }

void Subdrop::classInit() { blocks::ensureSineTable(); }

void Subdrop::computeConstants()
{
    ampAttack = blocks::samplesOf (0.002f, fs);
    ampAttackStep = 1.0f / ampAttack;
    // Samples of release per second of fall. At 48000 Hz and a fall of 0.8 the level takes 105600
    // * 0.8 = 84480 samples to die away, against 38400 for the pitch.
    ampReleaseRate = 2.2f * fs;
    pitchAttack = blocks::samplesOf (0.001f, fs);
    pitchAttackStep = 1.0f / pitchAttack;
    invRate = 1.0f / fs;
    rampStep = blocks::retriggerRampStep (fs);
}

void Subdrop::clearState() { state = {}; }

void Subdrop::render (int count, float* const*, float* left, float* right)
{
    const float* table = blocks::sineTable();
    const float depth = zones[C::depth];
    const float fall = zones[C::fall];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float ratio = zones[C::ratio];
    const float pitchRelease = 1.0f / std::max (1.0f, fs * fall);
    const float ampRelease = 1.0f / std::max (1.0f, ampReleaseRate * fall);
    const float baseIncrement = zones[C::freq] * invRate;

    State s = state;
    // Zero for the first sample after a clear, so the phase starts where it was reset and not one
    // increment further on.
    float running = s.started != 0 ? 1.0f : 0.0f;
    s.velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        const bool rising = s.gate.step (gate, gateIsOff);
        const float pitchEnv = blocks::ar (s.gate, pitchAttack, pitchAttackStep, pitchRelease);
        // The envelope blends from ratio to 1: with freq 55 and ratio 0.45 the pitch is 24.75 Hz
        // at envelope 0 and 55 Hz at 1.
        s.phase = blocks::advancePhase (s.phase, (ratio + (1.0f - ratio) * pitchEnv) * baseIncrement, running);
        running = 1.0f;
        const float v = std::tanh (depth * blocks::sineRead (table, s.phase));
        const float y = 0.85f * s.velocity.next (rampStep) * v
                        * s.ramp.apply (rising, blocks::ar (s.gate, ampAttack, ampAttackStep, ampRelease), rampStep);
        // Comes last because the velocity ramp is told the finished sample.
        s.velocity.hear (y);
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_subdrop
