/*
 * Splits each channel into three bands, derives one gain per band from both channels together, and
 * sums the scaled bands under a makeup gain. render works out crossovers, poles and slopes once
 * per block, so controls other than makeup change in steps at block starts. computeConstants must
 * have set piOverFs first, since 1 / tan(0) is infinite. Filter memories, followers and the makeup
 * smoother carry over between blocks in state until clearState.
 */
#include "faust/effects/fx_multiband.h"

#include "faust/blocks/Envelopes.h"

#include <algorithm>
#include <cmath>

namespace fg_fx_multiband
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "analyzers.lib/name", "Faust Analyzer Library" },
    { "analyzers.lib/version", "1.2.0" },
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxMultiband -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "filename", "fx_multiband.dsp" },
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
    { "filters.lib/lowpass:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/lowpass:license", "MIT-style STK-4.3 license" },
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
    { "name", "fx_multiband" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};

// A second-order Butterworth pair at one corner: a0 = c^2 + sqrt2 c + 1, the
// recursion divided by a0, low-pass (...)/a0 and high-pass c^2 (...)/a0.
struct Crossover
{
    blocks::SectionCoefficients k;
    blocks::OutputGain low { 1.0f }, high { 1.0f };
};

// c is 1 / tan(pi f / fs). At f = fs / 4, c = 1 and a0 = 3.414, so both output factors are 0.293.
Crossover crossoverAt (float c)
{
    Crossover x;
    x.k = blocks::sectionCoefficients (c, blocks::sqrt2, blocks::SumOrder::squareFirst);
    x.low = blocks::OutputGain::over (x.k.a0);
    x.high = blocks::OutputGain::over (x.k.a0, 1.0f, c * c);
    return x;
}

constexpr auto byDivision = blocks::Norm::byDivision;
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxMultiband::metadataEntries() { return metadataTable; }

void FxMultiband::computeConstants()
{
    piOverFs = blocks::pi / fs;
    smoothGain = blocks::ParamSmoother::coefficient (fs);
    smoothPole = 1.0f - smoothGain;
}

void FxMultiband::clearState() { state = {}; }

void FxMultiband::render (int count, float* const* inputs, float* left, float* right)
{
    // The control ranges keep xlow (at most 500 Hz) under xhigh (at least 800 Hz), which leaves
    // room for the mid band.
    const Crossover high = crossoverAt (1.0f / std::tan (piOverFs * zones[C::xhigh]));
    const Crossover low = crossoverAt (1.0f / std::tan (piOverFs * zones[C::xlow]));
    const float attackPole = blocks::glidePole (0.001f * zones[C::attack], fs);
    const float releasePole = blocks::glidePole (0.001f * zones[C::release], fs);
    // Decibels removed per decibel above the threshold: ratio 1 gives 0, 2 gives 0.5, 8 gives
    // 0.875. A ratio of 0 would divide by zero. The order low, mid, high must match band[] and the
    // followers; the enum is alphabetical instead.
    const float slope[3] = { 1.0f - 1.0f / zones[C::low_ratio], 1.0f - 1.0f / zones[C::mid_ratio],
                             1.0f - 1.0f / zones[C::high_ratio] };
    const float threshold[3] = { zones[C::low_thresh], zones[C::mid_thresh], zones[C::high_thresh] };
    const float makeupTarget = smoothGain * blocks::dbToGain (zones[C::makeup]);
    const float* inL = inputs[0];
    const float* inR = inputs[1];

    // low, mid, high of one input sample.
    auto split = [&] (Bands& b, float x, float* band) {
        // Two equal second-order sections in series make the fourth-order slope; each needs its
        // own Section2 for its own memory.
        band[2] = b.high2.highpass<byDivision> (b.high1.highpass<byDivision> (x, high.k, high.high), high.k, high.high);
        float lowHalf, highHalf;
        // The low and mid bands share this first section at xlow; low2 and mid1 then complete the
        // slope on each side.
        b.split.split<byDivision> (x, low.k, low.low, low.high, lowHalf, highHalf);
        band[0] = b.low2.lowpass<byDivision> (lowHalf, low.k, low.low);
        const float midHigh = b.mid1.highpass<byDivision> (highHalf, low.k, low.high);
        band[1] = b.mid3.lowpass<byDivision> (b.mid2.lowpass<byDivision> (midHigh, high.k, high.low), high.k, high.low);
    };

    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        float bandL[3], bandR[3], gain[3];
        split (s.left, inL[i], bandL);
        split (s.right, inR[i], bandR);
        for (int b = 0; b < 3; ++b)
        {
            // The louder channel drives the detector and both channels take the same gain, so
            // compression does not shift the stereo image.
            const float x = std::max (std::fabs (bandL[b]), std::fabs (bandR[b]));
            // The release pole goes before the attack pole; both are floats, so a swap would
            // compile unnoticed.
            const float env = s.followers[b].process (x, releasePole, attackPole);
            // The offset keeps the logarithm finite on silence: env = 0 reads as about -180 dB,
            // far under the thresholds.
            const float level = blocks::levelDb (env + 1.0e-9f);
            // Level -6, threshold -18 and ratio 4 give 12 * 0.75 = 9 dB of reduction, so -15 dB
            // comes out. Below the threshold the gain is 1.
            gain[b] = blocks::dbToGain (-(std::max (level - threshold[b], 0.0f) * slope[b]));
        }
        const float makeup = s.makeup.step (smoothPole, makeupTarget);
        left[i] = (bandL[0] * gain[0] + bandL[1] * gain[1] + bandL[2] * gain[2]) * makeup;
        right[i] = (bandR[0] * gain[0] + bandR[1] * gain[1] + bandR[2] * gain[2]) * makeup;
    }
}
} // namespace fg_fx_multiband
