/*
 * Modulates the level of both channels from one table oscillator, with the right channel's wave
 * shifted in phase. classInit prepares the tables that render reads, and computeConstants must set
 * the rate-dependent factors first. Each sample advances the phase, turns the wave into a target
 * gain per channel and smooths that gain before applying it.
 */
#include "faust/effects/fx_tremolo.h"

#include "faust/blocks/Oscillators.h"
#include "faust/blocks/Tables.h"

#include <algorithm>
#include <cmath>

namespace fg_fx_tremolo
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxTremolo -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "filename", "fx_tremolo.dsp" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_tremolo" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxTremolo::metadataEntries() { return metadataTable; }

void FxTremolo::classInit() { blocks::ensureCarrierTables(); }

void FxTremolo::computeConstants()
{
    smoothPole = std::exp (-1000.0f / fs);
    invFs = 1.0f / fs;
}

void FxTremolo::clearState() { state = {}; }

void FxTremolo::render (int count, float* const* inputs, float* left, float* right)
{
    const float* sine = blocks::carrierSine();
    const float* cosine = blocks::carrierCosine();
    const float increment = zones[C::rate] * invFs;
    const float depth = zones[C::depth];
    const float shape = zones[C::shape];
    const float sineShare = (1.0f - shape) * 0.5f;
    const float spread = 3.14f * zones[C::spread];
    // Uses sin (p + spread) = sin p * cs + cos p * sn, so one phase and one table index serve both
    // channels.
    const float cs = std::cos (spread), sn = std::sin (spread);
    const float* inL = inputs[0];
    const float* inR = inputs[1];

    auto targetOf = [&] (float w) {
        const float e = w + 1.0f;
        // At shape 0.25 and depth 0.5, w = 1 gives mod 1 and gain 1, while w = -1 gives mod 0 and
        // gain 0.5.
        const float mod = (e * 0.5f > 0.5f ? shape : 0.0f) + sineShare * e;
        return 1.0f - (1.0f - mod) * depth;
    };

    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        s.phase = blocks::advancePhase (s.phase, increment, s.running);
        s.running = 1.0f;
        // The clamp keeps a phase that reaches 1 from indexing entry 65536.
        const int l = std::clamp (static_cast<int> (65536.0f * s.phase), 0, 65535);
        const float wL = sine[l];
        const float wR = sine[l] * cs + cosine[l] * sn;
        // The gains start at zero after a clear, so the output fades in.
        s.gainL = smoothPole * s.gainL + (1.0f - smoothPole) * targetOf (wL);
        s.gainR = smoothPole * s.gainR + (1.0f - smoothPole) * targetOf (wR);
        left[i] = inL[i] * s.gainL;
        right[i] = inR[i] * s.gainR;
    }
}
} // namespace fg_fx_tremolo
