/*
 * Adds seven sine partials under one organ envelope, mixes in a short percussion and scales the
 * sum by a sine tremolo, the same on both channels. computeConstants prepares per-rate increments
 * and envelope shapes; render multiplies them by the note and works out the partial weights once
 * per block, as the controls hold still within it. Phases and gate counters persist in state
 * between blocks, so notes do not restart the oscillators; only clearState does.
 */
#include "faust/keys/organ_soul.h"

#include "faust/blocks/Oscillators.h"

#include <algorithm>

namespace fg_organ_soul
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn OrganSoul -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "organ_soul.dsp" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "organ_soul" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
// Keep the keys in byte order when adding one, or the build fails here.
static_assert (mivodaw::faust::keysAscending (metadataTable));
} // namespace

std::span<const mivodaw::faust::MetaEntry> OrganSoul::metadataEntries() { return metadataTable; }

// Needed before the first render, which looks up all partials and the tremolo in this table.
void OrganSoul::classInit() { blocks::ensureSineTable(); }

// Takes the distance from the partial to half the rate, divides it by 2000 Hz and clamps it. At a
// rate of 48000 and a note of 2800, the 8x partial lies at 22400, which is 1600 Hz below the
// limit, so it keeps 0.8. At or above the limit the result is 0, which keeps the partial from
// aliasing.
float OrganSoul::nyquistFade (float multiple, float freq, float rate) noexcept
{
    // The 16' partial is written with the factors halved: (fs - freq) / 4000.
    const float fade = multiple == 0.5f ? (rate - freq) * 0.00025f : (0.5f * rate - multiple * freq) * 0.0005f;
    return std::clamp (fade, 0.0f, 1.0f);
}

void OrganSoul::computeConstants()
{
    invRate = 1.0f / fs;
    // Same order as multiples; render indexes phases, increments and sine values alike.
    for (int k = 0; k < numPartials; ++k)
        increments[k] = multiples[k] / fs;

    const float percussionAttack = blocks::samplesOf (0.002f, fs);
    // The percussion falls to a sustain of 0, so it sounds once per note however long the gate is
    // held.
    percussionShape = { percussionAttack, 1.0f / percussionAttack, 1.0f / blocks::samplesOf (0.35f, fs), 0.0f,
                        1.0f / blocks::samplesOf (0.05f, fs) };
    const float mainAttack = blocks::samplesOf (0.004f, fs);
    // The decay step is scaled by the distance covered: the level drops only 0.05, from 1 to 0.95,
    // over 0.05 s, about 0.05 / 2400 per sample at 48000.
    mainShape = { mainAttack, 1.0f / mainAttack, 0.05f / blocks::samplesOf (0.05f, fs), 0.95f,
                  1.0f / blocks::samplesOf (0.08f, fs) };
}

void OrganSoul::clearState() { state = {}; }

void OrganSoul::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float body = zones[C::body];
    const float sparkle = zones[C::sparkle];
    const float rotary = zones[C::rotary];
    const float gain = zones[C::gain];

    float increment[numPartials];
    for (int k = 0; k < numPartials; ++k)
        increment[k] = freq * increments[k];
    const float w8 = 0.15f * nyquistFade (8.0f, freq, fs);
    // Kept apart because the percussion plays the same partial and must fade with it.
    const float fade4 = nyquistFade (4.0f, freq, fs);
    const float w4 = 0.28f * fade4;
    const float w3 = 0.3f * nyquistFade (3.0f, freq, fs);
    const float w2 = 0.55f * nyquistFade (2.0f, freq, fs);
    const float w15 = 0.45f * nyquistFade (1.5f, freq, fs);
    const float w1 = nyquistFade (1.0f, freq, fs);
    const float w05 = 0.45f * zones[C::sub] * nyquistFade (0.5f, freq, fs);
    const float percussionWeight = zones[C::perc] * fade4;
    const float tremoloIncrement = zones[C::speed] * invRate;

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        float p[numPartials];
        for (int k = 0; k < numPartials; ++k)
        {
            // Partials with a weight of 0 advance too, so their phases are current when a lower
            // note brings them back.
            s.phases[k] = blocks::advancePhase (s.phases[k], increment[k], running);
            p[k] = blocks::sineRead (sine, s.phases[k]);
        }
        s.gate.step (gate, gateIsOff);
        s.tremoloPhase = blocks::advancePhase (s.tremoloPhase, tremoloIncrement, running);
        // Comes after the tremolo phase, which needs the same starting sample as the partials.
        running = 1.0f;
        const float ts = blocks::sineRead (sine, s.tremoloPhase);
        const float percussion = blocks::adsr (s.gate, percussionShape);
        const float main = blocks::adsr (s.gate, mainShape);
        // p: 8, 4, 3, 2, 1.5, 1, 0.5 times the note. 0.3144654 = 1/3.18, the
        // reciprocal of the seven partial weights' sum.
        const float o = percussion * percussionWeight * p[1]
                        + main * 0.3144654f
                              * (w05 * p[6] + body * (w1 * p[5] + w15 * p[4] + w2 * p[3])
                                 + sparkle * (w3 * p[2] + w4 * p[1] + w8 * p[0]));
        // The tremolo scales loudness, not pitch: a rotary of 0.13 swings the factor between 0.87
        // and 1.13.
        const float y = o * gain * (1.0f + rotary * ts);
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_organ_soul
