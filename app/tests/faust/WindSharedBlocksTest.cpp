// The shared blocks as the wind designs use them: the band-limited square
// oscillator (the odd-harmonic rows of the square bank read through the saw
// bank's row choice), the saw bank's row choice and the allpass saturator.
#include "faust/blocks/Filters.h"
#include "faust/blocks/Oscillators.h"
#include "faust/blocks/Tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace blocks = mivodaw::faust::blocks;

namespace
{
float squareAt (float hz, float phase, float rate)
{
    blocks::ensureSquareBank();
    return blocks::squareOsc (blocks::squareBank(), blocks::chooseBankLevels (hz, 0.5f * rate), phase);
}

// |DFT| of one row at harmonic k, divided by n/2 (the amplitude of a sine).
double rowHarmonic (int level, int k)
{
    const float* row = blocks::squareBank() + blocks::bankOffsets[(size_t) level];
    const int n = blocks::bankLengths[(size_t) level];
    double re = 0.0, im = 0.0;
    for (int j = 0; j < n; ++j)
    {
        re += row[j] * std::cos (2.0 * M_PI * k * j / n);
        im += row[j] * std::sin (2.0 * M_PI * k * j / n);
    }
    return std::sqrt (re * re + im * im) / (n / 2.0);
}
} // namespace

TEST (SquareBank, EachRowHoldsTheOddHarmonicsUpToItsCount)
{
    blocks::ensureSquareBank();
    const int oddCounts[20] = { 1, 1, 1, 2, 3, 4, 6, 8, 11, 16, 23, 32, 45, 64, 91, 128, 181, 256, 362, 512 };
    for (int row = 0; row < 20; ++row)
    {
        SCOPED_TRACE (row);
        const int level = row + 1;
        const int count = oddCounts[row];
        // The first and the last odd harmonic carry 1/(2k-1), the next odd one
        // and the even ones nothing.
        EXPECT_NEAR (rowHarmonic (level, 1), 1.0, 0.01);
        EXPECT_NEAR (rowHarmonic (level, 2 * count - 1), 1.0 / (2 * count - 1), 0.01);
        if (2 * count + 1 < blocks::bankLengths[(size_t) level] / 2)
        {
            EXPECT_LT (rowHarmonic (level, 2 * count + 1), 1e-3);
        }
        EXPECT_LT (rowHarmonic (level, 2), 1e-3);
        EXPECT_EQ (blocks::squareBank()[blocks::bankOffsets[(size_t) level]], 0.0f);
    }
}

TEST (SquareBank, SwingsBetweenPlusAndMinusOneStartingFromZero)
{
    for (float hz : { 55.0f, 220.0f, 1000.0f })
    {
        EXPECT_EQ (squareAt (hz, 0.0f, 48000.0f), 0.0f) << hz;
        // The partial sums ripple about the plateau (by 3 % with 11 odd harmonics at 1 kHz).
        EXPECT_NEAR (squareAt (hz, 0.25f, 48000.0f), 1.0f, 0.04f) << hz;
        EXPECT_NEAR (squareAt (hz, 0.75f, 48000.0f), -1.0f, 0.04f) << hz;
    }
}

TEST (SquareBank, FromAnEighthOfTheRateUpItIsASineOf4OverPi)
{
    for (float rate : { 44100.0f, 48000.0f })
        for (float hz : { rate / 8.0f, rate / 6.0f, rate / 4.0f, rate / 2.0f })
        {
            SCOPED_TRACE (hz);
            for (float phase : { 0.125f, 0.25f, 0.4f, 0.75f })
                EXPECT_NEAR (squareAt (hz, phase, rate), 1.2732395f * std::sin (2.0f * (float) M_PI * phase), 2e-3f);
        }
    // Just below an eighth (5.5 kHz at 44.1 kHz) the row with two odd harmonics fades in.
    EXPECT_GT (std::fabs (squareAt (5000.0f, 0.25f, 44100.0f) - 1.2732395f), 0.05f);
}

TEST (SquareBank, OneHertzOrLessSelectsRowsAsOneHertz)
{
    const auto one = blocks::chooseBankLevels (1.0f, 24000.0f);
    for (float hz : { 0.0f, 0.5f, -0.7f, -1.0f })
    {
        const auto l = blocks::chooseBankLevels (hz, 24000.0f);
        EXPECT_EQ (l.level0, one.level0) << hz;
        EXPECT_EQ (l.level1, one.level1) << hz;
        EXPECT_EQ (l.weight0, one.weight0) << hz;
    }
    EXPECT_EQ (one.level0, 19); // the row of 724 (512 odd) harmonics
}

