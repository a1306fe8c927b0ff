// The compressors, gate, transient shaper and pump measured.
#include "DesignProbe.h"
#include "EffectProbe.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw::test;

namespace
{
float dbToGain (float db) { return std::pow (10.0f, 0.05f * db); }

// y[n] / x[n - delay] where x is large enough to divide by.
float gainOf (const std::vector<float>& y, const std::vector<float>& x, size_t n, size_t delay) { return y[n] / x[n - delay]; }
} // namespace

TEST (Compressor, RatioOneIsADelayOfFiveMilliseconds)
{
    for (const auto& [rate, delay] : { std::pair { 44100, 220 }, std::pair { 48000, 240 } })
    {
        Effect e ("fx_comp", rate);
        e.set ("ratio", 1.0f);
        const auto l = whiteNoise (rate, 1), r = whiteNoise (rate, 2);
        e.process (l, r, 256);
        for (size_t i = (size_t) rate / 2; i < l.size(); ++i)
        {
            ASSERT_NEAR (e.left[i], l[i - (size_t) delay], 1.0e-4f) << rate << " sample " << i;
            ASSERT_NEAR (e.right[i], r[i - (size_t) delay], 1.0e-4f) << rate << " sample " << i;
        }
    }
}

TEST (Compressor, LookAheadMovesTheDetectorAheadOfTheDelayedOutput)
{
    // A quiet level, then a loud step at 0.5 s: the gain starts to fall L
    // samples after the step arrives (L = 240 - 48 x lookahead), while the
    // output still carries the quiet level from 240 samples before.
    const int step = 24000;
    auto in = constant (48000, 0.01f);
    for (size_t i = step; i < in.size(); ++i)
        in[i] = 0.9f;
    for (const auto& [lookahead, detector] : { std::pair { 0.0f, 240 }, std::pair { 2.0f, 144 }, std::pair { 5.0f, 0 } })
    {
        Effect e ("fx_comp", 48000);
        e.set ("lookahead", lookahead);
        e.set ("attack", 0.1f);
        e.process (in, 512);
        int firstReduced = -1;
        for (int n = step - 300; n < step + 300 && firstReduced < 0; ++n)
            if (std::fabs (in[(size_t) n - 240]) > 0.001f && gainOf (e.left, in, (size_t) n, 240) < 0.999f)
                firstReduced = n;
        EXPECT_EQ (firstReduced, step + detector) << lookahead;
    }
}

TEST (Compressor, SoftKneeThreeDecibelsOverWithRatioFourReducesByTheKneeCurve)
{
    // A steady level 3 dB above the threshold, knee 12, ratio 4:
    // G = (3 + 6)^2 0.75 / 24 = 2.53125 dB.
    Effect e ("fx_comp", 48000);
    const float level = 0.5f;
    e.set ("thresh", 20.0f * std::log10 (level) - 3.0f);
    e.set ("knee", 12.0f);
    e.set ("ratio", 4.0f);
    e.process (constant (96000, level), 512);
    EXPECT_NEAR (toDb (e.left.back() / level), -2.53125, 0.01);
    EXPECT_EQ (e.left.back(), e.right.back());

    // Hard knee: the same level reduces by 3 x 0.75 dB.
    Effect hard ("fx_comp", 48000);
    hard.set ("thresh", 20.0f * std::log10 (level) - 3.0f);
    hard.set ("knee", 0.01f);
    hard.set ("ratio", 4.0f);
    hard.process (constant (96000, level), 512);
    EXPECT_NEAR (toDb (hard.left.back() / level), -2.25, 0.01);
}

TEST (Compressor, RmsDetectionOfAFullScaleSineSettlesAtItsRmsValue)
{
    // Hard knee, threshold -20 dB, ratio 2: the reduction reveals the
    // envelope, G = (20 log10 env + 20) / 2.
    Effect e ("fx_comp", 48000);
    e.set ("rms", 1.0f);
    e.set ("thresh", -20.0f);
    e.set ("ratio", 2.0f);
    const auto in = sineWave (96000, 1000.0, 48000.0);
    e.process (in, 512);
    for (size_t n : { (size_t) 90012, (size_t) 90036 }) // near the sine's peaks
    {
        const double reduction = -toDb (gainOf (e.left, in, n, 240));
        const double env = std::pow (10.0, (2.0 * reduction - 20.0) / 20.0);
        EXPECT_NEAR (env, 0.7071, 0.005) << n;
    }
}

TEST (Compressor, SideChainHighPassIsOnAboveTenHertz)
{
    // A DC level above the threshold: with the side-chain high-pass on it no
    // longer reaches the detector once the filter has settled.
    for (const auto& [schpf, reduced] : { std::pair { 15.0f, false }, std::pair { 10.0f, true } })
    {
        Effect e ("fx_comp", 48000);
        e.set ("schpf", schpf);
        e.process (constant (3 * 48000, 0.5f), 512);
        const float g = e.left.back() / 0.5f;
        if (reduced)
            EXPECT_LT (g, 0.5f) << schpf;
        else
            EXPECT_NEAR (g, 1.0f, 1.0e-3f) << schpf;
    }
}

