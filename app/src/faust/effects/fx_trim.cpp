/*
 * Applies one smoothed gain to both channels. computeConstants has to run before render, which
 * converts the level control once per block and then steps the smoother per sample.
 */
#include "faust/effects/fx_trim.h"

#include <cmath>

namespace fg_fx_trim
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxTrim -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "filename", "fx_trim.dsp" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_trim" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxTrim::metadataEntries() { return metadataTable; }

void FxTrim::computeConstants()
{
    // The pole is the complement of this factor, so the scaled target below settles at the
    // intended gain.
    smoothGain = blocks::ParamSmoother::coefficient (fs);
    smoothPole = 1.0f - smoothGain;
}

void FxTrim::clearState() { state = {}; }

void FxTrim::render (int count, float* const* inputs, float* left, float* right)
{
    // A level of 6 gives a factor of about 1.995, and -24 gives about 0.063, before scaling by
    // smoothGain.
    const float target = smoothGain * std::pow (10.0f, zones[C::level] / 20.0f);
    const float* inL = inputs[0];
    const float* inR = inputs[1];

    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        // Step this once per frame: a second step for the right channel would double the smoothing
        // speed and give the channels different gains.
        const float gain = s.gain.step (smoothPole, target);
        left[i] = inL[i] * gain;
        right[i] = inR[i] * gain;
    }
}
} // namespace fg_fx_trim
