// Tremolo, flanger, trim and polarity measured.
#include "DesignProbe.h"
#include "EffectProbe.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw::test;

TEST (Tremolo, DepthOneShapeOneGatesBetweenOneAndZero)
{
    Effect e ("fx_tremolo", 48000);
    e.set ("depth", 1.0f);
    e.set ("shape", 1.0f);
    e.set ("rate", 2.0f);
    // A constant input of 1 makes the output the gain curve itself. At 2 Hz a cycle takes 24000
    // samples, so the probes at 6000, 18000, 30000 and 42000 sit in the middle of the half cycles,
    // far from the smoothed edges.
    e.process (constant (48000, 1.0f), 256);
    // The oscillator's first half cycle (sine above 0) is open, the second
    // closed; 1 ms smoothing at each edge.
    EXPECT_NEAR (e.left[6000], 1.0f, 1.0e-5f);
    EXPECT_NEAR (e.left[18000], 0.0f, 1.0e-5f);
    EXPECT_NEAR (e.left[30000], 1.0f, 1.0e-5f);
    EXPECT_NEAR (e.left[42000], 0.0f, 1.0e-5f);
    EXPECT_EQ (e.left, e.right) << "no spread";
}

TEST (Tremolo, DepthZeroIsTheIdentityAndSpreadShiftsTheRightChannel)
{
    Effect flat ("fx_tremolo", 48000);
    flat.set ("depth", 0.0f);
    const auto noise = whiteNoise (24000, 3);
    flat.process (noise, 256);
    // The first 50 ms are left out, to give the depth time to reach zero.
    for (size_t i = 2400; i < noise.size(); ++i)
        ASSERT_NEAR (flat.left[i], noise[i], 5.0e-6f * std::fabs (noise[i])) << i;

    // Spread 1: the right gain curve is the left one 3.14 rad (just under half
    // a cycle) later (up to the single-precision phase's rate error).
    Effect e ("fx_tremolo", 48000);
    e.set ("spread", 1.0f);
    e.set ("rate", 1.0f);
    e.set ("shape", 0.0f);
    e.set ("depth", 1.0f);
    e.process (constant (96000, 1.0f), 256);
    // 3.14 / (2 pi) of a 48000-sample cycle is 23987 samples.
    const int shift = (int) std::lround (3.14 / (2.0 * M_PI) * 48000.0);
    // The last probe is 71928, and with the shift it reads sample 95915, still inside the 96000
    // rendered. The uneven step spreads the probes over different phases.
    for (int n = 48000; n < 72000; n += 997)
        EXPECT_NEAR (e.right[(size_t) n], e.left[(size_t) (n + shift)], 5.0e-3f) << n;
}

TEST (Flanger, DepthZeroWithoutFeedbackIsHalfTheInputAndHalfItsInvertedCopyOneMillisecondLater)
{
    Effect e ("fx_flanger", 48000);
    e.set ("depth", 0.0f);
    e.set ("feedback", 0.0f);
    e.set ("mix", 1.0f);
    e.process (impulseAt (4800, 1000), 64);
    EXPECT_NEAR (e.left[1000], 0.5f, 1.0e-6f);
    // One millisecond is 48 samples, so the copy of the impulse at 1000 arrives at 1048.
    EXPECT_NEAR (e.left[1048], -0.5f, 1.0e-4f);
    EXPECT_NEAR (e.right[1000], 0.5f, 1.0e-6f);
    EXPECT_NEAR (e.right[1048], -0.5f, 1.0e-4f);
    float rest = 0.0f;
    // Sample 1049 is exempt too, because a delay slightly off 48 samples spills a little into the
    // neighbour.
    for (size_t i = 0; i < e.left.size(); ++i)
        if (i != 1000 && i != 1048 && i != 1049)
            rest = std::max (rest, std::fabs (e.left[i]));
    EXPECT_LT (rest, 1.0e-4f);
}

TEST (Trim, MinusSixDecibelsHalvesTheLevelOnceSettled)
{
    Effect e ("fx_trim", 48000);
    e.set ("level", -6.0f);
    e.process (constant (48000, 1.0f), 256);
    // -6 dB is a factor of 10^(-6 / 20) = 0.501, read at the last sample, where the level has
    // finished gliding.
    EXPECT_NEAR (e.left.back(), 0.501f, 0.001f);
    EXPECT_NEAR (e.right.back(), 0.501f, 0.001f);
    EXPECT_LT (e.left.front(), 0.01f) << "it fades in from silence";
}
