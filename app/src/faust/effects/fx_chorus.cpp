/*
 * Thickens a stereo signal by adding one to three delayed copies per channel whose delay times
 * swing with a shared oscillator. One sine and cosine lookup per sample serves all voices, because
 * each voice's phase offset is applied as a rotation with factors prepared in computeConstants.
 * The lookup tables are requested in classInit, which therefore has to precede render. Controls
 * are read once per block, while the phase and delay rings carry over between blocks.
 */
#include "faust/effects/fx_chorus.h"

#include "faust/blocks/Oscillators.h"
#include "faust/blocks/Tables.h"

#include <algorithm>
#include <cmath>

namespace fg_fx_chorus
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxChorus -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "delays.lib/fdelay4:author", "Julius O. Smith III" },
    { "delays.lib/fdelayltv:author", "Julius O. Smith III" },
    { "delays.lib/name", "Faust Delay Library" },
    { "delays.lib/version", "1.1.0" },
    { "filename", "fx_chorus.dsp" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_chorus" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};

// Entries 0 to 2 belong to the left voices and 3 to 5 to the right, so render pairs v with v + 3.
constexpr float offsets[6] = { 0.0f, 2.1f, 4.2f, 3.14f, 5.24f, 7.34f };
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxChorus::metadataEntries() { return metadataTable; }

void FxChorus::classInit() { blocks::ensureCarrierTables(); }

void FxChorus::computeConstants()
{
    invFs = 1.0f / fs;
    for (int v = 0; v < 6; ++v)
    {
        rotationCos[v] = std::cos (offsets[v]);
        rotationSin[v] = std::sin (offsets[v]);
    }
}

void FxChorus::clearState()
{
    state.phase = state.running = 0.0f;
    state.left.clear();
    state.right.clear();
}

void FxChorus::render (int count, float* const* inputs, float* left, float* right)
{
    const float* sine = blocks::carrierSine();
    const float* cosine = blocks::carrierCosine();
    const float increment = zones[C::rate] * invFs;
    // Swing is in seconds: depth 0.5 gives 3.5 ms, so delays run from 14.5 to 21.5 ms.
    const float swing = 0.007f * zones[C::depth];
    const float mix = zones[C::mix];
    const float voices = zones[C::voices];
    // Mix 0.4 gives wet 0.632 and dry 0.775, whose squares sum to 1. Wet is then shared among the
    // voices, 0.211 each for three.
    float wet = std::sqrt (std::min (mix, 1.0f));
    if (voices > 1.0f)
        wet = wet / voices;
    const float dry = mix >= 1.0f ? 0.0f : std::sqrt (1.0f - mix);
    const int active = voices >= 3.0f ? 3 : voices >= 2.0f ? 2 : 1;

    const float* inL = inputs[0];
    const float* inR = inputs[1];
    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        const float xL = inL[i], xR = inR[i];
        s.left.write (xL);
        s.right.write (xR);
        // `running` is set to 1 only after this call, so the call sees 0 just once after a clear.
        s.phase = blocks::advancePhase (s.phase, increment, s.running);
        s.running = 1.0f;
        // Phase 0.25 selects entry 16384; the clamp keeps a phase that reaches 1.0 inside the
        // table.
        const int l = std::clamp (static_cast<int> (65536.0f * s.phase), 0, 65535);
        const float sn = sine[l], cs = cosine[l];

        float sumL = 0.0f, sumR = 0.0f;
        for (int v = 0; v < active; ++v)
        {
            // Uses sin(a + b) = sin a cos b + cos a sin b, so a voice needs no lookup of its own.
            const float dL = 0.018f + swing * (sn * rotationCos[v] + cs * rotationSin[v]);
            const float dR = 0.018f + swing * (sn * rotationCos[v + 3] + cs * rotationSin[v + 3]);
            sumL += blocks::lagrange5<longestTap> (s.left, dL * fs);
            sumR += blocks::lagrange5<longestTap> (s.right, dR * fs);
        }
        // Advance only after every voice has read, so all taps are measured from the sample just
        // written.
        s.left.advance();
        s.right.advance();
        left[i] = sumL * wet + xL * dry;
        right[i] = sumR * wet + xR * dry;
    }
}
} // namespace fg_fx_chorus
