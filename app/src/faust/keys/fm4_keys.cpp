/*
 * Renders one FM voice, sample by sample, into two identical channels from control values read
 * once per call. classInit and computeConstants supply the sine table and the rate-dependent
 * values that render uses, so both come first, and the second has to run again when fs changes. In
 * each sample the gate counters step first, then the envelopes, then the operators from modulator
 * to carrier. Phases, envelopes and ramps are kept in state, so a note continues across calls.
 */
#include "faust/keys/fm4_keys.h"

#include "faust/blocks/Oscillators.h"

#include <algorithm>

namespace fg_fm4_keys
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Fm4Keys -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/are:author", "Julius O. Smith III, revised by Stephane Letz" },
    { "envelopes.lib/are:licence", "STK-4.3" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "fm4_keys.dsp" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fm4_keys" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
static_assert (mivodaw::faust::keysAscending (metadataTable));

// 0.001 / ln(1000): the time constant of a one-pole that covers 60 dB in 1 ms,
// and its multiple per second.
constexpr float riseTau = 0.0001447178f;
constexpr float fallTauPerSecond = 0.1447178f;
} // namespace

std::span<const mivodaw::faust::MetaEntry> Fm4Keys::metadataEntries() { return metadataTable; }

void Fm4Keys::classInit() { blocks::ensureSineTable(); }

void Fm4Keys::computeConstants()
{
    invRate = 1.0f / fs;
    pitchLimit = 0.45f * fs;
    // The decay covers 0.3, from 1 down to the held 0.7. At 48 kHz a quarter second is 12000
    // samples, which makes 0.000025 a sample.
    decaySlope = 0.3f / blocks::samplesOf (0.25f, fs);
    attackPole = blocks::glidePole (riseTau, fs, blocks::PoleForm::periodOverTau);
    rampStep = blocks::retriggerRampStep (fs);
}

void Fm4Keys::clearState() { state = {}; }

void Fm4Keys::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float f = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;

    // Operator frequencies; one at or above 0.45 fs keeps only its modulation.
    const float f2 = zones[C::ratio2] * f, f3 = zones[C::ratio3] * f, f4 = zones[C::ratio4] * f;
    // At 48 kHz the limit is 21600 Hz, so a 4000 Hz note with ratio 12 puts operator 4 at 48000 Hz
    // and g4 at 0. Nothing modulates operator 4, so its increment is then 0.
    const float g1 = f < pitchLimit ? 1.0f : 0.0f;
    const float g2 = f2 < pitchLimit ? 1.0f : 0.0f;
    const float g3 = f3 < pitchLimit ? 1.0f : 0.0f;
    const float g4 = f4 < pitchLimit ? 1.0f : 0.0f;
    const float k1 = f * invRate, k2 = f2 * invRate, k3 = f3 * invRate, k4 = f4 * invRate;

    const float keyScale = 900.0f / f;
    // At 1800 Hz keyScale is 0.5, its square 0.25, and an index of 1.4 shrinks to 0.35. The
    // division needs freq above 0; its range begins at 20.
    const float depthScale = zones[C::index] * std::min (1.0f, keyScale * keyScale);

    const float attackLength = blocks::samplesOf (zones[C::attack], fs);
    const blocks::AdsrShape level { attackLength, 1.0f / attackLength, decaySlope, 0.7f,
                                    1.0f / blocks::samplesOf (zones[C::release], fs) };

    // The depth envelope heads for 1 while the gate is above 0, for 0 after.
    const bool open = gate > 0.0f;
    const float depthTarget = open ? 1.0f : 0.0f;
    // The fall depends on a control, so its pole is worked out per call: an index_decay of 0.35
    // gives a time constant of about 0.0507 s.
    const float depthPole = open ? attackPole
                                 : blocks::glidePole (fallTauPerSecond * zones[C::indexDecay], fs,
                                                      blocks::PoleForm::periodOverTau);

    const float algo = zones[C::algo];

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    s.velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        const bool rising = s.gate.step (gate, gateIsOff);
        const float L = s.ramp.apply (rising, blocks::adsr (s.gate, level), rampStep);
        const float E = s.depth.step (depthTarget, depthPole);

        // Operator 4 has no modulator, so both arrangements share its phase. The others are
        // modulated differently in each and need a phase for each.
        s.phase4 = blocks::advancePhase (s.phase4, g4 * k4, running);
        const float M = blocks::sineRead (sine, s.phase4) * E;

        // Paired: 4 into 3, 2 into 1.
        s.phase3a = blocks::advancePhase (s.phase3a, k3 * (g3 + depthScale * M), running);
        s.phase2a = blocks::advancePhase (s.phase2a, g2 * k2, running);
        // The swing is relative to the operator's own pitch. With depthScale 1.4 and E at 1 it is
        // 1.12 times f, so the increment can turn negative.
        s.phase1a = blocks::advancePhase (s.phase1a, k1 * (g1 + 0.8f * depthScale * E * blocks::sineRead (sine, s.phase2a)),
                                          running);
        const float paired = 0.38f * blocks::sineRead (sine, s.phase3a) + 0.62f * blocks::sineRead (sine, s.phase1a);

        // Serial: 4 into 3 into 2 into 1.
        s.phase3b = blocks::advancePhase (s.phase3b, k3 * (g3 + 0.5f * depthScale * M), running);
        s.phase2b = blocks::advancePhase (s.phase2b, k2 * (g2 + depthScale * E * blocks::sineRead (sine, s.phase3b)),
                                          running);
        s.phase1b = blocks::advancePhase (s.phase1b, k1 * (g1 + depthScale * E * blocks::sineRead (sine, s.phase2b)),
                                          running);
        // Set only after the last operator has advanced, so that all seven phases see the same
        // value on the first sample.
        running = 1.0f;
        const float serial = blocks::sineRead (sine, s.phase1b);

        // A linear crossfade: algo 0.35 takes 35 percent of the pairs and 65 percent of the stack.
        const float y = (algo * paired + (1.0f - algo) * serial) * (0.8f * s.velocity.next (rampStep)) * L;
        s.velocity.hear (y);
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_fm4_keys
