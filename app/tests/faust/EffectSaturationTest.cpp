// The saturation family measured: mixes, curve bounds, clip level, crush
// rounding and its hold factor.
#include "DesignProbe.h"
#include "EffectProbe.h"

#include "faust/blocks/Filters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw::test;

TEST (Saturate, MixZeroIsTheInputAndASteadyInputSettlesOnTanh)
{
    Effect dry ("fx_saturate", 48000);
    dry.set ("mix", 0.0f);
    const auto noise = whiteNoise (24000, 4);
    dry.process (noise, 256);
    for (size_t i = 0; i < noise.size(); ++i)
        ASSERT_EQ (dry.left[i], noise[i]) << i;

    // Drive 0 dB (a factor of 1 once smoothed): a held input u gives tanh(u)
    // through the curve, 0.7 tanh(u) through the tone filter at DC.
    for (float u : { 0.25f, 0.8f, -1.5f })
    {
        Effect e ("fx_saturate", 48000);
        e.set ("drive", 0.0f);
        // One second of constant input lets the drive smoothing and the tone filter settle before
        // the last sample is read. For u = 0.8 the target is 0.7 * 0.664 = 0.465.
        e.process (constant (48000, u), 512);
        EXPECT_NEAR (e.left.back(), 0.7f * std::tanh (u), 1.0e-4f) << u;
    }
}

TEST (Saturate, TheWetSignalOfAFullScaleSquareStaysWithinSevenTenths)
{
    Effect e ("fx_saturate", 48000);
    // 24 dB is a factor of about 15.8, which puts tanh of a full-scale input practically at 1.
    e.set ("drive", 24.0f);
    std::vector<float> square (48000);
    // The sign flips every 120 samples, giving 200 Hz at 48 kHz.
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 120) % 2 == 0 ? 1.0f : -1.0f;
    e.process (square, 256);
    EXPECT_LE (peakAbs (e.left, 0, e.left.size()), 0.7f + 1.0e-4f);
    // The upper bound covers the start-up as well; this lower bound on the settled half shows that
    // the limit is really reached.
    EXPECT_GT (peakAbs (e.left, 24000, e.left.size()), 0.69f);
}

TEST (Softclip, SmallSignalsPassDelayedAndADriveOfTwelveClipsNearAQuarter)
{
    // The impulse response of the two filters peaks about 31 samples late.
    Effect impulse ("fx_softclip", 48000);
    // The 9600 zeros let the controls settle, and the tiny impulse stays in the near-linear part
    // of the curve. The impulse sits at index 9600, which is subtracted from the peak position
    // below.
    impulse.process (concat (constant (9600, 0.0f), impulseAt (2000, 0, 0.001f)), 64);
    size_t loudest = 0;
    for (size_t i = 0; i < impulse.left.size(); ++i)
        if (std::fabs (impulse.left[i]) > std::fabs (impulse.left[loudest]))
            loudest = i;
    EXPECT_NEAR ((double) loudest - 9600.0, 31.0, 1.0);

    Effect small ("fx_softclip", 48000);
    small.process (sineWave (48000, 200.0, 48000.0, 0.01), 256);
    EXPECT_NEAR (gainAt (small.left, 24000, 48000, 48000.0, 200.0, 0.01), 0.996, 0.003);

    Effect hot ("fx_softclip", 48000);
    hot.set ("drive", 12.0f);
    hot.process (sineWave (96000, 50.0, 48000.0), 256);
    // 12 dB is a factor of 10^0.6 = 3.98, so the expected peak is full scale divided by the drive,
    // about 0.251.
    EXPECT_NEAR (peakAbs (hot.left, 48000, 96000), 1.0f / std::pow (10.0f, 0.6f), 0.01f);
}

TEST (Crush, SixteenBitsAtFullRateRoundsToTheGridScaledByPointNinetyFive)
{
    // The second pair has a ratio of 48000 / 44100 = 1.09, which must still hold nothing: the
    // check expects every sample to be rounded on its own.
    for (const auto& [rate, srate] : { std::pair { 44100, 44100.0f }, std::pair { 48000, 44100.0f } })
    {
        Effect e ("fx_crush", rate);
        e.set ("bits", 16.0f);
        e.set ("srate", srate);
        e.set ("mix", 1.0f);
        const auto noise = whiteNoise (20000, 6);
        e.process (noise, 256);
        // The grid step is 1/32768 and adding 0.5 before floor rounds to the nearest step, so 0.5
        // becomes 16384 steps and leaves as 0.475. The comparison is exact, so the order of these
        // float operations matters.
        for (size_t i = 0; i < noise.size(); ++i)
            ASSERT_EQ (e.left[i], 0.95f * std::floor (noise[i] * 32768.0f + 0.5f) / 32768.0f) << rate << " sample " << i;
    }
}

TEST (Crush, HoldsEveryThirdSampleAt44100AndTwelveThousand)
{
    // "srate" is not set, so the test relies on the design's initial value. With the 12000 of the
    // test name, 44100 / 12000 = 3.675 is cut to a hold of 3.
    Effect e ("fx_crush", 44100);
    e.set ("bits", 16.0f);
    const auto noise = whiteNoise (3000, 7);
    e.process (noise, 64);
    // i - i % 3 is the first sample of the group: sample 7 must equal sample 6.
    for (size_t i = 0; i < noise.size(); ++i)
        ASSERT_EQ (e.left[i], e.left[i - i % 3]) << i;
    // Without this, a constant output would pass the loop above.
    EXPECT_NE (e.left[3], e.left[0]);
}

