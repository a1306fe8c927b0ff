/*
 * Reduces the level of a stereo pair once it passes a threshold, using one gain for both channels
 * so the image does not shift. Every sample is written to a ring buffer that is read at two
 * points: an earlier-arriving tap for the detector and a fixed one for the output. The detector
 * tap passes through an optional high-pass, a peak/RMS blend and a gain curve in decibels before
 * the gain meets the output tap. Controls are converted once per block, using the rate-dependent
 * values that computeConstants has to set first.
 */
#include "faust/effects/fx_comp.h"

#include "faust/blocks/Envelopes.h"

#include <algorithm>
#include <cmath>

namespace fg_fx_comp
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
// The latency_sec entry has to match the 0.005 s used for outputDelay in computeConstants.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "analyzers.lib/name", "Faust Analyzer Library" },
    { "analyzers.lib/version", "1.2.0" },
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxComp -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "delays.lib/name", "Faust Delay Library" },
    { "delays.lib/version", "1.1.0" },
    { "filename", "fx_comp.dsp" },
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
    { "latency_sec", "0.005" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_comp" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxComp::metadataEntries() { return metadataTable; }

void FxComp::computeConstants()
{
    // The output delay does not depend on the lookahead control, so moving that control leaves the
    // latency unchanged. It has to stay below lineLength; 48 kHz gives 240.
    outputDelay = static_cast<int> (0.005f * fs);
    samplesPerMs = 0.001f * fs;
    rmsPole = std::exp (-33.333332f / fs);
    piOverFs = blocks::pi / fs;
    smoothGain = blocks::ParamSmoother::coefficient (fs);
    // Gain and pole sum to 1. render folds the gain into makeupTarget once per block and hands
    // only the pole and scaled target to the smoother.
    smoothPole = 1.0f - smoothGain;
}

void FxComp::clearState() { state = {}; }

void FxComp::render (int count, float* const* inputs, float* left, float* right)
{
    // The 20 Hz floor keeps tan above zero when the control is at 0, where the reciprocal would
    // otherwise divide by zero.
    const float c = 1.0f / std::tan (piOverFs * std::max (zones[C::schpf], 20.0f));
    const auto highpass = blocks::sectionCoefficients (c, blocks::sqrt2, blocks::SumOrder::squareFirst);
    const auto highpassOut = blocks::OutputGain::over (highpass.a0, 1.0f, c * c);
    // Settings above 10 but under 20 do switch the filter on, at the 20 Hz floor.
    const bool sideChainFiltered = zones[C::schpf] > 10.0f;
    // At 48 kHz a 2 ms lookahead gives 240 - 96 = 144, so the detector sees audio 96 samples
    // before it is output. Zero lookahead makes both taps coincide; the lower clamp stops the
    // delay going negative.
    const int detectorDelay = std::clamp (outputDelay - static_cast<int> (samplesPerMs * zones[C::lookahead]), 0, 65536);
    const float attackPole = blocks::glidePole (0.001f * zones[C::attack], fs);
    const float releasePole = blocks::glidePole (0.001f * zones[C::release], fs);
    const float makeupTarget = smoothGain * blocks::dbToGain (zones[C::makeup]);
    // Decibels removed per decibel over the threshold. Ratio 3 gives 0.667, so 12 dB over loses 8
    // dB and leaves 4; ratio 1 gives 0.
    const float slope = 1.0f - 1.0f / zones[C::ratio];
    const float knee = zones[C::knee];
    const bool hardKnee = knee <= 0.01f;
    const float halfKnee = 0.5f * knee;
    const float rmsShare = zones[C::rms];
    const float threshold = zones[C::thresh];
    const float* inL = inputs[0];
    const float* inR = inputs[1];

    State& s = state;
    constexpr std::uint32_t mask = lineLength - 1;
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t n = s.counter;
        // Write before reading: at full lookahead the detector delay is 0 and the tap is this very
        // slot.
        s.lineL[n & mask] = inL[i];
        s.lineR[n & mask] = inR[i];
        const std::uint32_t detectAt = (n - static_cast<std::uint32_t> (detectorDelay)) & mask;
        const std::uint32_t outAt = (n - static_cast<std::uint32_t> (outputDelay)) & mask;
        const float dL = s.lineL[detectAt], dR = s.lineR[detectAt];
        // Both filters run even when bypassed, which keeps their memory current for when the
        // control switches them in.
        const float hL = s.highpassL.highpass<blocks::Norm::byDivision> (dL, highpass, highpassOut);
        const float hR = s.highpassR.highpass<blocks::Norm::byDivision> (dR, highpass, highpassOut);
        const float x = sideChainFiltered ? std::max (std::fabs (hL), std::fabs (hR))
                                          : std::max (std::fabs (dL), std::fabs (dR));
        s.meanSquare = (1.0f - rmsPole) * (x * x) + rmsPole * s.meanSquare;
        // The release pole goes before the attack pole here, the reverse of the follower call in
        // fx_deess.
        const float peak = s.follower.process (x, releasePole, attackPole);
        // The small offset keeps the level above zero in silence, before it is converted to
        // decibels.
        const float env = (1.0f - rmsShare) * peak + rmsShare * std::sqrt (s.meanSquare) + 1.0e-9f;
        const float over = blocks::levelDb (env) - threshold;
        float reduction;
        // The curve is quadratic inside the knee and meets both straight parts. With knee 6 and
        // ratio 3, over = -3 gives 0, 0 gives 0.5 dB and +3 gives 2 dB, the same as over * slope.
        // The hard-knee branch avoids dividing by a knee near zero.
        if (hardKnee)
            reduction = std::max (over, 0.0f) * slope;
        else if (over <= -halfKnee)
            reduction = 0.0f;
        else if (over < halfKnee)
            reduction = (over + halfKnee) * (over + halfKnee) * slope / (2.0f * knee);
        else
            reduction = over * slope;
        const float gain = blocks::dbToGain (-reduction);
        const float makeup = s.makeup.step (smoothPole, makeupTarget);
        left[i] = makeup * s.lineL[outAt] * gain;
        right[i] = makeup * s.lineR[outAt] * gain;
        s.counter = n + 1;
    }
}
} // namespace fg_fx_comp
