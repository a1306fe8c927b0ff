// The effect designs' own building blocks: smoother, followers, allpass comb
// and Hadamard matrix.
#include "faust/blocks/Diffusion.h"
#include "faust/blocks/Dynamics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace blocks = mivodaw::faust::blocks;

TEST (EffectBlocks, TheSmootherHasTheTimeConstantOneOver44Point1Seconds)
{
    for (float fs : { 44100.0f, 48000.0f, 96000.0f })
    {
        // The coefficient is the input's share and 1 - k the pole, so a unit step from rest
        // reaches 1 - (1 - k)^n after n samples.
        const float k = blocks::ParamSmoother::coefficient (fs);
        blocks::ParamSmoother s;
        // One time constant in whole samples: 1000 at 44.1 kHz, 1088 at 48 kHz. The tolerance
        // below absorbs this rounding.
        const int n = (int) std::lround (fs / 44.1f);
        float y = 0.0f;
        for (int i = 0; i < n; ++i)
            y = s.step (1.0f - k, k * 1.0f);
        EXPECT_NEAR (y, 1.0f - std::exp (-1.0f), 2.0e-3f) << fs;
    }
    EXPECT_FLOAT_EQ (1.0f - blocks::ParamSmoother::coefficient (44100.0f), 0.999f);
}

TEST (EffectBlocks, PeakHoldRisesAtOnceAndFallsByItsRelease)
{
    const float pr = 0.5f, pa = 0.25f;
    blocks::PeakHoldFollower f;
    // h = max (x, pr h + (1 - pr) x); e = pa e + (1 - pa) h.
    EXPECT_FLOAT_EQ (f.process (1.0f, pr, pa), 0.75f);
    EXPECT_FLOAT_EQ (f.held, 1.0f);
    // The calls share one state, so their order matters. Here h falls to 0.5 and e to 0.1875 +
    // 0.375 = 0.5625.
    EXPECT_FLOAT_EQ (f.process (0.0f, pr, pa), 0.25f * 0.75f + 0.75f * 0.5f);
    EXPECT_FLOAT_EQ (f.held, 0.5f);
    // The decayed hold would be 0.25 + 0.4 = 0.65, so the input 0.8 wins and e = 0.740625.
    EXPECT_FLOAT_EQ (f.process (0.8f, pr, pa), 0.25f * (0.25f * 0.75f + 0.75f * 0.5f) + 0.75f * 0.8f);
}

TEST (EffectBlocks, TheSwitchingFollowerUsesTheAttackPoleWhileRising)
{
    blocks::SwitchingFollower f;
    EXPECT_FLOAT_EQ (f.process (1.0f, 0.5f, 0.9f), 0.5f);           // rising: (1 - 0.5) 1
    EXPECT_FLOAT_EQ (f.process (1.0f, 0.5f, 0.9f), 0.75f);          // still below the input
    EXPECT_FLOAT_EQ (f.process (0.0f, 0.5f, 0.9f), 0.9f * 0.75f);   // falling: release pole
    // The input equals the state left by the call before, 0.9 x 0.75.
    EXPECT_FLOAT_EQ (f.process (0.675f, 0.5f, 0.9f), 0.675f);       // equal: not rising
}

TEST (EffectBlocks, TheAllpassCombAnswersAtMultiplesOfItsDelay)
{
    blocks::AllpassComb<64> comb;
    const int d = 5;
    const float g = 0.6f;
    std::vector<float> y;
    // The caller supplies the running sample index n, which advances by one per call.
    for (std::uint32_t n = 0; n < 20; ++n)
        y.push_back (comb.process (n == 0 ? 1.0f : 0.0f, g, d, n));
    // Impulse response g, then (1 - g^2) (-g)^(k-1) at k d.
    EXPECT_FLOAT_EQ (y[0], g);
    // With g = 0.6 the echoes are 0.64, -0.384 and 0.2304.
    EXPECT_FLOAT_EQ (y[5], 1.0f - g * g);
    EXPECT_FLOAT_EQ (y[10], -(1.0f - g * g) * g);
    EXPECT_FLOAT_EQ (y[15], (1.0f - g * g) * g * g);
    for (int n : { 1, 2, 3, 4, 6, 9, 11, 14 })
        EXPECT_EQ (y[(size_t) n], 0.0f) << n;
}

TEST (EffectBlocks, HadamardRowsFollowTheParityOfTheSharedBits)
{
    for (int k = 0; k < 8; ++k)
    {
        float y[8] = {}, m[8];
        // A unit input at k reads out column k of the matrix, unscaled: j = 3 and k = 5 share one
        // bit, giving -1.
        y[k] = 1.0f;
        blocks::hadamard8 (y, m);
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ (m[j], __builtin_popcount ((unsigned) (j & k)) % 2 == 0 ? 1.0f : -1.0f) << j << " " << k;
    }
}
