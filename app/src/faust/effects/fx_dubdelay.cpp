/*
 * Renders a stereo echo whose repeats pass through a low-pass filter on each trip round the delay
 * line. computeConstants prepares the factors that depend on the sample rate and must run before
 * render. render derives the filter and the read weights once per block, then takes each sample
 * through read, filter, sum, write and advance. The channels share coefficients and the smoothed
 * mix, but each has its own line and filter memory in state.
 */
#include "faust/effects/fx_dubdelay.h"

#include <cmath>

namespace fg_fx_dubdelay
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "compile_options", "-lang cpp -ct 1 -cn FxDubdelay -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "delays.lib/fdelay4:author", "Julius O. Smith III" },
    { "delays.lib/fdelayltv:author", "Julius O. Smith III" },
    { "delays.lib/name", "Faust Delay Library" },
    { "delays.lib/version", "1.1.0" },
    { "filename", "fx_dubdelay.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/iir:author", "Julius O. Smith III" },
    { "filters.lib/iir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:license", "MIT-style STK-4.3 license" },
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
    { "name", "fx_dubdelay" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxDubdelay::metadataEntries() { return metadataTable; }

void FxDubdelay::computeConstants()
{
    piOverFs = blocks::pi / fs;
    samplesPerMs = 0.001f * fs;
    smoothGain = 44.1f / fs;
}

void FxDubdelay::clearState()
{
    // In place: the lines are megabytes.
    state.mix = 0.0f;
    // The filter memory has to go along with the line, since anything left in either would
    // re-enter the feedback loop as an old echo.
    for (Channel* ch : { &state.left, &state.right })
    {
        ch->line.clear();
        ch->filter = {};
    }
}

void FxDubdelay::render (int count, float* const* inputs, float* left, float* right)
{
    // Damp, time and feedback are read here once per block, which keeps the tangent and the
    // weights out of the sample loop; a change to one of them therefore arrives as a step.
    const auto lowpass = blocks::tanSectionCoefficients (std::tan (piOverFs * zones[C::damp]), blocks::sqrt2,
                                                         blocks::SumOrder::oneFirst);
    const auto filterOut = blocks::OutputGain::over (lowpass.a0);
    // At 48000 Hz, 375 ms gives 18000 samples; with the extra sample of the read below, echoes are
    // 18001 samples apart.
    const auto weights = blocks::lagrange5Weights (zones[C::time] * samplesPerMs);
    const float feedback = zones[C::feedback];
    const float mixTarget = smoothGain * zones[C::mix];
    const float mixPole = 1.0f - smoothGain;

    auto process = [&] (Channel& ch, float x, float mix) {
        // Read before the write: every tap one sample further back.
        const float y = blocks::lagrange5Read<longestTap, 1> (ch.line, weights);
        // Where the low-pass has unity gain, an impulse of 1 at feedback 0.55 returns as 0.55 and
        // then 0.3025.
        const float z = x + feedback * ch.filter.lowpass<blocks::Norm::byDivision> (y, lowpass, filterOut);
        ch.line.write (z);
        ch.line.advance();
        // As z is x plus the echo, this equals x + mix * echo: the mix scales only the echoes and
        // the input stays at full level, even at mix 1.
        return z * mix + x * (1.0f - mix);
    };

    const float* inL = inputs[0];
    const float* inR = inputs[1];
    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        // Stepped once per sample, ahead of both channels, so that left and right use the same
        // mix.
        s.mix = mixPole * s.mix + mixTarget;
        left[i] = process (s.left, inL[i], s.mix);
        right[i] = process (s.right, inR[i], s.mix);
    }
}
} // namespace fg_fx_dubdelay
