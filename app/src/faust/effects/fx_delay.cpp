/*
 * Produces a stereo echo whose repeats lose treble each time round. Each channel low-passes its
 * last delayed output, adds it to the new input and writes the sum into its own delay line, then
 * reads the line at a gliding, fractional position. Mix and delay time are smoothed once per
 * sample and shared by both channels. computeConstants has to set the filter and smoothing values
 * before render uses them.
 */
#include "faust/effects/fx_delay.h"

#include <cmath>

namespace fg_fx_delay
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxDelay -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "delays.lib/fdelay4:author", "Julius O. Smith III" },
    { "delays.lib/fdelayltv:author", "Julius O. Smith III" },
    { "delays.lib/name", "Faust Delay Library" },
    { "delays.lib/version", "1.1.0" },
    { "filename", "fx_delay.dsp" },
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
    { "name", "fx_delay" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxDelay::metadataEntries() { return metadataTable; }

void FxDelay::computeConstants()
{
    // The cutoff is fixed at 4500 Hz, so the coefficients change only with the sample rate and
    // need no work per block.
    lowpass = blocks::tanSectionCoefficients (std::tan (blocks::pi * 4500.0f / fs), blocks::sqrt2, blocks::SumOrder::oneFirst);
    timePole = std::exp (-50.0f / fs);
    samplesPerMs = 0.001f * fs;
    // Gives a step of 0.001 per sample at 44100 Hz and scales it with the rate, so a mix change
    // takes about the same time at other rates.
    smoothGain = 44.1f / fs;
}

// Mix and time restart from zero, so after a clear the echo fades in while its delay glides up to
// the set time.
void FxDelay::clearState()
{
    // In place: the lines are megabytes.
    state.mix = state.time = 0.0f;
    for (Channel* ch : { &state.left, &state.right })
    {
        ch->line.clear();
        ch->filter = {};
        ch->previous = 0.0f;
    }
}

void FxDelay::render (int count, float* const* inputs, float* left, float* right)
{
    const float feedback = zones[C::feedback];
    const float mixTarget = smoothGain * zones[C::mix];
    const float mixPole = 1.0f - smoothGain;
    // Still in milliseconds; samplesPerMs converts it in the loop, where 250 ms at 48 kHz becomes
    // 12000 samples. Pole and step factor sum to 1, so the time settles exactly on the control
    // value.
    const float timeStep = (1.0f - timePole) * zones[C::time];
    const auto filterOut = blocks::OutputGain::over (lowpass.a0);

    // The order matters: write the sum, read the tap, then advance. The feedback comes from the
    // previous sample's output, because the current one depends on the write, and this adds one
    // sample to each trip round the loop.
    auto process = [&] (Channel& ch, float x, const blocks::Lagrange5& w, float mix) {
        const float v = ch.filter.lowpass<blocks::Norm::byDivision> (ch.previous, lowpass, filterOut);
        ch.line.write (x + feedback * v);
        const float y = blocks::lagrange5Read<longestTap> (ch.line, w);
        ch.line.advance();
        // Stores the wet signal before mixing, so the mix control does not alter how the repeats
        // decay.
        ch.previous = y;
        return y * mix + x * (1.0f - mix);
    };

    const float* inL = inputs[0];
    const float* inR = inputs[1];
    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        s.mix = mixPole * s.mix + mixTarget;
        s.time = timePole * s.time + timeStep;
        // Both channels share one delay time, so the interpolation weights are computed once per
        // sample.
        const auto weights = blocks::lagrange5Weights (s.time * samplesPerMs);
        left[i] = process (s.left, inL[i], weights, s.mix);
        right[i] = process (s.right, inR[i], weights, s.mix);
    }
}
} // namespace fg_fx_delay
