/*
 * Renders a decaying two-operator FM tone and writes the same sample to both channels. Each sample
 * steps the gate counters, derives both envelopes from them, advances the modulator and then the
 * carrier it bends, and scales the result by velocity and level. The sine table and the constants
 * for the current fs have to be in place before render runs. State is copied in at the start of a
 * call and written back at the end, so phases and envelopes carry over.
 */
#include "faust/keys/fmbell.h"

#include "faust/blocks/Oscillators.h"

#include <algorithm>

namespace fg_fmbell
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Fmbell -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "fmbell.dsp" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fmbell" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
static_assert (mivodaw::faust::keysAscending (metadataTable));
} // namespace

std::span<const mivodaw::faust::MetaEntry> Fmbell::metadataEntries() { return metadataTable; }

void Fmbell::classInit() { blocks::ensureSineTable(); }

void Fmbell::computeConstants()
{
    invRate = 1.0f / fs;
    // At 48 kHz this is 96 samples, a step of 1/96; both envelopes share the attack.
    attack = blocks::samplesOf (0.002f, fs);
    attackStep = 1.0f / attack;
    rampStep = blocks::retriggerRampStep (fs);
}

void Fmbell::clearState() { state = {}; }

void Fmbell::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float ratio = zones[C::ratio];

    // High notes get less modulation: (1760/f)^2 above 1760 Hz.
    const float keyScale = 1760.0f / freq;
    // Scaling by ratio makes the peak deviation equal the modulator's own frequency: ratio 3.5 at
    // 440 Hz gives 1540 Hz for both, so the modulation index is 1 at full depth whatever the
    // ratio. At 3520 Hz it falls to a quarter.
    const float index = ratio * std::min (1.0f, keyScale * keyScale);
    const float modulatorIncrement = ratio * freq * invRate;
    const float carrierIncrement = freq * invRate;
    const float brightStep = 1.0f / blocks::samplesOf (zones[C::bright], fs);
    const float decayStep = 1.0f / blocks::samplesOf (zones[C::decay], fs);

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    s.velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        const bool rising = s.gate.step (gate, gateIsOff);
        // Both envelopes read the same counters, so step has to come first. Only the level passes
        // through the retrigger ramp; the depth follows its envelope directly.
        const float depth = blocks::ar (s.gate, attack, attackStep, brightStep);
        const float level = s.ramp.apply (rising, blocks::ar (s.gate, attack, attackStep, decayStep), rampStep);
        s.modulatorPhase = blocks::advancePhase (s.modulatorPhase, modulatorIncrement, running);
        const float m = blocks::sineRead (sine, s.modulatorPhase);
        // The modulator has already advanced, so the carrier uses its value from this same sample.
        // With index 3.5 the factor runs from -2.5 to 4.5, so the carrier's phase can also move
        // backwards.
        s.carrierPhase = blocks::advancePhase (s.carrierPhase, carrierIncrement * (1.0f + depth * index * m), running);
        running = 1.0f;
        const float y = blocks::sineRead (sine, s.carrierPhase) * s.velocity.next (rampStep) * level;
        s.velocity.hear (y);
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_fmbell
