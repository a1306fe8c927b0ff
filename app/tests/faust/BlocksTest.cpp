// The shared building blocks: tables, bank level choice, phase rule,
// envelopes, noise.
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Noise.h"
#include "faust/blocks/Oscillators.h"
#include "faust/blocks/Rate.h"
#include "faust/blocks/Tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace blocks = mivodaw::faust::blocks;

namespace
{
struct Tables : ::testing::Test
{
    static void SetUpTestSuite()
    {
        blocks::ensureSineTable();
        blocks::ensureSawBank();
        blocks::ensureSquareBank();
        blocks::ensureTriangleBank();
        blocks::ensureCarrierTables();
    }
};
} // namespace

TEST_F (Tables, SineTableHitsItsQuarterPoints)
{
    const float* t = blocks::sineTable();
    EXPECT_EQ (t[0], 0.0f);
    EXPECT_EQ (t[16384], 1.0f);
    EXPECT_NEAR (t[32768], 0.0f, 1.0e-6f);
    EXPECT_EQ (t[49152], -1.0f);
    EXPECT_EQ (t[65536], 0.0f);
    EXPECT_NEAR (t[8192], std::sqrt (0.5f), 1.0e-6f);
}

TEST_F (Tables, SineReadInterpolatesAndStaysInsideTheTable)
{
    const float* t = blocks::sineTable();
    EXPECT_EQ (blocks::sineRead (t, 0.0f), 0.0f);
    EXPECT_NEAR (blocks::sineRead (t, 0.25f), 1.0f, 1.0e-7f);
    EXPECT_NEAR (blocks::sineRead (t, 0.1234567f), std::sin (2.0 * M_PI * 0.1234567), 2.0e-6);
    // A phase of exactly 1 (frac of a tiny negative number) reads the last entry.
    EXPECT_EQ (blocks::sineRead (t, 1.0f), 0.0f);
    EXPECT_EQ (blocks::sineRead (t, std::nanf ("")), 0.0f);
}

TEST_F (Tables, BankLayoutEndsAt16180)
{
    EXPECT_EQ (blocks::bankOffsets[21], 16180);
    EXPECT_EQ (blocks::bankLengths[21], 4096);
    for (int level = 1; level <= 20; ++level)
    {
        const int harmonics = (int) std::floor (std::pow (2.0f, level * 0.5f));
        EXPECT_EQ (blocks::bankLengths[(size_t) level], std::max (256, 4 * harmonics)) << level;
        EXPECT_EQ (blocks::bankOffsets[(size_t) level + 1],
                   blocks::bankOffsets[(size_t) level] + blocks::bankLengths[(size_t) level]) << level;
    }
}

TEST_F (Tables, SawLevelsAreBandLimitedSawtooths)
{
    const float* saw = blocks::sawBank();
    // Level 1: one harmonic, sin(2 pi m / 256).
    for (int m = 0; m < 256; m += 7)
        EXPECT_NEAR (saw[m], std::sin (2.0 * M_PI * m / 256.0), 2.0e-3) << m;
    for (int level = 1; level <= 20; ++level)
    {
        const int o = blocks::bankOffsets[(size_t) level], n = blocks::bankLengths[(size_t) level];
        const int harmonics = (int) std::floor (std::pow (2.0f, level * 0.5f));
        EXPECT_EQ (saw[o], 0.0f) << level;
        // Entry m approximates the partial sum of sin(2 pi h m / n) / h.
        for (int m : { n / 8, n / 3, n / 2 + 5, 7 * n / 8 })
        {
            double want = 0;
            for (int h = 1; h <= harmonics; ++h)
                want += std::sin (2.0 * M_PI * h * m / n) / h;
            EXPECT_NEAR (saw[o + m], want, 5.0e-3) << "level " << level << " entry " << m;
        }
    }
}

