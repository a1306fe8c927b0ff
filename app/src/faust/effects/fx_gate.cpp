/*
 * Renders a stereo gate that derives one gain from the louder channel and applies it to both. For
 * each sample the peak follower feeds a level in dB, the shortfall below the threshold becomes an
 * attenuation, and the resulting gain is smoothed before use. computeConstants must run before
 * render, while the follower and the gain smoother persist in state until clearState.
 */
#include "faust/effects/fx_gate.h"

#include "faust/blocks/Envelopes.h"

#include <algorithm>
#include <cmath>

namespace fg_fx_gate
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "analyzers.lib/name", "Faust Analyzer Library" },
    { "analyzers.lib/version", "1.2.0" },
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxGate -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "filename", "fx_gate.dsp" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_gate" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxGate::metadataEntries() { return metadataTable; }

void FxGate::computeConstants()
{
    attackPole = std::exp (-500.0f / fs);
    smoothGain = blocks::ParamSmoother::coefficient (fs);
    smoothPole = 1.0f - smoothGain;
}

void FxGate::clearState() { state = {}; }

void FxGate::render (int count, float* const* inputs, float* left, float* right)
{
    const float releasePole = blocks::glidePole (zones[C::rel], fs);
    const float depth = zones[C::depth];
    const float threshold = zones[C::thresh];
    const float* inL = inputs[0];
    const float* inR = inputs[1];

    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        const float xL = inL[i], xR = inR[i];
        // The release pole goes before the attack pole; both are plain floats, so swapped
        // arguments would still compile.
        const float env = s.follower.process (std::max (std::fabs (xL), std::fabs (xR)), releasePole, attackPole);
        // The small offset keeps the logarithm finite on digital silence.
        const float below = threshold - blocks::levelDb (env + 1.0e-9f);
        // With threshold -45 and depth 24, a level of -50 dB is 5 below and loses 10 dB; at -60 dB
        // the 30 dB asked for is cut to 24. Depth 0 turns the gating off.
        const float attenuation = std::min (below > 0.0f ? 2.0f * below : 0.0f, depth);
        const float gain = s.gain.step (smoothPole, smoothGain * blocks::dbToGain (-attenuation));
        left[i] = gain * xL;
        right[i] = gain * xR;
    }
}
} // namespace fg_fx_gate
