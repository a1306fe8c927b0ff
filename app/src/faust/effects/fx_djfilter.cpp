/*
 * Renders a stereo sweep filter in which one smoothed knob sets the corners of two state-variable
 * filters in series. computeConstants turns the sample rate into the factors render multiplies by,
 * so it has to run before render and again when fs changes. render recomputes both corners for
 * each sample, and the smoothers and filter memories it carries between blocks live in state,
 * which clearState resets.
 */
#include "faust/effects/fx_djfilter.h"

#include "faust/blocks/Rate.h"

#include <algorithm>
#include <cmath>

namespace fg_fx_djfilter
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "compile_options", "-lang cpp -ct 1 -cn FxDjfilter -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "filename", "fx_djfilter.dsp" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/svf:author", "Oleg Nesterov" },
    { "filters.lib/svf:copyright", "Copyright (C) 2020 Oleg Nesterov <oleg@redhat.com>" },
    { "filters.lib/svf:license", "MIT-style STK-4.3 license" },
    { "filters.lib/version", "1.3.0" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_djfilter" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "routes.lib/name", "Faust Signal Routing Library" },
    { "routes.lib/version", "1.2.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxDjfilter::metadataEntries() { return metadataTable; }

void FxDjfilter::computeConstants()
{
    piOverFs = blocks::pi / fs;
    twentyPiOverFs = 20.0f * blocks::pi / fs;
    // At 44100 Hz this is 0.001, a thousandth of the remaining gap per sample; dividing by fs
    // keeps the time constant near 23 ms at other rates.
    smoothGain = 44.1f / fs;
}

void FxDjfilter::clearState() { state = {}; }

void FxDjfilter::render (int count, float* const* inputs, float* left, float* right)
{
    const float pole = 1.0f - smoothGain;
    const float knobTarget = smoothGain * zones[C::knob];
    const float resTarget = smoothGain * zones[C::res];

    const float* inL = inputs[0];
    const float* inR = inputs[1];
    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        s.res = pole * s.res + resTarget;
        s.knob = pole * s.knob + knobTarget;
        // Knob 0.5 gives 20 * 100^0.5 = 200 Hz here while the low-pass stays at 18000 Hz; knob
        // -0.5 leaves this at 20 Hz and lowers the low-pass to about 1039 Hz.
        const float gHigh = std::tan (twentyPiOverFs * std::pow (100.0f, std::max (s.knob, 0.0f)));
        const float lowHz = 60.0f * std::pow (300.0f, 1.0f + std::min (s.knob, 0.0f));
        const float gLow = std::tan (piOverFs * blocks::belowNyquist (lowHz, fs));
        // The smoothed resonance is zero after a clear, so its update has to come first to keep
        // this division finite.
        const float k = 1.0f / s.res;
        left[i] = s.left.high.step (s.left.low.step (inL[i], gLow, k).low, gHigh, k).high;
        right[i] = s.right.high.step (s.right.low.step (inR[i], gLow, k).low, gHigh, k).high;
    }
}
} // namespace fg_fx_djfilter