TEST (Crush, TwoBitsGiveFiveLevels)
{
    Effect e ("fx_crush", 48000);
    e.set ("bits", 2.0f);
    e.process (whiteNoise (4800, 8), 64);
    for (float y : e.left)
    {
        // Undoes the 0.95 scale and counts in half steps, so the five levels become -2, -1, 0, 1
        // and 2; an output of 0.475 gives 1.
        const float q = y / 0.95f * 2.0f;
        ASSERT_NEAR (q, std::round (q), 1.0e-5f);
        ASSERT_LE (std::fabs (q), 2.0f);
    }
}

TEST (Crush, ARateBelowTheTargetHoldsEverySample)
{
    // fs 32000 with "srate" 44100 would give a hold factor of 0: it holds
    // every sample, as "srate" 32000 does.
    Effect below ("fx_crush", 32000), equal ("fx_crush", 32000);
    below.set ("srate", 44100.0f);
    equal.set ("srate", 32000.0f);
    const auto noise = whiteNoise (8000, 10);
    below.process (noise, 256);
    equal.process (noise, 256);
    for (size_t i = 0; i < noise.size(); ++i)
    {
        // Two equal infinities would pass the equality below, so finiteness is checked separately.
        ASSERT_TRUE (std::isfinite (below.left[i])) << i;
        ASSERT_EQ (below.left[i], equal.left[i]) << i;
    }
}

TEST (Deesser, RatioOneIsTheSumOfTheComplementaryBands)
{
    // The third-order Butterworth low-pass and high-pass sum to an allpass.
    for (double hz : { 200.0, 3000.0, 5500.0, 12000.0 })
    {
        Effect e ("fx_deess", 48000);
        e.set ("ratio", 1.0f);
        // The input lies far above this threshold, so a ratio of 1 is what keeps the gain
        // reduction at zero.
        e.set ("thresh", -60.0f);
        const auto in = sineWave (48000, hz, 48000.0, 0.5);
        e.process (in, 256);
        // An allpass shifts phase but keeps magnitude, so gains are compared instead of samples.
        EXPECT_NEAR (toDb (gainAt (e.left, 24000, 48000, 48000.0, hz, 0.5)), 0.0, 0.01) << hz;
    }
}

TEST (Deesser, ASibilantOnTheLeftLeavesTheRightAlone)
{
    // Both instances get the same quiet right channel and differ in the left alone. Bit-equal
    // right outputs therefore show that the left level does not steer the right gain.
    Effect e ("fx_deess", 48000), quiet ("fx_deess", 48000);
    const auto hiss = sineWave (48000, 8000.0, 48000.0, 0.5);
    const auto tone = sineWave (48000, 8000.0, 48000.0, 0.001);
    e.process (hiss, tone, 256);
    quiet.process (tone, tone, 256);
    EXPECT_LT (toDb (gainAt (e.left, 24000, 48000, 48000.0, 8000.0, 0.5)), -10.0);
    for (size_t i = 0; i < tone.size(); ++i)
        ASSERT_EQ (e.right[i], quiet.right[i]) << i;
}

TEST (BassGrit, GritZeroIsTheRecombinedCrossover)
{
    namespace blocks = mivodaw::faust::blocks;
    Effect e ("fx_bass_grit", 48000);
    e.set ("grit", 0.0f);
    const auto noise = whiteNoise (12000, 5);
    e.process (noise, 256);
    // The crossover lies at 120 Hz. The coefficients, the summing order and the division form must
    // match the design's arithmetic, because the result is compared bit for bit.
    const auto k = blocks::butterworth3 (1.0f / std::tan (blocks::pi / 48000.0f * 120.0f), blocks::SumOrder::squareFirst);
    blocks::Butterworth3 low, high;
    for (size_t i = 0; i < noise.size(); ++i)
    {
        // The two filters keep separate state and must both see every sample in order.
        const float expected = low.lowpass<blocks::Norm::byDivision> (noise[i], k) + high.highpass<blocks::Norm::byDivision> (noise[i], k);
        ASSERT_EQ (e.left[i], expected) << i;
    }
    // The same magnitude as the input.
    Effect tone ("fx_bass_grit", 48000);
    tone.set ("grit", 0.0f);
    tone.process (sineWave (48000, 120.0, 48000.0, 0.5), 256);
    // At the crossover frequency both bands are 3 dB down, so an error in how they recombine shows
    // clearly here.
    EXPECT_NEAR (toDb (gainAt (tone.left, 24000, 48000, 48000.0, 120.0, 0.5)), 0.0, 0.01);
}

TEST (BassGrit, GritAddsHarmonicsAboveTheBass)
{
    Effect e ("fx_bass_grit", 48000);
    e.set ("grit", 1.0f);
    e.process (sineWave (48000, 80.0, 48000.0, 0.5), 256);
    // 240 and 400 Hz are the third and fifth harmonics of the 80 Hz input, which contains neither.
    EXPECT_GT (amplitudeAt (e.left, 24000, 48000, 48000.0, 240.0) + amplitudeAt (e.left, 24000, 48000, 48000.0, 400.0), 0.01);
}