TEST (SawRows, RowChoiceFollowsTheHalfOctavesOfHeadroom)
{
    // 440 Hz at 44.1 kHz: x = 2 log2 (22050 / 440) = 11.29, row 10 (45 harmonics) alone.
    const auto a4 = blocks::chooseBankLevels (440.0f, 22050.0f);
    EXPECT_EQ (a4.level0, 11);
    EXPECT_EQ (a4.weight1, 0.0f);
    // At and above half the rate, one or two harmonics.
    for (float hz : { 22050.0f, 30000.0f, -22050.0f })
        EXPECT_LE (blocks::chooseBankLevels (hz, 22050.0f).level0, 2) << hz;
    // Inside the first 0.15 of a half-octave step the lower row fades out.
    const float hz = 24000.0f / std::pow (2.0f, 10.05f / 2.0f);
    const auto fading = blocks::chooseBankLevels (hz, 24000.0f);
    EXPECT_EQ (fading.level0, 10);
    EXPECT_EQ (fading.level1, 9);
    EXPECT_NEAR (fading.weight0, 0.05f * 6.6666665f, 1e-3f);
    // The first read after a clear (phase 0) is 0.
    blocks::ensureSawBank();
    EXPECT_EQ (blocks::bankRead (blocks::sawBank(), a4, 0.0f), 0.0f);
    // Then the normalised saw falls from about +1 to about -1 over the period.
    EXPECT_NEAR (blocks::sawOsc (blocks::sawBank(), a4, 0.25f), 0.5f, 0.02f);
    EXPECT_NEAR (blocks::sawOsc (blocks::sawBank(), a4, 0.75f), -0.5f, 0.02f);
}

TEST (AllpassSaturator, ZeroStaysZeroAndAConstantSettlesToItsTanh)
{
    blocks::AllpassSaturator zero;
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (zero.process (0.0f), 0.0f);
    for (float x0 : { 0.3f, 1.0f, -2.5f, 4.0f })
    {
        blocks::AllpassSaturator s;
        float y = 0.0f;
        for (int i = 0; i < 2000; ++i)
            y = 0.5f * s.process (x0);
        EXPECT_NEAR (y, std::tanh (x0), 1e-5f) << x0;
    }
}

TEST (AllpassSaturator, TheFirstSampleIsHalfOfBranchB)
{
    const float product = 0.06824398f * 0.45636225f * 0.5053174f * 0.878511f; // chain B on a first sample
    for (float x : { 0.5f, -3.0f })
    {
        blocks::AllpassSaturator s;
        EXPECT_NEAR (0.5f * s.process (x), 0.5f * product * std::tanh (product * x), 1e-7f) << x;
    }
}

TEST (AllpassSaturator, SmallSignalsPassUpTo045OfTheRateAndCancelAtHalf)
{
    struct Row { double fraction, gain, tolerance; };
    for (const Row& r : { Row { 0.05, 1.0, 1e-3 }, Row { 0.45, 0.9993, 2e-3 }, Row { 0.49, 0.65, 0.03 }, Row { 0.5, 0.0, 1e-3 } })
    {
        // The steady response's amplitude at the input frequency, over 16000 samples.
        blocks::AllpassSaturator s;
        double re = 0.0, im = 0.0;
        for (int i = 0; i < 20000; ++i)
        {
            const float x = 1e-3f * (float) std::cos (2.0 * M_PI * r.fraction * i + 0.3);
            const float y = 0.5f * s.process (x);
            if (i >= 4000)
            {
                re += y * std::cos (2.0 * M_PI * r.fraction * i);
                im += y * std::sin (2.0 * M_PI * r.fraction * i);
            }
        }
        const double factor = r.fraction == 0.5 ? 1.0 : 2.0; // at half the rate the sine part vanishes
        EXPECT_NEAR (factor * std::sqrt (re * re + im * im) / 16000.0 / 1e-3 / (r.fraction == 0.5 ? std::cos (0.3) : 1.0), r.gain,
                     r.tolerance)
            << r.fraction;
    }
}
