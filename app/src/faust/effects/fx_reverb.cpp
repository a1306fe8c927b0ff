/*
 * Runs a recirculating delay network one sample at a time. Each pass filters the previous matrix
 * outputs into the feedback rings, reads the delayed values, adds the pre-delayed input, passes
 * the sums through the allpasses and mixes them into s.matrix, which feeds both the output and the
 * next pass. computeConstants turns seconds into sample counts and must run before render. One
 * counter addresses the rings and allpasses, so it advances once per sample, after they are done.
 */
#include "faust/effects/fx_reverb.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace fg_fx_reverb
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxReverb -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "delays.lib/name", "Faust Delay Library" },
    { "delays.lib/version", "1.1.0" },
    { "filename", "fx_reverb.dsp" },
    { "filters.lib/allpass_comb:author", "Julius O. Smith III" },
    { "filters.lib/allpass_comb:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/allpass_comb:license", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/lowpass:license", "MIT-style STK-4.3 license" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/tf1:author", "Julius O. Smith III" },
    { "filters.lib/tf1:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf1:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf1s:author", "Julius O. Smith III" },
    { "filters.lib/tf1s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf1s:license", "MIT-style STK-4.3 license" },
    { "filters.lib/version", "1.3.0" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_reverb" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "reverbs.lib/name", "Faust Reverb Library" },
    { "reverbs.lib/version", "1.2.1" },
    { "routes.lib/hadamard:author", "Remy Muller, revised by Romain Michon" },
    { "routes.lib/name", "Faust Signal Routing Library" },
    { "routes.lib/version", "1.2.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};

// Per line: total delay and allpass delay in seconds, the largest feedback
// and allpass delays its rings allow, and the allpass coefficient.
constexpr float totalSeconds[8] = { 0.153129f, 0.210389f, 0.127837f, 0.256891f, 0.174713f, 0.192303f, 0.125f, 0.219991f };
constexpr float allpassSeconds[8] = { 0.020346f, 0.024421f, 0.031604f, 0.027333f, 0.022904f, 0.029291f, 0.013458f, 0.019123f };
constexpr int feedbackMax[8] = { 16384, 32768, 16384, 32768, 16384, 16384, 16384, 32768 };
// Half the ring sizes of 4096 and 8192, so even the longest delay, this plus 1, stays inside the
// ring.
constexpr int allpassMax[8] = { 2048, 4096, 4096, 4096, 4096, 4096, 2048, 2048 };
constexpr float allpassGain[8] = { 0.6f, -0.6f, 0.6f, -0.6f, 0.6f, -0.6f, 0.6f, -0.6f };
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxReverb::metadataEntries() { return metadataTable; }

void FxReverb::computeConstants()
{
    for (int k = 0; k < lines; ++k)
    {
        const int total = static_cast<int> (std::floor (0.5f + fs * totalSeconds[k]));
        const int ap = static_cast<int> (std::floor (0.5f + fs * allpassSeconds[k]));
        lineTotal[k] = total;
        feedback[k] = std::clamp (total - ap, 0, feedbackMax[k]);
        allpass[k] = std::clamp (ap - 1, 0, allpassMax[k]) + 1;
        // 6.9077554 is ln 1000, a fall of 60 dB, and 11.512925 is that over 0.6. total / fs is the
        // time of one pass, so exp(-exponent / size) is the gain per pass.
        lowExponent[k] = 6.9077554f * static_cast<float> (total) / fs;
        midExponent[k] = 11.512925f * static_cast<float> (total) / fs;
    }
    pre = std::clamp (static_cast<int> (0.02f * fs), 0, 8192);
    crossover = blocks::onePoleCoefficients (1.0f / std::tan (blocks::pi * 200.0f / fs));
    angleStep = 2.0f * blocks::pi / fs;
    smoothGain = 44.1f / fs;
}

void FxReverb::clearState()
{
    // Rebuilt in place: the rings take 1.7 MB, too much for a temporary on
    // the stack.
    std::destroy_at (&state);
    // The new State starts with zeroed rings and counter. Between the two calls no State exists,
    // so render must not run meanwhile.
    std::construct_at (&state);
}

void FxReverb::render (int count, float* const* inputs, float* left, float* right)
{
    const float size = zones[C::size];
    const float cd = std::cos (angleStep * zones[C::damp]);
    float lowGain[lines], midGain[lines], dampPole[lines];
    for (int k = 0; k < lines; ++k)
    {
        lowGain[k] = std::exp (-lowExponent[k] / size);
        midGain[k] = std::exp (-midExponent[k] / size);
        const float m2 = midGain[k] * midGain[k];
        // Finds the one-pole low-pass whose gain at the damp frequency equals midGain, so that
        // sound there loses twice the decibels per pass. The pole solves p^2 - 2qp + 1 = 0; the
        // roots multiply to 1 and the smaller is the stable one. With the figures above and damp
        // 5000, q = 1.067 and the pole is 0.695.
        const float q = (1.0f - m2 * cd) / (1.0f - m2);
        // q is at least 1 in exact arithmetic; max stops a rounding error from giving the square
        // root of a negative number.
        dampPole[k] = q - std::sqrt (std::max (0.0f, q * q - 1.0f));
    }
    const float mixTarget = smoothGain * zones[C::mix];
    const float mixPole = 1.0f - smoothGain;
    const float* inL = inputs[0];
    const float* inR = inputs[1];

    State& s = state;
    // The rings differ in size and so in type; plain pointers, each with its matching mask, let
    // one loop serve them.
    float* feedbackData[lines] = { s.feedback0.data, s.feedback1.data, s.feedback2.data, s.feedback3.data,
                                   s.feedback4.data, s.feedback5.data, s.feedback6.data, s.feedback7.data };
    constexpr std::uint32_t feedbackMask[lines] = { 32767, 65535, 32767, 65535, 32767, 32767, 32767, 65535 };

    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t n = s.counter;
        s.mix = mixPole * s.mix + mixTarget;
        const float xL = inL[i], xR = inR[i];
        s.preLeft.data[n & Ring<4096>::mask] = xL;
        s.preRight.data[n & Ring<4096>::mask] = xR;
        // Unsigned wrap-around and a power-of-two mask keep this right when n is below pre: n = 0
        // and pre = 960 give 3136. The same holds when the counter overflows.
        const std::uint32_t preAt = (n - static_cast<std::uint32_t> (pre)) & Ring<4096>::mask;
        const float l = 0.3f * s.preLeft.data[preAt];
        const float r = 0.3f * s.preRight.data[preAt];

        // Decay filters on the previous sample's matrix outputs, into the lines.
        for (int k = 0; k < lines; ++k)
        {
            const float x = s.matrix[k];
            const float low = s.lowBand[k].lowpass<blocks::Norm::byDivision> (x, crossover);
            const float z = midGain[k] * (x - low) + lowGain[k] * low;
            s.damped[k] = dampPole[k] * s.damped[k] + (1.0f - dampPole[k]) * z;
            // 0.35355338 is 1 / sqrt 8, which cancels the gain of the unnormalised matrix; without
            // it the loop could grow instead of decaying.
            feedbackData[k][n & feedbackMask[k]] = s.damped[k] * 0.35355338f + 1.0e-20f;
        }

        const float input[lines] = { l, r, -l, -r, l, r, -l, -r };
        float v[lines];
        for (int k = 0; k < lines; ++k)
            v[k] = feedbackData[k][(n - static_cast<std::uint32_t> (feedback[k])) & feedbackMask[k]] + input[k];

        float y[lines];
        // Written out because the allpasses have two different types and cannot share an array.
        y[0] = s.allpass0.process (v[0], allpassGain[0], allpass[0], n);
        y[1] = s.allpass1.process (v[1], allpassGain[1], allpass[1], n);
        y[2] = s.allpass2.process (v[2], allpassGain[2], allpass[2], n);
        y[3] = s.allpass3.process (v[3], allpassGain[3], allpass[3], n);
        y[4] = s.allpass4.process (v[4], allpassGain[4], allpass[4], n);
        y[5] = s.allpass5.process (v[5], allpassGain[5], allpass[5], n);
        y[6] = s.allpass6.process (v[6], allpassGain[6], allpass[6], n);
        y[7] = s.allpass7.process (v[7], allpassGain[7], allpass[7], n);

        blocks::hadamard8 (y, s.matrix);

        // mix is 0 after a clear, so the output starts dry and the reverb fades in.
        const float wet = s.mix, dry = 1.0f - s.mix;
        left[i] = 0.37f * (s.matrix[1] + s.matrix[2]) * wet + xL * dry;
        right[i] = 0.37f * (s.matrix[1] - s.matrix[2]) * wet + xR * dry;
        s.counter = n + 1;
    }
}
} // namespace fg_fx_reverb