TEST_F (Tables, SquareAndTriangleLevelsFollowTheOddHarmonics)
{
    const float* square = blocks::squareBank();
    const float* triangle = blocks::triangleBank();
    const float* gain = blocks::triangleGain();
    const float expectedGain[22] = { 0,         1,         1,         1,         1.1111112f, 1.1511111f,
                                     1.1715193f, 1.1921294f, 1.202491f, 1.2109889f, 1.2180806f, 1.2228327f,
                                     1.2258887f, 1.2281452f, 1.2297944f, 1.2309533f, 1.2317474f, 1.2323194f,
                                     1.232724f,  1.2330099f, 1.2332122f, 1.2332122f };
    for (int i = 0; i < 22; ++i)
        EXPECT_NEAR (gain[i], expectedGain[i], 2.0e-7f) << i;

    for (int level : { 1, 4, 9, 14, 20 })
    {
        const int o = blocks::bankOffsets[(size_t) level], n = blocks::bankLengths[(size_t) level];
        const int odd = ((int) std::floor (std::pow (2.0f, level * 0.5f)) + 1) / 2;
        EXPECT_EQ (square[o], 0.0f);
        EXPECT_EQ (triangle[o], 0.0f);
        for (int m : { n / 8, n / 4, n / 2, 5 * n / 8 })
        {
            double sq = 0, tri = 0;
            for (int k = 1; k <= odd; ++k)
            {
                const double h = 2 * k - 1;
                sq += std::sin (h * 2.0 * M_PI * m / n) / h;
                tri += (std::cos (h * 2.0 * M_PI * m / n) - 1.0) / (h * h);
            }
            EXPECT_NEAR (square[o + m], sq, 5.0e-3) << "level " << level << " entry " << m;
            EXPECT_NEAR (triangle[o + m], tri, 5.0e-3) << "level " << level << " entry " << m;
        }
        // The triangle's trough at mid-period is -2 times the level's gain.
        EXPECT_NEAR (triangle[o + n / 2], -2.0f * gain[level], 5.0e-3f) << level;
    }
}

TEST_F (Tables, CarrierTablesAreSineAndCosine)
{
    EXPECT_EQ (blocks::carrierSine()[0], 0.0f);
    EXPECT_EQ (blocks::carrierCosine()[0], 1.0f);
    EXPECT_EQ (blocks::carrierSine()[16384], 1.0f);
    EXPECT_NEAR (blocks::carrierCosine()[32768], -1.0f, 1.0e-7f);
    EXPECT_NEAR (blocks::carrierSine()[1000], std::sin (2.0 * M_PI * 1000 / 65536), 1.0e-7);
}

TEST_F (Tables, FillingTwiceChangesNothing)
{
    const float before = blocks::sawBank()[12345];
    blocks::ensureSawBank();
    EXPECT_EQ (blocks::sawBank()[12345], before);
}

struct LevelCase
{
    float hz, nyquist;
    int primary, secondary;
    float primaryWeight;
};

TEST (BankLevels, ChoiceFollowsTheHalfOctaveHeadroom)
{
    const auto level = [] (int offset) {
        for (int b = 1; b <= 20; ++b)
            if (blocks::bankOffsets[(size_t) b] == offset)
                return b;
        return -1;
    };
    const LevelCase cases[] = {
        { 55.0f, 22050.0f, 17, -1, 1.0f },   // a = 17.29: past the 0.15 crossfade, level 17 alone
        { 2000.0f, 22050.0f, 6, -1, 1.0f },  // a = 6.93
        { 21.0f, 22050.0f, 19, -1, 1.0f },   // a >= 20
        { 0.5f, 22050.0f, 19, -1, 1.0f },    // |f| <= 1 counts as 1 Hz
        { 28.0f, 22050.0f, 19, -1, 1.0f },   // a = 19.24 >= 19.15: level 19 alone
        { 12000.0f, 22050.0f, 1, -1, 1.0f }, // a < 2 (f > R/4): level 1 alone
        { 30000.0f, 22050.0f, 1, -1, 1.0f }, // above Nyquist
        { 220.0f, 22050.0f, 13, -1, 1.0f },  // the default pad note reads level 13 alone
    };
    for (const auto& c : cases)
    {
        const auto l = blocks::chooseBankLevels (c.hz, c.nyquist);
        SCOPED_TRACE (c.hz);
        EXPECT_EQ (level (l.offset0), c.primary);
        EXPECT_EQ (l.weight0, c.primaryWeight);
        EXPECT_EQ (l.weight1, 0.0f);
    }
    // Exactly on a half-octave boundary: level r with weight 0, level r - 1 with weight 1.
    const float boundary = 22050.0f * std::pow (2.0f, -5.0f); // a = 10
    const auto l = blocks::chooseBankLevels (boundary, 22050.0f);
    if (l.weight1 != 0.0f)
    {
        EXPECT_EQ (level (l.offset0), 10);
        EXPECT_EQ (level (l.offset1), 9);
        EXPECT_NEAR (l.weight0, 0.0f, 1.0e-4f);
    }
    else
        EXPECT_EQ (level (l.offset0), 9);
    // Inside the crossfade: both levels with complementary weights.
    const auto mid = blocks::chooseBankLevels (22050.0f * std::pow (2.0f, -5.04f), 22050.0f); // a = 10.08
    EXPECT_EQ (level (mid.offset0), 10);
    EXPECT_EQ (level (mid.offset1), 9);
    EXPECT_NEAR (mid.weight0, 0.5333f, 1.0e-3f);
    EXPECT_EQ (mid.weight0 + mid.weight1, 1.0f);
}

