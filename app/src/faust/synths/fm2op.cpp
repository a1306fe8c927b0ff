/*
 * Renders the two-operator voice: a sine modulator, scaled by its own envelope, gives a phase
 * shift in radians for a sine carrier, and a second envelope sets the loudness. classInit readies
 * the sine and carrier tables and computeConstants the rate-dependent steps, both needed before
 * render. One gate counter feeds both envelopes, and phases and counters pass from block to block
 * through state.
 */
#include "faust/synths/fm2op.h"

#include "faust/blocks/Oscillators.h"

namespace fg_fm2op
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Fm2op -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "fm2op.dsp" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fm2op" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Fm2op::metadataEntries() { return metadataTable; }

void Fm2op::classInit()
{
    // The modulator is read from this table through sineRead, while the carrier has its own sine
    // and cosine pair, which render indexes directly.
    blocks::ensureSineTable();
    blocks::ensureCarrierTables();
}

void Fm2op::computeConstants()
{
    releaseStep = 1.0f / blocks::samplesOf (0.3f, fs);
    ampAttack = blocks::samplesOf (0.002f, fs);
    ampAttackStep = 1.0f / ampAttack;
    modAttack = blocks::samplesOf (0.001f, fs);
    modAttackStep = 1.0f / modAttack;
    invRate = 1.0f / fs;
}

void Fm2op::clearState() { state = {}; }

void Fm2op::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float* carrierSine = blocks::carrierSine();
    const float* carrierCosine = blocks::carrierCosine();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float index = zones[C::index];
    const float sustain = zones[C::ampSustain];

    const float modulatorIncrement = zones[C::ratio] * freq * invRate;
    const float carrierIncrement = freq * invRate;
    // The modulation depth decays to 0 and releases with the same slope.
    const float indexStep = 1.0f / std::max (1.0f, zones[C::indexDecay] * fs);
    const blocks::AdsrShape modShape { modAttack, modAttackStep, indexStep, 0.0f, indexStep };
    // The slope covers the distance from 1 down to the sustain. Sustain 0.35 and 0.9 s at 48 kHz
    // give 0.65 / 43200; sustain 1 gives slope 0, and the level holds at its peak.
    const blocks::AdsrShape ampShape { ampAttack, ampAttackStep, (1.0f - sustain) / std::max (1.0f, zones[C::ampDecay] * fs),
                                       sustain, releaseStep };
    const float outputGain = 0.85f * zones[C::gain];

    State s = state;
    // 0 for the first sample after a clear and 1 from then on; it is raised below only after both
    // phases have advanced.
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (gate, gateIsOff);
        s.modulatorPhase = blocks::advancePhase (s.modulatorPhase, modulatorIncrement, running);
        const float shift = index * blocks::adsr (s.gate, modShape) * blocks::sineRead (sine, s.modulatorPhase);
        s.carrierPhase = blocks::advancePhase (s.carrierPhase, carrierIncrement, running);
        running = 1.0f;
        // The carrier is read without interpolation and shifted exactly:
        // sin(2 pi n / 65536 + shift).
        float x = 65536.0f * s.carrierPhase;
        // Written as a negated comparison so that NaN is caught along with negative values;
        // converting NaN to int is undefined.
        if (! (x >= 0.0f))
            x = 0.0f;
        // The upper limit is applied before the conversion, so the value fits an int and the index
        // stays on the last entry. The fraction is dropped: phase 0.1 gives 6553.6 and reads entry
        // 6553.
        const int n = std::min (static_cast<int> (std::min (x, 65535.0f)), 65535);
        // Once the modulation envelope has ended the shift is exactly 0.
        const float v = shift == 0.0f ? carrierSine[n]
                                      : carrierSine[n] * std::cos (shift) + carrierCosine[n] * std::sin (shift);
        // Full envelope at gain 0.6 peaks at 0.85 * 0.6 = 0.51, and a sustain of 0.35 then holds
        // about 0.18.
        const float y = outputGain * blocks::adsr (s.gate, ampShape) * v;
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_fm2op
