/*
 * Applies drive, derives one gain reduction for both channels from their summed magnitude, and
 * clips the result at the ceiling. computeConstants turns the sample rate into smoothing poles,
 * which render combines with the two controls, read once per block. The drive smoother, level
 * follower and reduction live in state and carry on across blocks until clearState resets them.
 * The constants must match the current rate before render runs.
 */
#include "faust/effects/master_limiter.h"

#include <algorithm>
#include <cmath>

namespace fg_master_limiter
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "analyzers.lib/amp_follower_ar:author", "Jonatan Liljedahl, revised by Romain Michon" },
    { "analyzers.lib/name", "Faust Analyzer Library" },
    { "analyzers.lib/version", "1.2.0" },
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn MasterLimiter -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "compressors.lib/compression_gain_mono:author", "Julius O. Smith III" },
    { "compressors.lib/compression_gain_mono:copyright", "Copyright (C) 2014-2020 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "compressors.lib/compression_gain_mono:license", "MIT-style STK-4.3 license" },
    { "compressors.lib/compressor_stereo:author", "Julius O. Smith III" },
    { "compressors.lib/compressor_stereo:copyright", "Copyright (C) 2014-2020 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "compressors.lib/compressor_stereo:license", "MIT-style STK-4.3 license" },
    { "compressors.lib/limiter_1176_R4_stereo:author", "Julius O. Smith III" },
    { "compressors.lib/limiter_1176_R4_stereo:copyright", "Copyright (C) 2014-2020 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "compressors.lib/limiter_1176_R4_stereo:license", "MIT-style STK-4.3 license" },
    { "compressors.lib/name", "Faust Compressor Effect Library" },
    { "compressors.lib/version", "1.6.0" },
    { "filename", "master_limiter.dsp" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "master_limiter" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/onePoleSwitching:author", "Jonatan Liljedahl, revised by Dario Sanfilippo" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> MasterLimiter::metadataEntries() { return metadataTable; }

void MasterLimiter::computeConstants()
{
    smoothGain = blocks::ParamSmoother::coefficient (fs);
    smoothPole = 1.0f - smoothGain;
    // A pole of exp(-1 / (T fs)) has time constant T, so 1250 gives 0.8 ms, 2 gives 500 ms and
    // 2500 gives 0.4 ms.
    attackPole = std::exp (-1250.0f / fs);
    releasePole = std::exp (-2.0f / fs);
    gainPole = std::exp (-2500.0f / fs);
    // The factor 1 - gainPole gives the smoother unit gain at rest, so a steady 6 dB overshoot
    // settles at 4.5 dB of reduction and 1.5 dB remains.
    gainWeight = 0.75f * (1.0f - gainPole);
}

void MasterLimiter::clearState() { state = {}; }

void MasterLimiter::render (int count, float* const* inputs, float* left, float* right)
{
    const float ceiling = blocks::dbToGain (zones[C::ceiling]);
    const float driveTarget = smoothGain * blocks::dbToGain (zones[C::drive]);
    const float* inL = inputs[0];
    const float* inR = inputs[1];

    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        const float drive = s.drive.step (smoothPole, driveTarget);
        const float a = drive * inL[i];
        const float b = drive * inR[i];
        // Both channels feed one follower so that they share one gain and the stereo balance
        // holds. A level of 0.25 in each sums to 0.5, about -6 dB, right at the threshold.
        const float env = s.follower.process (std::fabs (a) + std::fabs (b), attackPole, releasePole);
        float over = env > blocks::smallestNormal ? 20.0f * std::log10 (env) + 6.0f : 0.0f;
        over = std::max (over, 0.0f);
        // The reduction's own smoothing; the 0.75 weight is the slope of 4:1.
        s.reductionDb = gainPole * s.reductionDb - gainWeight * over;
        const float gain = blocks::dbToGain (s.reductionDb);
        // The ceiling is a linear gain and so positive, which keeps the lower bound below the
        // upper one; -1 dB gives about +-0.891.
        left[i] = std::clamp (a * gain, -ceiling, ceiling);
        right[i] = std::clamp (b * gain, -ceiling, ceiling);
    }
}
} // namespace fg_master_limiter
