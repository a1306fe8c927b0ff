// The echoes and the chorus measured: echo times, repeat spacing, clamps.
#include "DesignProbe.h"
#include "EffectProbe.h"

#include "faust/blocks/Filters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw::test;

namespace
{
// Indices of the samples that stand above threshold and above both neighbours.
std::vector<size_t> peaksAbove (const std::vector<float>& x, float threshold, size_t from = 0)
{
    std::vector<size_t> peaks;
    for (size_t i = std::max<size_t> (from, 1); i + 1 < x.size(); ++i)
        if (std::fabs (x[i]) > threshold && std::fabs (x[i]) >= std::fabs (x[i - 1]) && std::fabs (x[i]) > std::fabs (x[i + 1]))
            peaks.push_back (i);
    return peaks;
}
} // namespace

// The smoothed time settles within its single-precision resolution: at
// 100 ms it stops at 99.99565 ms, a read 4799.79 samples back, so the echo's
// unit weight lies mostly (0.946) on sample 4800 and the rest on its
// neighbours.
TEST (Delay, OneHundredMillisecondsGiveOneEchoAt4800WithoutFeedback)
{
    Effect e ("fx_delay", 48000);
    e.set ("time", 100.0f);
    e.set ("mix", 1.0f);
    e.set ("feedback", 0.0f);
    e.silence (48000); // the time glides up from 0 after a clear
    e.clearOutput();
    e.process (impulseAt (24000, 0), 256);
    double sum = 0.0, moment = 0.0;
    for (size_t i = 4796; i <= 4804; ++i)
    {
        sum += e.left[i];
        moment += (double) i * e.left[i];
    }
    EXPECT_NEAR (sum, 1.0, 1.0e-3);
    EXPECT_NEAR (moment / sum, 4800.0, 0.25);
    EXPECT_GT (e.left[4800], 0.94f);
    EXPECT_EQ (e.left, e.right);
    EXPECT_LT (std::fabs (e.left[0]), 1.0e-4f) << "the dry part is mixed out";
    float elsewhere = 0.0f;
    for (size_t i = 1; i < e.left.size(); ++i)
        if (i < 4796 || i > 4804)
            elsewhere = std::max (elsewhere, std::fabs (e.left[i]));
    EXPECT_LT (elsewhere, 1.0e-6f);
}

TEST (Delay, FeedbackRepeatsComeOneSampleLaterThanTheTime)
{
    // Each repetition is the previous one low-passed at 4500 Hz, scaled by
    // the feedback and delayed by the time plus one sample.
    namespace blocks = mivodaw::faust::blocks;
    Effect e ("fx_delay", 48000);
    e.set ("time", 100.0f);
    e.set ("mix", 1.0f);
    e.set ("feedback", 0.85f);
    e.silence (48000);
    e.clearOutput();
    e.process (impulseAt (4 * 4802, 0), 256);
    const auto k = blocks::tanSectionCoefficients (std::tan (blocks::pi * 4500.0f / 48000.0f), blocks::sqrt2,
                                                   blocks::SumOrder::oneFirst);
    blocks::Section2 lowpass;
    std::vector<float> predicted (e.left.size(), 0.0f);
    for (size_t i = 4700; i < 4900; ++i)
        predicted[i] = 0.85f * lowpass.lowpass<blocks::Norm::byDivision> (e.left[i], k, blocks::OutputGain::over (k.a0));
    int best = 0;
    double bestError = 1.0e30;
    for (int lag = 4795; lag <= 4807; ++lag)
    {
        double error = 0.0;
        for (size_t i = 4700; i < 4900; ++i)
            error += std::pow ((double) e.left[i + (size_t) lag] - predicted[i], 2.0);
        if (error < bestError)
        {
            bestError = error;
            best = lag;
        }
    }
    EXPECT_EQ (best, 4801);
    const auto peaks = peaksAbove (e.left, 0.05f);
    ASSERT_GE (peaks.size(), 3u);
}

TEST (DubDelay, TheFirstEchoArrivesOneSampleAfterTheTime)
{
    Effect e ("fx_dubdelay", 48000);
    e.set ("time", 100.0f);
    e.silence (24000);
    e.clearOutput();
    e.process (impulseAt (12000, 0), 256);
    EXPECT_NEAR (e.left[0], 1.0f, 1.0e-4f) << "with mix 1 the input is part of the output";
    size_t onset = 1;
    while (onset < e.left.size() && std::fabs (e.left[onset]) < 1.0e-3f)
        ++onset;
    EXPECT_EQ (onset, (size_t) 4801);
}

TEST (DubDelay, WithoutFeedbackTheOutputIsTheInputExactly)
{
    Effect e ("fx_dubdelay", 48000);
    e.set ("feedback", 0.0f);
    const auto l = whiteNoise (48000, 1), r = whiteNoise (48000, 2);
    e.process (l, r, 256);
    for (size_t i = 0; i < l.size(); ++i)
    {
        ASSERT_NEAR (e.left[i], l[i], 1.0e-6f) << i;
        ASSERT_NEAR (e.right[i], r[i], 1.0e-6f) << i;
    }
}

TEST (Delays, ALongTimeAt192kHzIsHeldToTheLinesLength)
{
    // 1500 ms asks for 288000 samples: the taps are held at 262144 (one more
    // in the dub delay, which reads before it writes).
    const struct
    {
        const char* design;
        size_t echo;
    } cases[] = { { "fx_delay", 262144 }, { "fx_dubdelay", 262145 } };
    for (const auto& c : cases)
    {
        Effect e (c.design, 192000);
        e.set ("time", 1500.0f);
        e.set ("mix", 1.0f);
        e.set ("feedback", 0.0f);
        if (std::string (c.design) == "fx_dubdelay")
            e.set ("feedback", 0.85f);
        e.silence (192000, 512);
        e.clearOutput();
        e.process (impulseAt (300000, 0), 512);
        size_t onset = 1;
        while (onset < e.left.size() && std::fabs (e.left[onset]) < 1.0e-3f)
            ++onset;
        EXPECT_EQ (onset, c.echo) << c.design;
    }
}

TEST (Chorus, MixZeroIsTheInputAndDepthZeroDelaysBy18Milliseconds)
{
    Effect dry ("fx_chorus", 48000);
    dry.set ("mix", 0.0f);
    const auto noise = whiteNoise (24000, 5);
    dry.process (noise, 256);
    for (size_t i = 0; i < noise.size(); ++i)
        ASSERT_EQ (dry.left[i], noise[i]) << i;

    Effect wet ("fx_chorus", 48000);
    wet.set ("depth", 0.0f);
    wet.set ("mix", 1.0f);
    wet.process (noise, 256);
    for (size_t i = 864; i < noise.size(); ++i)
    {
        ASSERT_NEAR (wet.left[i], noise[i - 864], 1.0e-3f) << i;
        ASSERT_NEAR (wet.right[i], noise[i - 864], 1.0e-3f) << i;
    }
}

TEST (Chorus, OneVoiceHasTheGainOfTheSquareRootOfMix)
{
    Effect e ("fx_chorus", 48000);
    e.set ("depth", 0.0f);
    e.set ("mix", 0.25f);
    e.set ("voices", 1.0f);
    e.process (impulseAt (2000, 0), 64);
    EXPECT_NEAR (e.left[0], std::sqrt (0.75f), 1.0e-6f);
    EXPECT_NEAR (e.left[864], 0.5f, 1.0e-3f);
}
