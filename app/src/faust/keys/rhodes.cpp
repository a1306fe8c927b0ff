/*
 * Builds an electric piano tone by frequency modulation: a sine at twice the note swings the
 * frequency of a sine at the note, with a depth that follows its own short envelope.
 * computeConstants supplies the rate-dependent steps, and render completes the envelopes from the
 * controls once per block. Each sample depends on the gate, then the modulator, then the carrier,
 * then the level, in that order. State is copied in and stored back around the loop, so a note
 * carries on across blocks.
 */
#include "faust/keys/rhodes.h"

#include "faust/blocks/Oscillators.h"

namespace fg_rhodes
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Rhodes -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "rhodes.dsp" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "rhodes" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
static_assert (mivodaw::faust::keysAscending (metadataTable));
} // namespace

std::span<const mivodaw::faust::MetaEntry> Rhodes::metadataEntries() { return metadataTable; }

void Rhodes::classInit() { blocks::ensureSineTable(); }

void Rhodes::computeConstants()
{
    invRate = 1.0f / fs;
    // A modulator at twice the note puts the sidebands on odd multiples of it, so the tone stays
    // harmonic.
    twiceInvRate = 2.0f / fs;
    ampAttack = blocks::samplesOf (0.005f, fs);
    ampAttackStep = 1.0f / ampAttack;
    ampReleaseStep = 1.0f / blocks::samplesOf (0.4f, fs);
    barkAttack = blocks::samplesOf (0.001f, fs);
    barkAttackStep = 1.0f / barkAttack;
    rampStep = blocks::retriggerRampStep (fs);
}

void Rhodes::clearState() { state = {}; }

void Rhodes::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float sustain = zones[C::sustain];

    // The carrier's increment is only a base value here; the loop bends it on each sample.
    const float modulatorIncrement = freq * twiceInvRate;
    const float carrierIncrement = freq * invRate;
    // The carrier's frequency swings by +-2 bell freq at full depth.
    const float depth = 2.0f * zones[C::bell];
    const float barkReleaseStep = 1.0f / blocks::samplesOf (zones[C::bark], fs);
    // Dividing the distance 1 - sustain by the decay length keeps the decay time the same at any
    // sustain level. A sustain of 1 gives a step of 0, so the level holds at its peak.
    const blocks::AdsrShape ampShape { ampAttack, ampAttackStep, (1.0f - sustain) / blocks::samplesOf (zones[C::decay], fs),
                                       sustain, ampReleaseStep };

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    s.velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        // rising is handed to the level ramp below, so this call must come first.
        const bool rising = s.gate.step (gate, gateIsOff);
        s.modulatorPhase = blocks::advancePhase (s.modulatorPhase, modulatorIncrement, running);
        const float m = blocks::sineRead (sine, s.modulatorPhase);
        const float bark = blocks::ar (s.gate, barkAttack, barkAttackStep, barkReleaseStep);
        // Uses this sample's m, so the modulator has to advance first. With bell at 0.75 and bark
        // at 1 the factor runs from -0.5 to 2.5, so the phase can also step backwards.
        s.carrierPhase = blocks::advancePhase (s.carrierPhase, carrierIncrement * (1.0f + depth * bark * m), running);
        running = 1.0f;
        const float c = blocks::sineRead (sine, s.carrierPhase);
        // Gain enters after the modulation, so it changes loudness but not the brightness of the
        // tone.
        const float y = 0.913f * s.velocity.next (rampStep) * s.ramp.apply (rising, blocks::adsr (s.gate, ampShape), rampStep) * c;
        // Gets the finished sample, level and velocity included, so it has to follow the line
        // above.
        s.velocity.hear (y);
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_rhodes