TEST (BankLevels, ReadOfPhaseZeroIsEntryZero)
{
    blocks::ensureSawBank();
    const auto l = blocks::chooseBankLevels (55.0f, 22050.0f);
    EXPECT_EQ (blocks::bankRead (blocks::sawBank(), l, 0.0f), 0.0f);
    // A quarter period into a low level reads near the saw's pi/4 ramp point.
    const auto low = blocks::chooseBankLevels (4000.0f, 22050.0f);
    EXPECT_NEAR (-(2.0 / M_PI) * blocks::bankRead (blocks::sawBank(), low, 0.5f), 0.0, 1.0e-3);
}

TEST (PhaseRule, PhaseIsZeroOnTheFirstSampleThenNTimesTheIncrement)
{
    const float inc = 0.013f;
    float phase = 0.0f, running = 0.0f;
    for (int n = 0; n < 200; ++n)
    {
        phase = blocks::advancePhase (phase, inc, running);
        running = 1.0f;
        EXPECT_NEAR (phase, std::fmod (n * 0.013, 1.0), 2.0e-6) << n;
    }
    EXPECT_EQ (blocks::frac (16777216.5f), 0.0f);
    EXPECT_GE (blocks::frac (-0.25f), 0.0f);
}

TEST (Envelopes, AdsrRisesDecaysHoldsAndReleasesLinearly)
{
    const float rate = 1000.0f;
    const float an = blocks::samplesOf (0.01f, rate), dn = blocks::samplesOf (0.02f, rate), rn = blocks::samplesOf (0.005f, rate);
    const blocks::AdsrShape s { an, 1.0f / an, (1.0f - 0.5f) / dn, 0.5f, 1.0f / rn };
    blocks::GateCounters g;
    std::vector<float> env;
    for (int i = 0; i < 60; ++i)
    {
        g.step (1.0f, false);
        env.push_back (blocks::adsr (g, s));
    }
    EXPECT_FLOAT_EQ (env[0], 0.1f);
    EXPECT_FLOAT_EQ (env[9], 1.0f);  // n(a) samples
    EXPECT_FLOAT_EQ (env[29], 0.5f); // n(a) + n(d) samples
    EXPECT_FLOAT_EQ (env[59], 0.5f);
    for (int i = 0; i < 10; ++i)
    {
        g.step (0.0f, true);
        env.push_back (blocks::adsr (g, s));
    }
    EXPECT_FLOAT_EQ (env[60], 0.4f);
    EXPECT_EQ (env[64], 0.0f); // exactly n(r) samples after the gate fell
    EXPECT_EQ (env[69], 0.0f);
    // A new rising edge restarts the attack from the bottom.
    g.step (1.0f, false);
    EXPECT_FLOAT_EQ (blocks::adsr (g, s), 0.1f);
}

