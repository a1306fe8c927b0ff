/*
 * Widens a stereo signal by splitting it into mid and side and rebuilding it with a processed side
 * signal. The mid also runs through three combs in series to make a decorrelated part, so even a
 * mono input can gain width. Both side parts are high-passed, which leaves the low end mono.
 * classInit must have built the sine table and computeConstants the delays and rates before render
 * runs.
 */
#include "faust/effects/fx_widen.h"

#include "faust/blocks/Oscillators.h"
#include "faust/blocks/Tables.h"

#include <algorithm>
#include <cmath>

namespace fg_fx_widen
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxWiden -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "delays.lib/name", "Faust Delay Library" },
    { "delays.lib/version", "1.1.0" },
    { "filename", "fx_widen.dsp" },
    { "filters.lib/allpass_comb:author", "Julius O. Smith III" },
    { "filters.lib/allpass_comb:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/allpass_comb:license", "MIT-style STK-4.3 license" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/highpass:author", "Julius O. Smith III" },
    { "filters.lib/highpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:author", "Julius O. Smith III" },
    { "filters.lib/iir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/tf2:author", "Julius O. Smith III" },
    { "filters.lib/tf2:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2s:author", "Julius O. Smith III" },
    { "filters.lib/tf2s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2s:license", "MIT-style STK-4.3 license" },
    { "filters.lib/version", "1.3.0" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_widen" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxWiden::metadataEntries() { return metadataTable; }

void FxWiden::classInit() { blocks::ensureSineTable(); }

void FxWiden::computeConstants()
{
    // 5.9, 3.1 and 1.7 ms, truncated; each at least one sample and shorter
    // than its comb's ring (which fs <= 192000 never reaches).
    combDelays[0] = std::clamp (static_cast<int> (0.0059f * fs), 1, 2047);
    // At fs 48000 the three delays come to 283, 148 and 81 samples.
    combDelays[1] = std::clamp (static_cast<int> (0.0031f * fs), 1, 1023);
    combDelays[2] = std::clamp (static_cast<int> (0.0017f * fs), 1, 511);
    piOverFs = blocks::pi / fs;
    invFs = 1.0f / fs;
    // Gives a smoothing time of 1 / 44.1 s, about 23 ms, at any rate; at 44100 the factor is
    // 0.001.
    smoothGain = 44.1f / fs;
}

// Also returns the width to zero, so the output starts as pure mid and opens up to the set width.
void FxWiden::clearState() { state = {}; }

void FxWiden::render (int count, float* const* inputs, float* left, float* right)
{
    constexpr auto byDivision = blocks::Norm::byDivision;
    // The result is squared and divided by below, so the cutoff must be above zero; it must also
    // stay under fs / 2, where the tangent diverges.
    const float t = std::tan (piOverFs * zones[C::mono_below]);
    const auto highpass = blocks::tanSectionCoefficients (t, blocks::sqrt2, blocks::SumOrder::oneFirst);
    const blocks::OutputGain highpassOut (1.0f / (highpass.a0 * (t * t)));
    const float decor = 0.28f * zones[C::decor];
    const float increment = zones[C::rate] * invFs;
    const float widthTarget = smoothGain * zones[C::width];
    const float pole = 1.0f - smoothGain;
    const float* sine = blocks::sineTable();

    const float* inL = inputs[0];
    const float* inR = inputs[1];
    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        // All three combs take the same counter value, which moves on only at the end of the
        // frame.
        const std::uint32_t n = s.counter;
        // The halves make m + side the left input and m - side the right: inputs 1 and 0.5 give
        // 0.75 and 0.25.
        const float m = (inL[i] + inR[i]) * 0.5f;
        const float side = (inL[i] - inR[i]) * 0.5f;
        float d = s.comb1.process (m, 0.55f, combDelays[0], n);
        d = s.comb2.process (d, -0.5f, combDelays[1], n);
        d = s.comb3.process (d, 0.45f, combDelays[2], n);
        // Both high-passes share coefficients but need separate memories, since they filter
        // different signals.
        const float dh = s.decorrelatedHigh.highpass<byDivision> (d, highpass, highpassOut);
        const float sh = s.sideHigh.highpass<byDivision> (side, highpass, highpassOut);
        s.phase = blocks::advancePhase (s.phase, increment, s.running);
        s.running = 1.0f;
        const float o = blocks::sineRead (sine, s.phase);
        // The pole and smoothGain sum to 1, so this settles at the width control's value.
        s.width = pole * s.width + widthTarget;
        // For o between -1 and 1 the side level sways between 0.94 and 1.06; the decorrelated part
        // is not modulated.
        const float x = s.width * ((1.0f + 0.06f * o) * sh + decor * dh);
        // Adding x on one side and subtracting it on the other makes it cancel in a mono sum,
        // which stays at 2 * m whatever the width.
        left[i] = m + x;
        right[i] = m - x;
        s.counter = n + 1;
    }
}
} // namespace fg_fx_widen