TEST (Compressor, ALeftOnlySignalReducesTheRightChannel)
{
    for (const char* design : { "fx_comp", "fx_multiband" })
    {
        Effect e (design, 48000);
        const auto quiet = sineWave (48000, 300.0, 48000.0, 0.01);
        e.process (sineWave (48000, 300.0, 48000.0, 0.9), quiet, 512);
        Effect alone (design, 48000);
        alone.process (constant (48000, 0.0f), quiet, 512);
        EXPECT_LT (rms (e.right, 36000, 48000), 0.5 * rms (alone.right, 36000, 48000)) << design;
    }
}

TEST (Multiband, RatiosOfOneGiveTheSumOfTheBandsWithoutDelay)
{
    // The three bands of unity gain form an allpass-like sum: the magnitude
    // stays within a fraction of a dB and nothing is delayed.
    for (double hz : { 60.0, 150.0, 700.0, 2500.0, 8000.0 })
    {
        Effect e ("fx_multiband", 48000);
        for (const char* ratio : { "low_ratio", "mid_ratio", "high_ratio" })
            e.set (ratio, 1.0f);
        const auto in = sineWave (48000, hz, 48000.0, 0.5);
        e.process (in, 512);
        EXPECT_NEAR (toDb (gainAt (e.left, 24000, 48000, 48000.0, hz, 0.5)), 0.0, 0.5) << hz;
    }
    Effect e ("fx_multiband", 48000);
    for (const char* ratio : { "low_ratio", "mid_ratio", "high_ratio" })
        e.set (ratio, 1.0f);
    e.process (impulseAt (4800, 2400), 64);
    size_t loudest = 0;
    for (size_t i = 0; i < e.left.size(); ++i)
        if (std::fabs (e.left[i]) > std::fabs (e.left[loudest]))
            loudest = i;
    EXPECT_LE (loudest, (size_t) 2402) << "no delay beyond the filters' own";
    EXPECT_EQ (peakAbs (e.left, 0, 2400), 0.0f);
}

TEST (Multiband, EachBandCompressesOnItsOwnThreshold)
{
    // A loud low tone and a quiet high tone: only the low band is reduced.
    Effect e ("fx_multiband", 48000);
    e.set ("low_ratio", 8.0f);
    e.set ("high_ratio", 8.0f);
    e.set ("low_thresh", -30.0f);
    e.set ("high_thresh", -30.0f);
    auto in = sineWave (48000, 60.0, 48000.0, 0.5);
    const auto high = sineWave (48000, 6000.0, 48000.0, 0.01);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] += high[i];
    e.process (in, 512);
    EXPECT_LT (toDb (gainAt (e.left, 24000, 48000, 48000.0, 60.0, 0.5)), -10.0);
    EXPECT_NEAR (toDb (gainAt (e.left, 24000, 48000, 48000.0, 6000.0, 0.01)), 0.0, 0.5);
}

TEST (Gate, AttenuatesTwoDecibelsPerDecibelBelowTheThresholdUpToItsDepth)
{
    const struct
    {
        float below, attenuation;
    } cases[] = { { 10.0f, 20.0f }, { 20.0f, 24.0f }, { -6.0f, 0.0f } };
    for (const auto& c : cases)
    {
        Effect e ("fx_gate", 48000);
        const float level = dbToGain (-45.0f - c.below);
        e.process (constant (96000, level), 512);
        EXPECT_NEAR (toDb (e.left.back() / level), -c.attenuation, 0.05) << c.below;
    }
}

TEST (TransientShaper, ZeroSettingsAreTheIdentityAndAttackBoostsOnsets)
{
    const auto hit = concat (concat (constant (4800, 0.0f), sineWave (4800, 200.0, 48000.0, 0.5)), constant (9600, 0.05f));
    Effect flat ("fx_transient", 48000);
    flat.process (hit, 256);
    for (size_t i = 0; i < hit.size(); ++i)
        ASSERT_EQ (flat.left[i], hit[i]) << i;

    Effect punch ("fx_transient", 48000);
    punch.set ("attack", 6.0f);
    punch.process (hit, 256);
    EXPECT_GT (peakAbs (punch.left, 4800, 5200), 1.5f * peakAbs (hit, 4800, 5200)) << "the onset is boosted";
    EXPECT_NEAR (punch.left.back(), hit.back(), 1.0e-5f) << "a steady level is not";
}

TEST (Pump, DepthZeroIsTheIdentityAndCyclesRestartAtTheRate)
{
    Effect flat ("fx_pump", 48000);
    flat.set ("depth", 0.0f);
    const auto noise = whiteNoise (48000, 9);
    flat.process (noise, 256);
    for (size_t i = 12000; i < noise.size(); ++i)
        ASSERT_NEAR (flat.left[i], noise[i], 1.0e-4f * std::fabs (noise[i])) << i;

    // Depth 1 at 2 Hz: the output dips deepest just after every cycle start.
    Effect e ("fx_pump", 48000);
    e.set ("depth", 1.0f);
    e.set ("rate", 2.0f);
    e.process (constant (5 * 48000, 1.0f), 512);
    std::vector<size_t> starts;
    for (size_t i = 1; i + 1 < e.left.size(); ++i)
        if (e.left[i] < 0.5f && e.left[i] < e.left[i - 1] && e.left[i] <= e.left[i + 1])
            starts.push_back (i);
    ASSERT_GE (starts.size(), 8u);
    for (size_t k = 1; k < starts.size(); ++k)
        EXPECT_NEAR ((double) (starts[k] - starts[k - 1]), 24000.0, 3.0) << k;
}