TEST (Envelopes, TriggerArRunsItsCourseWhateverTheGate)
{
    blocks::GateCounters g;
    const float an = 4, rn = 8;
    std::vector<float> env;
    for (int i = 0; i < 3; ++i)
    {
        g.step (0.0f, true);
        env.push_back (blocks::ar (g, an, 1.0f / an, 1.0f / rn));
    }
    g.step (1.0f, false);
    env.push_back (blocks::ar (g, an, 1.0f / an, 1.0f / rn));
    for (int i = 0; i < 20; ++i)
    {
        g.step (0.0f, true); // the gate falls at once
        env.push_back (blocks::ar (g, an, 1.0f / an, 1.0f / rn));
    }
    EXPECT_EQ (env[0], 0.0f);
    EXPECT_EQ (env[2], 0.0f);
    EXPECT_FLOAT_EQ (env[3], 0.25f);
    EXPECT_FLOAT_EQ (env[6], 1.0f);   // t = n(a)
    EXPECT_FLOAT_EQ (env[10], 0.5f);
    EXPECT_EQ (env[14], 0.0f);        // t = n(a) + n(r)
    EXPECT_EQ (env[20], 0.0f);
}

TEST (Envelopes, GlideWithZeroTimeFollowsAtOnce)
{
    EXPECT_EQ (blocks::glidePole (0.0f, 48000.0f), 0.0f);
    EXPECT_EQ (blocks::glidePole (1.0e-8f, 48000.0f), 0.0f);
    EXPECT_NEAR (blocks::glidePole (0.06f, 48000.0f), std::exp (-1.0 / 2880.0), 1.0e-6);
}

TEST (Noise, SequenceStartsAt12345)
{
    blocks::NoiseSource n;
    EXPECT_EQ (n.next(), 12345.0f * 4.656613e-10f);
    const auto second = (std::int32_t) (12345u * 1103515245u + 12345u);
    EXPECT_EQ (n.next(), (float) second * 4.656613e-10f);
    for (int i = 0; i < 1000; ++i)
    {
        const float v = n.next();
        ASSERT_GE (v, -1.0f);
        ASSERT_LE (v, 1.0f);
    }
}

#include "faust/blocks/BankQuad.h"

#include <cstring>
#include <random>

TEST (BankQuad, FourLanesReadExactlyWhatSingleReadsGive)
{
    blocks::ensureSawBank();
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> hz (1.0f, 30000.0f), unit (0.0f, 1.0f);
    const float edgePhases[] = { 0.0f, 1.0f, 0.99999994f, 0.5f, 1.0e-9f, std::nanf ("") };
    for (int round = 0; round < 2000; ++round)
    {
        blocks::BankQuad quad;
        std::array<blocks::BankLevels, 4> levels;
        for (int lane = 0; lane < 4; ++lane)
        {
            // Mostly random, sometimes exactly on a half-octave boundary or inside a crossfade.
            float f = hz (rng);
            if (round % 5 == 0)
                f = 24000.0f * std::pow (2.0f, -(float) (lane + 2 + round % 7) * 0.5f) * (lane == 1 ? 0.995f : 1.0f);
            levels[(size_t) lane] = blocks::chooseBankLevels (f, 24000.0f);
            quad.setLevels (lane, levels[(size_t) lane]);
        }
        for (int k = 0; k < 8; ++k)
        {
            float phases[4];
            for (int lane = 0; lane < 4; ++lane)
                phases[lane] = k < 6 && lane == round % 4 ? edgePhases[k] : unit (rng);
            float out[4];
            quad.read (blocks::sawBank(), phases, out);
            for (int lane = 0; lane < 4; ++lane)
            {
                const float want = blocks::bankRead (blocks::sawBank(), levels[(size_t) lane], phases[lane]);
                ASSERT_EQ (std::memcmp (&out[lane], &want, sizeof (float)), 0)
                    << "round " << round << " lane " << lane << " phase " << phases[lane] << ": " << out[lane] << " vs " << want;
            }
        }
    }
}
