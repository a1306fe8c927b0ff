/*
 * Renders one voice of additive synthesis by summing eight table-read sines and shaping the sum
 * with one envelope. classInit prepares the sine table and computeConstants derives the factors
 * that depend only on the sample rate, so both have to run before render. Controls are read once
 * per render call and hold for the whole block, while oscillator phases and gate counters carry
 * over between calls in state.
 */
#include "faust/synths/additive_harm.h"

#include "faust/blocks/Oscillators.h"

namespace fg_additive_harm
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn AdditiveHarm -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "additive_harm.dsp" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "additive_harm" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> AdditiveHarm::metadataEntries() { return metadataTable; }

void AdditiveHarm::classInit() { blocks::ensureSineTable(); }

void AdditiveHarm::computeConstants()
{
    // The fall from the peak of 1 to the 0.8 sustain is 0.2, spread over 0.3 s. The 0.8 in
    // render's envelope shape must change together with this 0.2.
    decaySlope = 0.2f / blocks::samplesOf (0.3f, fs);
    for (int k = 1; k <= 8; ++k)
        partialPerHz[(size_t) (k - 1)] = static_cast<float> (k) / fs;
}

void AdditiveHarm::clearState() { state = {}; }

void AdditiveHarm::render (int count, float* const*, float* left, float* right)
{
    const float* table = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float odd = zones[C::odd];

    // Partial weights 1/k^q, q = 2 - 1.3 bright; w[0] is the fundamental's 1.
    const float exponent = 2.0f - 1.3f * zones[C::bright];
    // At bright 0.5 the exponent is 1.35, so the second partial weighs 2^-1.35, about 0.39; bright
    // 0 gives it 0.25 and bright 1 about 0.62.
    std::array<float, 8> weight {};
    weight[0] = 1.0f;
    for (int k = 2; k <= 8; ++k)
        weight[(size_t) (k - 1)] = 1.0f / std::pow (static_cast<float> (k), exponent);
    std::array<float, 8> increment {};
    for (size_t k = 0; k < 8; ++k)
        increment[k] = freq * partialPerHz[k];
    // At odd 0 the even partials count fully and the odd ones by half; at odd 1 the even ones
    // vanish. The fundamental belongs to the odd group, so it never drops below half.
    const float evenBalance = 1.0f - odd;
    const float oddBalance = 0.5f * (1.0f + odd);
    const float attackLength = blocks::samplesOf (zones[C::attack], fs);
    const blocks::AdsrShape amp { attackLength, 1.0f / attackLength, decaySlope, 0.8f,
                                  1.0f / std::max (1.0f, fs * zones[C::release]) };
    const float outputGain = 0.5f * zones[C::gain];

    State s = state;
    // Zero for just the first sample after a clear, then 1 for the rest of the voice's life.
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (gate, gateIsOff);
        std::array<float, 8> partial;
        for (size_t k = 0; k < 8; ++k)
        {
            s.phases[k] = blocks::advancePhase (s.phases[k], increment[k], running);
            partial[k] = blocks::sineRead (table, s.phases[k]);
        }
        running = 1.0f;
        // Index k holds partial k + 1, so the odd indices are the even harmonics.
        const float even = weight[1] * partial[1] + weight[3] * partial[3] + weight[5] * partial[5] + weight[7] * partial[7];
        const float oddSum = partial[0] + weight[2] * partial[2] + weight[4] * partial[4] + weight[6] * partial[6];
        const float env = blocks::adsr (s.gate, amp);
        const float y = env * (evenBalance * even + oddBalance * oddSum) * outputGain;
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_additive_harm
