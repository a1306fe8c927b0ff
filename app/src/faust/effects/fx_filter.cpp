/*
 * Renders a stereo low-pass whose input can first pass through a saturating drive stage.
 * computeConstants must have run for the current sample rate before render is called. For each
 * sample render moves the three smoothers, derives one pair of filter coefficients and uses it for
 * both channels. Smoothers, saturators and filters keep their values in state from block to block
 * until clearState resets them.
 */
#include "faust/effects/fx_filter.h"

#include "faust/blocks/Rate.h"

#include <cmath>

namespace fg_fx_filter
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxFilter -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "filename", "fx_filter.dsp" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/svf:author", "Oleg Nesterov" },
    { "filters.lib/svf:copyright", "Copyright (C) 2020 Oleg Nesterov <oleg@redhat.com>" },
    { "filters.lib/svf:license", "MIT-style STK-4.3 license" },
    { "filters.lib/version", "1.3.0" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_filter" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "routes.lib/name", "Faust Signal Routing Library" },
    { "routes.lib/version", "1.2.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxFilter::metadataEntries() { return metadataTable; }

void FxFilter::computeConstants()
{
    piOverFs = blocks::pi / fs;
    smoothGain = 44.1f / fs;
}

void FxFilter::clearState() { state = {}; }

void FxFilter::render (int count, float* const* inputs, float* left, float* right)
{
    const float pole = 1.0f - smoothGain;
    const float cutoffTarget = smoothGain * zones[C::cutoff];
    const float resTarget = smoothGain * zones[C::res];
    // Decibels become a linear factor before smoothing, so the glide is linear in gain: 0 dB gives
    // 1 and 24 dB about 15.8.
    const float driveTarget = smoothGain * std::pow (10.0f, zones[C::drive] / 20.0f);
    // Decided from the unsmoothed control once per block; the control's first step, 0.1 dB,
    // already engages the stage.
    const bool driven = zones[C::drive] > 0.05f;

    auto process = [&] (Channel& ch, float x, float drive, float g, float k) {
        // The drive stage runs and keeps its state whether or not it is heard.
        const float stage = ch.drive.saturate (drive * x) / std::sqrt (drive);
        return ch.filter.step (driven ? stage : x, g, k).low;
    };

    const float* inL = inputs[0];
    const float* inR = inputs[1];
    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        // From a clear at 44100 Hz with cutoff 18000, the first value is 18 Hz, so the filter
        // opens gradually from nearly closed.
        s.cutoff = pole * s.cutoff + cutoffTarget;
        s.res = pole * s.res + resTarget;
        s.drive = pole * s.drive + driveTarget;
        const float g = std::tan (piOverFs * blocks::belowNyquist (s.cutoff, fs));
        const float k = 1.0f / s.res;
        left[i] = process (s.left, inL[i], s.drive, g, k);
        right[i] = process (s.right, inR[i], s.drive, g, k);
    }
}
} // namespace fg_fx_filter
