// The shared building blocks: tables, bank level choice, phase rule,
// envelopes, noise, filter sections and delay lines.
#include "faust/blocks/Delays.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/blocks/Oscillators.h"
#include "faust/blocks/Rate.h"
#include "faust/blocks/Tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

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

// Each level of a guarded copy is the level's last entry, the level, then
// its first two entries, so four consecutive entries from any position are
// the cubic read's four wrapped neighbours.
TEST_F (Tables, GuardedCopiesHoldEachLevelBetweenItsWrappedNeighbours)
{
    blocks::ensureSawBank (blocks::BankFill::sumTimesStep);
    blocks::ensureTriangleBank (blocks::TriangleFill::sumFirst);
    const float* const banks[] = { blocks::sawBank(), blocks::sawBank (blocks::BankFill::sumTimesStep), blocks::squareBank(),
                                   blocks::triangleBank(), blocks::triangleBank (blocks::TriangleFill::sumFirst) };
    EXPECT_EQ (blocks::guardedBankOffsets[21], blocks::guardedBankSize);
    for (const float* bank : banks)
    {
        const float* guarded = blocks::guardedBank (bank);
        ASSERT_NE (guarded, nullptr);
        for (size_t level = 1; level <= 20; ++level)
        {
            const int length = blocks::bankLengths[level];
            const float* in = bank + blocks::bankOffsets[level];
            const float* out = guarded + blocks::guardedBankOffsets[level];
            EXPECT_EQ (blocks::guardedBankOffsets[level + 1] - blocks::guardedBankOffsets[level], length + 3) << level;
            for (int i = -1; i <= length + 1; ++i)
                ASSERT_EQ (out[i + 1], in[(i + length) % length]) << "level " << level << " entry " << i;
        }
    }
    EXPECT_EQ (blocks::guardedBank (blocks::sineTable()), nullptr);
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

TEST (Envelopes, AdsrShapeFromSecondsAndTheDivisionForm)
{
    // sax_reed's amplitude: adsr(attack, 0.12, 0.82, release) at 44.1 kHz.
    const auto s = blocks::adsrShape (0.05f, 0.12f, 0.82f, 0.3f, 44100.0f);
    EXPECT_EQ (s.attackLength, std::max (1.0f, 0.05f * 44100.0f));
    EXPECT_EQ (s.attackStep, 1.0f / s.attackLength);
    EXPECT_EQ (s.decaySlope, (1.0f - 0.82f) / std::max (1.0f, 0.12f * 44100.0f));
    EXPECT_EQ (s.sustain, 0.82f);
    EXPECT_EQ (s.releaseLength, std::max (1.0f, 0.3f * 44100.0f));
    EXPECT_EQ (s.releaseStep, 1.0f / s.releaseLength);
    blocks::GateCounters g;
    for (int i = 0; i < 30000; ++i)
    {
        const bool off = i >= 12000;
        g.step (off ? 0.0f : 1.0f, off);
        const float byStep = blocks::adsr (g, s);
        const float byLength = blocks::adsr<blocks::Divide::byLength> (g, s);
        ASSERT_NEAR (byStep, byLength, 2.0e-7f) << i;
        if (i == 0)
        {
            EXPECT_EQ (byLength, 1.0f / s.attackLength);
        }
        if (i == 12000)
        {
            EXPECT_EQ (byLength, std::max (0.0f, (1.0f - 1.0f / s.releaseLength) * 0.82f));
        }
    }
    EXPECT_EQ (blocks::adsr<blocks::Divide::byLength> (g, s), 0.0f);
    // Lengths below one sample count as one sample.
    const auto tiny = blocks::adsrShape (0.0f, 0.0f, 0.5f, 0.0f, 48000.0f);
    EXPECT_EQ (tiny.attackLength, 1.0f);
    EXPECT_EQ (tiny.decaySlope, 0.5f);
    EXPECT_EQ (tiny.releaseLength, 1.0f);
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

#include "faust/blocks/BankOctet.h"

#if MIVODAW_WIDE_LANES_AVAILABLE
namespace
{
MIVODAW_WIDE_LANES void readOctet (blocks::BankOctet& octet, const float* table, const float* phases, float* out)
{
    _mm256_storeu_ps (out, octet.read (table, _mm256_loadu_ps (phases)));
}
} // namespace

// Over the banks with a guarded copy (read with one load per lane) and a
// table without one (read through gathers).
TEST (BankOctet, EightLanesReadExactlyWhatSingleReadsGive)
{
    if (! blocks::hasWideLanes())
        GTEST_SKIP() << "this processor has no AVX2";
    blocks::ensureSawBank();
    blocks::ensureSquareBank();
    blocks::ensureTriangleBank (blocks::TriangleFill::expanded);
    const std::vector<float> plainCopy (blocks::sawBank(), blocks::sawBank() + blocks::bankSize);
    ASSERT_EQ (blocks::guardedBank (plainCopy.data()), nullptr);
    const float* const tables[] = { blocks::sawBank(), blocks::squareBank(), blocks::triangleBank (blocks::TriangleFill::expanded),
                                    plainCopy.data() };
    for (const float* table : tables)
    {
        SCOPED_TRACE (table == plainCopy.data() ? "a table without guards" : "a guarded bank");
        std::mt19937 rng (11);
        std::uniform_real_distribution<float> hz (1.0f, 30000.0f), unit (0.0f, 1.0f);
        const float edgePhases[] = { 0.0f, 1.0f, 0.99999994f, 0.5f, 1.0e-9f, std::nanf ("") };
        for (int round = 0; round < 2000; ++round)
        {
            blocks::BankOctet octet;
            std::array<blocks::BankLevels, 8> levels;
            for (int lane = 0; lane < 8; ++lane)
            {
                float f = hz (rng);
                if (round % 5 == 0)
                    f = 24000.0f * std::pow (2.0f, -(float) (lane + 2 + round % 7) * 0.5f) * (lane == 1 ? 0.995f : 1.0f);
                levels[(size_t) lane] = blocks::chooseBankLevels (f, 24000.0f);
                octet.setLevels (lane, levels[(size_t) lane]);
            }
            for (int k = 0; k < 8; ++k)
            {
                float phases[8], out[8];
                for (int lane = 0; lane < 8; ++lane)
                    phases[lane] = k < 6 && lane == round % 8 ? edgePhases[k] : unit (rng);
                readOctet (octet, table, phases, out);
                for (int lane = 0; lane < 8; ++lane)
                {
                    const float want = blocks::bankRead (table, levels[(size_t) lane], phases[lane]);
                    ASSERT_EQ (std::memcmp (&out[lane], &want, sizeof (float)), 0)
                        << "round " << round << " lane " << lane << " phase " << phases[lane] << ": " << out[lane] << " vs " << want;
                }
            }
        }
    }
}
#endif

// ---------------------------------------------------------------------------
// Rate, envelopes and pitch helpers shared by the drum, keys, string and wind
// families.

TEST (Rate, BelowNyquistHoldsFrequenciesUnderNinetyPercentOfHalfTheRate)
{
    EXPECT_EQ (blocks::belowNyquist (9000.0f, 48000.0f), 9000.0f);
    EXPECT_EQ (blocks::belowNyquist (9000.0f, 16000.0f), 0.45f * 16000.0f);
    EXPECT_EQ (blocks::belowNyquist (21600.0f, 48000.0f), 21600.0f);
    EXPECT_EQ (blocks::belowNyquist (21601.0f, 48000.0f), 21600.0f);
    EXPECT_TRUE (std::isnan (blocks::belowNyquist (std::nanf (""), 48000.0f)));
}

TEST (Envelopes, LogPitchIsTheNaturalLogWithOneHertzForNonPositivePitches)
{
    EXPECT_EQ (blocks::logPitch (440.0f), std::log (440.0f));
    EXPECT_EQ (blocks::logPitch (1.0f), 0.0f);
    EXPECT_NEAR (blocks::logPitch (2.7182817f), 1.0f, 1.0e-7f);
    for (float hz : { 0.0f, -0.0f, -1.0f, -440.0f, std::nanf ("") })
        EXPECT_EQ (blocks::logPitch (hz), 0.0f) << hz;
}

TEST (Envelopes, AsrRisesHoldsAndFallsByOnePerReleaseLength)
{
    // keys_dark's vibrato fade at 48 kHz is in over 0.6 s and out at 1 per
    // 0.3 s; 0.6f * 48000 rounds to 28800.002, so the exact checks below use
    // the same lengths made of 0.5 s and 0.25 s at 57600 Hz.
    const auto keys = blocks::asrShape (0.6f, 0.3f, 48000.0f);
    EXPECT_FLOAT_EQ (keys.attackLength, 28800.0f);
    EXPECT_FLOAT_EQ (keys.releaseLength, 14400.0f);
    const auto shape = blocks::asrShape (0.5f, 0.25f, 57600.0f);
    EXPECT_EQ (shape.attackLength, 28800.0f);
    EXPECT_EQ (shape.releaseLength, 14400.0f);
    for (bool byLength : { false, true })
    {
        auto env = [&] (const blocks::GateCounters& g) {
            return byLength ? blocks::asr<blocks::Divide::byLength> (g, shape) : blocks::asr (g, shape);
        };
        blocks::GateCounters g;
        g.step (0.0f, true);
        EXPECT_EQ (env (g), 0.0f) << "silent before the first note";
        std::vector<float> e;
        for (int i = 0; i < 30000; ++i)
        {
            g.step (1.0f, false);
            e.push_back (env (g));
        }
        EXPECT_FLOAT_EQ (e[0], 1.0f / 28800.0f);
        EXPECT_FLOAT_EQ (e[14399], 0.5f);
        EXPECT_EQ (e[28799], 1.0f);
        EXPECT_EQ (e[29999], 1.0f);
        // Released from 1: down by 1 per 14400 samples, then held at 0.
        for (int i = 0; i < 15000; ++i)
        {
            g.step (0.0f, true);
            e.push_back (env (g));
        }
        EXPECT_FLOAT_EQ (e[30000 + 7199], 0.5f);
        EXPECT_EQ (e[30000 + 14399], 0.0f);
        EXPECT_EQ (e.back(), 0.0f);
        // A release from halfway reaches 0 after half the release length.
        for (int i = 0; i < 14400; ++i)
            g.step (1.0f, false);
        g.step (0.0f, true);
        EXPECT_NEAR (env (g), 0.5f - 1.0f / 14400.0f, 1.0e-6f);
        for (int i = 0; i < 7199; ++i)
            g.step (0.0f, true);
        EXPECT_LE (env (g), 1.0e-6f);
    }
    // A gate of 0.5 lengthens the attack by two without lowering the top.
    blocks::GateCounters g;
    for (int i = 0; i < 57600; ++i)
        g.step (0.5f, false);
    EXPECT_EQ (blocks::asr (g, shape), 1.0f);
    g.step (0.0f, true);
    g.step (0.5f, false);
    EXPECT_FLOAT_EQ (blocks::asr (g, shape), 0.5f / 28800.0f);
}

TEST (Envelopes, AsrDivisionFormsAgreeWithinRounding)
{
    for (float seconds : { 0.03f, 0.06f, 0.3f, 0.35f })
    {
        const auto shape = blocks::asrShape (seconds, 0.1f, 44100.0f);
        blocks::GateCounters g;
        for (int i = 0; i < 20000; ++i)
        {
            g.step (i < 15000 ? 1.0f : 0.0f, i >= 15000);
            ASSERT_NEAR (blocks::asr (g, shape), blocks::asr<blocks::Divide::byLength> (g, shape), 2.0e-7f) << i;
        }
    }
    // A length of less than one sample counts as one sample.
    EXPECT_EQ (blocks::asrShape (0.0f, 0.0f, 48000.0f).attackLength, 1.0f);
    EXPECT_EQ (blocks::asrShape (0.01f, 0.01f, 1.0f).releaseStep, 1.0f);
}

TEST (Envelopes, SampleHoldTakesTheNoiseOnRisingEdgesOnly)
{
    blocks::GateCounters g;
    blocks::NoiseSource noise;
    blocks::SampleHold h;
    const float gates[] = { 1, 1, 1, 0, 0, 1, 1, 0.5f, 1 };
    std::vector<float> drawn, held;
    for (float gate : gates)
    {
        const float n = noise.next();
        drawn.push_back (n);
        held.push_back (h.step (g.step (gate, gate == 0.0f), n));
    }
    // A note at the very first sample draws the generator's first value.
    EXPECT_EQ (held[0], 12345.0f * 4.656613e-10f);
    EXPECT_EQ (held[4], held[0]);
    EXPECT_EQ (held[5], drawn[5]);
    EXPECT_EQ (held[7], drawn[5]); // a falling gate holds
    EXPECT_EQ (held[8], drawn[8]); // 0.5 -> 1 rises
    blocks::SampleHold fresh;
    EXPECT_EQ (fresh.step (false, 0.7f), 0.0f) << "0 before the first edge";
}

TEST (Envelopes, ExpEnvelopeRisesInOneMillisecondAndFallsSixtyDecibelsInItsReleaseTime)
{
    // fm4_keys at 48 kHz: attack pole exp(-(1/R)/0.0001447178), release
    // tau = index_decay/6.91.
    const float rate = 48000.0f;
    const float attackPole = blocks::glidePole (0.0001447178f, rate, blocks::PoleForm::periodOverTau);
    EXPECT_EQ (attackPole, std::exp (-(1.0f / rate) / 0.0001447178f));
    blocks::ExpEnvelope e;
    for (int i = 0; i < 48; ++i)
        e.step (1.0f, attackPole);
    EXPECT_NEAR (e.value, 1.0 - std::exp (-6.91), 2.0e-4);
    for (int i = 0; i < 48 * 20; ++i)
        e.step (1.0f, attackPole);
    const float top = e.value;
    EXPECT_NEAR (top, 1.0f, 1.0e-6f);
    const float indexDecay = 0.35f;
    const float releasePole = blocks::glidePole (0.1447178f * indexDecay, rate, blocks::PoleForm::periodOverTau);
    for (int i = 0; i < (int) (indexDecay * rate); ++i)
        e.step (0.0f, releasePole);
    EXPECT_NEAR (20.0 * std::log10 (e.value / top), -60.0, 0.05);
    // The crash's form target (1 - p) + p v is the same arithmetic.
    blocks::ExpEnvelope a, b;
    b.value = a.value = 0.3f;
    for (int i = 0; i < 100; ++i)
    {
        const float target = i < 50 ? 1.0f : 0.0f;
        a.step (target, releasePole);
        b.value = target * (1.0f - releasePole) + releasePole * b.value;
        ASSERT_EQ (a.value, b.value);
    }
    // A time constant below 2^-23 jumps at once in both pole forms.
    for (auto form : { blocks::PoleForm::rateTimesTau, blocks::PoleForm::periodOverTau })
    {
        EXPECT_EQ (blocks::glidePole (1.0e-8f, rate, form), 0.0f);
        EXPECT_EQ (blocks::glidePole (-1.0e-8f, rate, form), 0.0f);
        blocks::ExpEnvelope jump;
        EXPECT_EQ (jump.step (1.0f, blocks::glidePole (0.0f, rate, form)), 1.0f);
    }
    EXPECT_NEAR (blocks::glidePole (0.02f, rate, blocks::PoleForm::periodOverTau), blocks::glidePole (0.02f, rate),
                 1.0e-7f);
}

// ---------------------------------------------------------------------------
// Filter sections.



namespace
{
// Steady-state peak gain of a filter for a sine of hz at rate, measured over
// the last quarter of two seconds.
template <typename Step>
double sineGain (double hz, double rate, Step step)
{
    const int n = (int) (2.0 * rate);
    double peak = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const float x = (float) std::sin (2.0 * M_PI * hz * i / rate);
        const float y = step (x);
        if (i >= 3 * n / 4)
            peak = std::max (peak, (double) std::fabs (y));
    }
    return peak;
}

// Magnitude of a biquad (b0 + b1 z^-1 + b2 z^-2)/(a0 + a1 z^-1 + a2 z^-2) at hz.
double biquadMagnitude (double b0, double b1, double b2, double a0, double a1, double a2, double hz, double rate)
{
    const double w = 2.0 * M_PI * hz / rate;
    const std::complex<double> z1 = std::polar (1.0, -w), z2 = std::polar (1.0, -2.0 * w);
    return std::abs ((b0 + b1 * z1 + b2 * z2) / (a0 + a1 * z1 + a2 * z2));
}

float ulps (float a, float b)
{
    return std::fabs (a - b) / std::max (std::numeric_limits<float>::min(), std::fabs (b) * 1.1920929e-7f);
}
} // namespace

TEST (Filters, TanFormCoefficientsFollowTheWrittenOrder)
{
    // kick_click's band-pass at 48 kHz: tone 3000 Hz, Q 2.2 (1/Q 0.45454547).
    const float c = std::tan (blocks::pi / 48000.0f * 3000.0f);
    const float d = 0.45454547f; // 1/2.2 rounded once (1.0f/2.2f would be 0.45454544)
    EXPECT_EQ ((float) (1.0 / 2.2), d);
    const auto nested = blocks::tanSectionCoefficients (c, d);
    EXPECT_EQ (nested.a0, (1.0f / c + d) / c + 1.0f);
    EXPECT_EQ (nested.a2, (1.0f / c - d) / c + 1.0f);
    EXPECT_EQ (nested.a1, 2.0f * (1.0f - 1.0f / (c * c)));
    EXPECT_EQ (nested.invA0, 1.0f / nested.a0);
    const auto squareFirst = blocks::tanSectionCoefficients (c, d, blocks::SumOrder::squareFirst);
    EXPECT_EQ (squareFirst.a0, 1.0f / (c * c) + d / c + 1.0f);
    const auto oneFirst = blocks::tanSectionCoefficients (c, d, blocks::SumOrder::oneFirst);
    EXPECT_EQ (oneFirst.a0, 1.0f + d / c + 1.0f / (c * c));
    EXPECT_EQ (oneFirst.a2, 1.0f - d / c + 1.0f / (c * c));
    // Hand value: c = tan(pi/16) = 0.19891237, a0 = 1/c^2 + d/c + 1 = 28.559...
    EXPECT_NEAR (nested.a0, 1.0 / (0.19891237 * 0.19891237) + 0.45454545 / 0.19891237 + 1.0, 1.0e-4);
    EXPECT_NEAR (nested.a1, 2.0 * (1.0 - 1.0 / (0.19891237 * 0.19891237)), 1.0e-4);
    // All orders, and the cotangent form with 1/t, describe one filter.
    const auto cot = blocks::sectionCoefficients (1.0f / c, d);
    for (const auto& k : { squareFirst, oneFirst, cot, blocks::sectionCoefficients (1.0f / c, d, blocks::SumOrder::nested),
                           blocks::sectionCoefficients (1.0f / c, d, blocks::SumOrder::squareFirst) })
    {
        EXPECT_LE (ulps (k.a0, nested.a0), 4.0f);
        EXPECT_LE (ulps (k.a1, nested.a1), 4.0f);
        EXPECT_LE (ulps (k.a2, nested.a2), 4.0f);
    }
    // The landed cotangent order is unchanged: 1 + c d + c^2.
    const float cc = 1.0f / c;
    EXPECT_EQ (cot.a0, 1.0f + cc * d + cc * cc);
    EXPECT_EQ (blocks::sectionCoefficients (cc, d, blocks::SumOrder::squareFirst).a0, cc * cc + d * cc + 1.0f);
}

TEST (Filters, SectionImpulseResponsesMatchTheRecursionByHand)
{
    const auto k = blocks::tanSectionCoefficients (std::tan (blocks::pi * 2500.0f / 48000.0f), blocks::sqrt2);
    const float g = 0.7f;
    for (int output = 0; output < 3; ++output)
    {
        for (bool divide : { false, true })
        {
            blocks::Section2 s;
            float y[3];
            for (int n = 0; n < 3; ++n)
            {
                const float x = n == 0 ? 1.0f : 0.0f;
                if (output == 0)
                    y[n] = divide ? s.lowpass<blocks::Norm::byDivision> (x, k, g) : s.lowpass (x, k, g);
                else if (output == 1)
                    y[n] = divide ? s.highpass<blocks::Norm::byDivision> (x, k, g) : s.highpass (x, k, g);
                else
                    y[n] = divide ? s.bandpass<blocks::Norm::byDivision> (x, k, g) : s.bandpass (x, k, g);
            }
            // w0 = 1, w1 = -a1/a0, w2 = -(a1 w1 + a2)/a0.
            const float w0 = 1.0f;
            const float w1 = divide ? 0.0f - (k.a1 * w0) / k.a0 : 0.0f - (k.a1 * w0) * k.invA0;
            const float w2 = divide ? 0.0f - (k.a1 * w1 + k.a2 * w0) / k.a0 : 0.0f - (k.a1 * w1 + k.a2 * w0) * k.invA0;
            const float want[3][3] = { { g * w0, g * (w1 + 2.0f * w0), g * (w2 + 2.0f * w1 + w0) },
                                       { g * w0, g * (w1 - 2.0f * w0), g * (w2 - 2.0f * w1 + w0) },
                                       { g * w0, g * w1, g * (w2 - w0) } };
            for (int n = 0; n < 3; ++n)
                EXPECT_EQ (y[n], want[output][n]) << output << " " << divide << " " << n;
        }
    }
    // An OutputGain that divides takes (pre comb) / value * post.
    blocks::Section2 a, b;
    const float x = 0.25f;
    EXPECT_EQ (a.highpass (x, k, blocks::OutputGain::over (3.0f, 0.5f, 7.0f)), 7.0f * x / 3.0f * 0.5f);
    EXPECT_EQ (b.lowpass (x, k, blocks::OutputGain::over (k.a0)), x / k.a0);
}

TEST (Filters, ResonatorsHaveGainTimesQAtTheirCentre)
{
    struct Row
    {
        float hz, q, gain;
    };
    // Bodies of the nylon guitar, the upright bass and the sax breath.
    const Row rows[] = { { 420, 6, 0.22f }, { 210, 5, 0.32f }, { 100, 4, 0.4f }, { 75, 9, 1 }, { 2600, 1.4f, 1 }, { 3000, 2.2f, 0.9f } };
    const double rate = 48000.0;
    for (const auto& r : rows)
        for (auto order : { blocks::SumOrder::nested, blocks::SumOrder::squareFirst, blocks::SumOrder::oneFirst })
            for (auto form : { blocks::ResonForm::gainOverProduct, blocks::ResonForm::divideByProduct, blocks::ResonForm::inverseFirst })
            {
                const float t = std::tan (blocks::pi * r.hz / (float) rate);
                const auto bp = blocks::resonBandpass (t, 1.0f / r.q, r.gain, order, form);
                blocks::ResonBandpassFilter f;
                const double g = sineGain (r.hz, rate, [&] (float x) { return f.process (x, bp); });
                EXPECT_NEAR (g, r.gain * r.q, 0.01 * r.gain * r.q) << r.hz << " Q " << r.q;
                // Half an octave off the centre the band-pass is well down.
                blocks::ResonBandpassFilter off;
                EXPECT_LT (sineGain (r.hz * 1.41421, rate, [&] (float x) { return off.process (x, bp); }), 0.9 * r.gain * r.q);

                const auto lp = blocks::resonLowpass (t, 1.0f / r.q, r.gain, order, form);
                blocks::ResonLowpassFilter l;
                EXPECT_NEAR (sineGain (r.hz, rate, [&] (float x) { return l.process (x, lp); }), r.gain * r.q, 0.01 * r.gain * r.q);
                blocks::ResonLowpassFilter dc;
                float y = 0;
                for (int i = 0; i < 48000; ++i)
                    y = dc.process (1.0f, lp);
                EXPECT_NEAR (y, r.gain, 1.0e-3 * r.gain);
            }
}

TEST (Filters, ResonatorOutputFactorsAreWrittenAsTheDesignsWriteThem)
{
    const float t = std::tan (blocks::pi * 6500.0f / 48000.0f);
    // clav_funk: resonlp Q 1.1, gain 0.384373, a0 = 1 + 0.90909094/t + 1/t^2, output gain 0.384373/a0.
    const auto clav = blocks::resonLowpass (t, 0.90909094f, 0.384373f, blocks::SumOrder::oneFirst);
    EXPECT_EQ (clav.k.a0, 1.0f + 0.90909094f / t + 1.0f / (t * t));
    EXPECT_FALSE (clav.out.divides);
    EXPECT_EQ (clav.out.value, 0.384373f / clav.k.a0);
    // kick_click: (G/(a0 c)) (w - w2).
    const auto click = blocks::resonBandpass (t, 0.45454547f, 0.9f);
    EXPECT_EQ (click.out.value, 0.9f / (click.k.a0 * t));
    // The clap: (w - w2)/(a0 K).
    const auto clap = blocks::resonBandpass (t, 0.8333333f, 1.0f, blocks::SumOrder::squareFirst, blocks::ResonForm::divideByProduct);
    EXPECT_TRUE (clap.out.divides);
    EXPECT_EQ (clap.out.value, clap.k.a0 * t);
    // The mallets: k = 1/a0, output (k/t) (w - w2).
    const auto mallet = blocks::resonBandpass (t, 0.33333334f, 1.0f, blocks::SumOrder::oneFirst, blocks::ResonForm::inverseFirst);
    EXPECT_EQ (mallet.out.value, mallet.k.invA0 / t);
}

TEST (Filters, PeakEqHasItsLevelAtTheCentreAndIsTransparentAtZeroDecibels)
{
    const float rate = 48000.0f;
    struct Row
    {
        float hz, bandwidth, db;
    };
    // fx_bell at q 2, the match bands 1389 Hz and 85 Hz, a cut.
    const Row rows[] = { { 1000, 500, 12 }, { 1000, 500, -12 }, { 1389, 982, 9 }, { 85, 60, 9 }, { 5609, 3966, -9 }, { 11272, 7970, 6 } };
    for (const auto& r : rows)
    {
        const auto p = blocks::peakEq (1.0f / std::tan (blocks::pi * r.hz / rate), blocks::peakBandwidth (r.hz, r.bandwidth, rate), r.db);
        blocks::PeakEq f;
        EXPECT_NEAR (sineGain (r.hz, rate, [&] (float x) { return f.process (x, p); }), std::pow (10.0, r.db / 20.0),
                     0.01 * std::pow (10.0, r.db / 20.0))
            << r.hz << " " << r.db;
        EXPECT_NEAR (biquadMagnitude (p.b0, p.b1, p.b2, p.k.a0, p.k.a1, p.k.a2, r.hz, rate), std::pow (10.0, r.db / 20.0), 1.0e-3);
        // Two octaves away the band has little effect.
        EXPECT_NEAR (biquadMagnitude (p.b0, p.b1, p.b2, p.k.a0, p.k.a1, p.k.a2, r.hz * 4.0 > 20000 ? r.hz / 4.0 : r.hz * 4.0, rate), 1.0,
                     0.25 * std::fabs (std::pow (10.0, r.db / 20.0) - 1.0));
    }
    // L = 0: numerator equals denominator; the output is the input up to rounding.
    const auto flat = blocks::peakEq (1.0f / std::tan (blocks::pi * 344.0f / rate), blocks::peakBandwidth (344, 243, rate), 0.0f);
    EXPECT_EQ (flat.b0, flat.k.a0);
    EXPECT_EQ (flat.b2, flat.k.a2);
    blocks::NoiseSource n;
    for (auto norm : { 0, 1 })
    {
        blocks::PeakEq f;
        for (int i = 0; i < 1000; ++i)
        {
            const float x = n.next();
            const float y = norm == 0 ? f.process (x, flat) : f.process<blocks::Norm::byReciprocal> (x, flat);
            ASSERT_NEAR (y, x, 1.0e-4f) << i; // the coefficients are near 2000 at 344 Hz
        }
    }
    // The bass grit's +4 dB 1000 Hz peak: dB = 400 10^0.2 beta = 633.957 beta.
    EXPECT_NEAR (400.0f * std::pow (10.0f, 0.2f), 633.957f, 1.0e-3f);
    const float beta = 2.0f * blocks::pi / (rate * std::sin (2.0f * blocks::pi * 1000.0f / rate));
    const float c = 1.0f / std::tan (blocks::pi * 1000.0f / rate);
    const auto grit = blocks::peakCoefficients (c, 400.0f * beta, 633.957f * beta);
    EXPECT_EQ (grit.k.a0, c * c + 400.0f * beta * c + 1.0f);
    EXPECT_EQ (grit.b0, c * c + 633.957f * beta * c + 1.0f);
    EXPECT_EQ (grit.b1, grit.k.a1);
    EXPECT_NEAR (biquadMagnitude (grit.b0, grit.b1, grit.b2, grit.k.a0, grit.k.a1, grit.k.a2, 1000, rate), std::pow (10.0, 0.2), 1.0e-3);
}

TEST (Filters, FirstOrderHighPassAndLowPassFollowTheBilinearRecursion)
{
    const float rate = 48000.0f;
    const float c = 1.0f / std::tan (blocks::pi * 220.0f / rate);
    const auto k = blocks::onePoleCoefficients (c);
    // Step response by hand: y0 = c/(1+c), y1 = (0 - (1 - c) y0)/(1 + c).
    blocks::OnePole hp;
    const float y0 = hp.highpass<blocks::Norm::byDivision> (1.0f, k);
    EXPECT_EQ (y0, (c * (1.0f - 0.0f) - (1.0f - c) * 0.0f) / (1.0f + c));
    EXPECT_EQ (hp.highpass<blocks::Norm::byDivision> (1.0f, k), (c * 0.0f - (1.0f - c) * y0) / (1.0f + c));
    blocks::OnePole lp;
    const float l0 = lp.lowpass (1.0f, k);
    EXPECT_EQ (l0, (1.0f + 0.0f - (1.0f - c) * 0.0f) * (1.0f / (1.0f + c)));
    EXPECT_EQ (lp.lowpass (1.0f, k), (1.0f + 1.0f - (1.0f - c) * l0) * (1.0f / (1.0f + c)));
    // Tangent form (hammond's click high-pass at 900 Hz): ((x - x1)/t - (1 - 1/t) y1)/(1 + 1/t).
    const float t = std::tan (blocks::pi * 900.0f / rate);
    const auto kt = blocks::onePoleTanCoefficients (t);
    blocks::OnePole th;
    const float a = th.highpass<blocks::Norm::byDivision> (0.5f, kt);
    EXPECT_EQ (a, ((0.5f - 0.0f) / t - (1.0f - 1.0f / t) * 0.0f) / (1.0f + 1.0f / t));
    EXPECT_EQ (th.highpass<blocks::Norm::byDivision> (-0.25f, kt), ((-0.25f - 0.5f) / t - (1.0f - 1.0f / t) * a) / (1.0f + 1.0f / t));
    // -3 dB at the corner for both, DC blocked by the high-pass, passed by the low-pass.
    for (bool tanForm : { false, true })
    {
        const auto kk = tanForm ? blocks::onePoleTanCoefficients (std::tan (blocks::pi * 220.0f / rate)) : k;
        blocks::OnePole h, l;
        EXPECT_NEAR (sineGain (220, rate, [&] (float x) { return h.highpass (x, kk); }), std::sqrt (0.5), 2.0e-3);
        EXPECT_NEAR (sineGain (220, rate, [&] (float x) { return l.lowpass (x, kk); }), std::sqrt (0.5), 2.0e-3);
        blocks::OnePole dcHigh, dcLow;
        float yh = 0, yl = 0;
        for (int i = 0; i < 48000; ++i)
        {
            yh = dcHigh.highpass (1.0f, kk);
            yl = dcLow.lowpass (1.0f, kk);
        }
        EXPECT_NEAR (yh, 0.0f, 1.0e-5f);
        EXPECT_NEAR (yl, 1.0f, 1.0e-5f);
    }
}

TEST (Filters, ThirdOrderButterworthPairsAreComplementary)
{
    // fx_deess at 5500 Hz and the bass grit's 120 Hz crossover, both forms, both norms.
    const float rate = 48000.0f;
    for (float hz : { 5500.0f, 120.0f, 2500.0f })
        for (int variant = 0; variant < 4; ++variant)
        {
            const bool tanForm = variant >= 2, divide = variant % 2 == 1;
            const auto b = tanForm ? blocks::butterworth3Tan (std::tan (blocks::pi * hz / rate))
                                   : blocks::butterworth3 (1.0f / std::tan (blocks::pi * hz / rate));
            auto run = [&] (double probe, int which) {
                blocks::Butterworth3 low, high;
                return sineGain (probe, rate, [&] (float x) {
                    const float l = divide ? low.lowpass<blocks::Norm::byDivision> (x, b) : low.lowpass (x, b);
                    const float h = divide ? high.highpass<blocks::Norm::byDivision> (x, b) : high.highpass (x, b);
                    return which == 0 ? l : which == 1 ? h : l + h;
                });
            };
            EXPECT_NEAR (run (hz, 0), std::sqrt (0.5), 3.0e-3) << hz << " " << variant;
            EXPECT_NEAR (run (hz, 1), std::sqrt (0.5), 3.0e-3) << hz << " " << variant;
            // An octave away: 18 dB per octave.
            EXPECT_NEAR (run (hz / 2, 1), 1.0 / std::sqrt (1.0 + 64.0), 0.02) << hz << " " << variant;
            // Low-pass plus high-pass is an allpass: flat magnitude everywhere.
            for (double probe : { hz / 4.0, hz * 0.9, (double) hz, hz * 1.7, hz * 3.0 })
            {
                if (probe < 20000.0)
                {
                    EXPECT_NEAR (run (probe, 2), 1.0, 5.0e-3) << hz << " at " << probe << " " << variant;
                }
            }
        }
    // The coefficient forms: cotangent a0 = c^2 + c + 1 and high scale c^2/a0.
    const float c = 1.0f / std::tan (blocks::pi * 5500.0f / rate);
    const auto b = blocks::butterworth3 (c);
    EXPECT_EQ (b.second.a0, c * c + 1.0f * c + 1.0f);
    EXPECT_EQ (b.highScale, c * c * (1.0f / b.second.a0));
    // Tangent form (the crash's high-pass): a0 = 1/K^2 + 1/K + 1, output comb/(K^2 a0).
    const float kh = std::tan (blocks::pi * 2500.0f / rate);
    const auto bt = blocks::butterworth3Tan (kh);
    EXPECT_EQ (bt.second.a0, 1.0f / (kh * kh) + 1.0f / kh + 1.0f);
    blocks::Butterworth3 crash;
    const float first = (1.0f / kh - (1.0f - 1.0f / kh) * 0.0f) / (1.0f + 1.0f / kh);
    EXPECT_EQ (crash.highpass<blocks::Norm::byDivision> (1.0f, bt), first / (kh * kh * bt.second.a0));
}

TEST (Filters, StateVariableHighPassIsInputMinusBandAndLowWithTheLowPassUnchanged)
{
    const float rate = 48000.0f;
    const float g = std::tan (blocks::pi * 1000.0f / rate), k = 1.0f / 0.9f;
    blocks::SvfLowpass a, b;
    float ic1 = 0, ic2 = 0;
    blocks::NoiseSource n;
    for (int i = 0; i < 500; ++i)
    {
        const float x = n.next();
        // The recursion as written: the low-pass output is what it always was.
        const float band = (ic1 + g * (x - ic2)) / (1.0f + g * (g + k));
        const float low = ic2 + g * band;
        ic1 = 2.0f * band - ic1;
        ic2 = 2.0f * low - ic2;
        ASSERT_EQ (a.process (x, g, k), low);
        const auto all = b.step (x, g, k);
        ASSERT_EQ (all.low, low);
        ASSERT_EQ (all.band, band);
        ASSERT_EQ (all.high, x - k * band - low);
    }
    // At the corner both outputs have gain Q: res 8 gives 18 dB.
    const float g8 = std::tan (blocks::pi * 2000.0f / rate);
    blocks::SvfLowpass lowOnly, highOnly;
    EXPECT_NEAR (sineGain (2000, rate, [&] (float x) { return lowOnly.process (x, g8, 0.125f); }), 8.0, 0.08);
    EXPECT_NEAR (sineGain (2000, rate, [&] (float x) { return highOnly.highpass (x, g8, 0.125f); }), 8.0, 0.08);
    // The high-pass passes the audio band at a 20 Hz corner.
    blocks::SvfLowpass open;
    EXPECT_NEAR (sineGain (1000, rate, [&] (float x) { return open.highpass (x, std::tan (blocks::pi * 20.0f / rate), 1.0f / 0.9f); }), 1.0, 2.0e-3);
}

// ---------------------------------------------------------------------------
// Delay lines and the fourth-order Lagrange read.

namespace
{
// Large rings live on the heap in tests; designs hold them inline.
template <int Size>
std::unique_ptr<blocks::DelayRing<Size>> makeRing()
{
    return std::make_unique<blocks::DelayRing<Size>>();
}
} // namespace

TEST (Delays, RingTapsCountBackFromTheValueJustWritten)
{
    auto ring = makeRing<8>();
    for (int n = 0; n < 20; ++n)
    {
        ring->write ((float) n);
        for (int d = 0; d < 8 && d <= n; ++d)
            ASSERT_EQ (ring->tap (d), (float) (n - d)) << n << " " << d;
        ring->advance();
    }
    EXPECT_EQ (ring->position, 20 & 7);
    ring->clear();
    EXPECT_EQ (ring->position, 0);
    for (float v : ring->data)
        EXPECT_EQ (v, 0.0f);
}

TEST (Delays, IntegerDelaysLandOnTheExactSample)
{
    // fx_delay's worked case: d = 4800 gives i = 4798, delta = 2 and h2 = 1 alone.
    const auto w = blocks::lagrange5Weights (4800.0f);
    EXPECT_EQ (w.i, 4798);
    EXPECT_EQ (w.h[0], 0.0f);
    EXPECT_EQ (w.h[1], 0.0f);
    EXPECT_EQ (w.h[2], 1.0f);
    EXPECT_EQ (w.h[3], 0.0f);
    EXPECT_EQ (w.h[4], 0.0f);
    for (int d : { 2, 3, 17, 864, 4095, 100000 })
    {
        const auto v = blocks::lagrange5Weights ((float) d);
        EXPECT_EQ (v.i, d - 2) << d;
        EXPECT_EQ (v.h[2], 1.0f) << d;
    }
    // An impulse through the echo: exactly 1 at 4800 samples, nothing else.
    auto ring = makeRing<524288>();
    for (int n = 0; n < 5000; ++n)
    {
        ring->write (n == 0 ? 1.0f : 0.0f);
        const float y = blocks::lagrange5<262144> (*ring, 4800.0f);
        ASSERT_EQ (y, n == 4800 ? 1.0f : 0.0f) << n;
        ring->advance();
    }
    // A read made before the write (the dub echo) sits one sample later.
    auto dub = makeRing<524288>();
    const auto dw = blocks::lagrange5Weights (4800.0f);
    for (int n = 0; n < 5000; ++n)
    {
        const float y = blocks::lagrange5Read<262144, 1> (*dub, dw); // distance i + k + 1
        ASSERT_EQ (y, n == 4801 ? 1.0f : 0.0f) << n;
        dub->write (n == 0 ? 1.0f : 0.0f);
        dub->advance();
    }
}

TEST (Delays, FractionalReadsAreExactForPolynomialsUpToOrderFour)
{
    auto ring = makeRing<8192>();
    // p(t) with t in units of 16 samples, values of order 1.
    auto p = [] (double t, int order) {
        const double u = t / 16.0;
        const double c[] = { 0.3, -0.7, 0.45, -0.2, 0.05 };
        double v = 0, power = 1;
        for (int k = 0; k <= order; ++k, power *= u)
            v += c[k] * power;
        return v;
    };
    for (int order = 0; order <= 4; ++order)
    {
        ring->clear();
        const int now = 200;
        for (int n = 0; n <= now; ++n)
        {
            ring->write ((float) p (n, order));
            if (n < now)
                ring->advance();
        }
        for (float d : { 1.5f, 2.0f, 2.25f, 5.3f, 17.77f, 63.5f, 99.999f, 150.125f })
        {
            const double want = p (now - (double) d, order);
            EXPECT_NEAR (blocks::lagrange5<4096> (*ring, d), want, 2.0e-5 * std::max (1.0, std::fabs (want)))
                << "order " << order << " delay " << d;
        }
    }
    // The weights always sum to 1.
    for (float d = 1.5f; d < 40.0f; d += 0.37f)
    {
        const auto w = blocks::lagrange5Weights (d);
        EXPECT_NEAR (w.h[0] + w.h[1] + w.h[2] + w.h[3] + w.h[4], 1.0f, 2.0e-6f) << d;
        EXPECT_GE (d - (float) w.i, 1.499995f - 1.0e-5f);
        EXPECT_LT (d - (float) w.i, 2.499995f + 1.0e-5f);
    }
}

TEST (Delays, TapDistancesAreClampedToTheLineCapacity)
{
    auto ring = makeRing<2048>();
    for (int n = 0; n < 3000; ++n)
    {
        ring->write ((float) n);
        ring->advance();
    }
    ring->write (3000.0f);
    // hammond's Doppler line holds 1024: a longer delay reads 1024 back.
    EXPECT_EQ (blocks::lagrange5<1024> (*ring, 5000.0f), 3000.0f - 1024.0f);
    EXPECT_EQ (blocks::lagrange5<1024> (*ring, 1000.0f), 3000.0f - 1000.0f);
    // Below 1.5 samples the first tap clamps at distance 0 (the value just written).
    EXPECT_EQ (blocks::lagrange5Weights (1.0f).i, 0);
    EXPECT_NEAR (blocks::lagrange5<1024> (*ring, 1.0f), 2999.0f, 1.0e-2f);
    // jazz_piano reads max(D, 2): D = 2 gives i = 0 and delta = 2.
    const auto two = blocks::lagrange5Weights (std::max (1.2f, 2.0f));
    EXPECT_EQ (two.i, 0);
    EXPECT_EQ (two.h[2], 1.0f);
    // The dub echo at 192 kHz asks for 288000 samples: the taps stop at 262144 + 1.
    auto dub = makeRing<524288>();
    for (int n = 0; n < 300000; ++n)
    {
        dub->write ((float) n);
        dub->advance();
    }
    const auto far = blocks::lagrange5Weights (288000.0f);
    // After 300000 samples the value 262144 back from the write position is 37856.
    EXPECT_EQ ((blocks::lagrange5Read<262144> (*dub, far)), 37856.0f);
    EXPECT_EQ ((blocks::lagrange5Read<262144, 1> (*dub, far)), 37855.0f);
    // A delay that is not a number or far out of range reads inside the ring.
    EXPECT_TRUE (std::isnan (blocks::lagrange5<1024> (*ring, std::nanf (""))));
    (void) blocks::lagrange5<1024> (*ring, 1.0e30f);
    (void) blocks::lagrange5<1024> (*ring, -1.0e30f);
}

TEST (Delays, HammondsOwnOffsetGivesTheSameWeightsWithinRounding)
{
    for (float m = 0.0f; m <= 9.0f; m += 0.173f)
    {
        const auto own = blocks::lagrange5Weights (14.0f + m, 12.500005f + m);
        const auto plain = blocks::lagrange5Weights (14.0f + m);
        EXPECT_EQ (own.i, plain.i) << m;
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR (own.h[k], plain.h[k], 1.0e-5f) << m << " " << k;
    }
}

// ---------------------------------------------------------------------------
// The design frame as the two-in, two-out effects use it.

#include "DesignProbe.h"
#include "faust/blocks/DesignFrame.h"

namespace
{
// A minimal effect on the frame: "flip" is a check button, "level" a slider.
class FlipProbe final : public mivodaw::faust::DesignFrame<FlipProbe, 2, 2>
{
public:
    static constexpr const char* designName = "fx_probe";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "flip", 0.0f, 0.0f, 1.0f, 1.0f, false, true },
        mivodaw::faust::ControlSpec { "level", 0.5f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));
    static std::span<const mivodaw::faust::MetaEntry> metadataEntries() { return {}; }
    static void classInit() {}
    std::array<float, controls.size()> zones {};

private:
    friend class mivodaw::faust::DesignFrame<FlipProbe, 2, 2>;
    void computeConstants() {}
    void clearState() {}
    void render (int count, float* const* inputs, float* left, float* right)
    {
        const float g = (zones[0] > 0.5f ? -1.0f : 1.0f) * zones[1];
        for (int i = 0; i < count; ++i)
        {
            left[i] = g * inputs[0][i];
            right[i] = g * inputs[1][i];
        }
    }
};

struct CheckRecordingUI : mivodaw::test::RecordingUI
{
    float* checkZone = nullptr;
    void addCheckButton (const char* l, float* z) override
    {
        RecordingUI::addCheckButton (l, z);
        checkZone = z;
    }
};
} // namespace

TEST (DesignFrame, TwoInTwoOutEffectDeclaresItsCheckButtonAndPassesItsInputs)
{
    FlipProbe fx;
    EXPECT_EQ (fx.getNumInputs(), 2);
    EXPECT_EQ (fx.getNumOutputs(), 2);
    fx.init (-1);
    EXPECT_EQ (fx.getSampleRate(), -1);
    CheckRecordingUI ui;
    fx.buildUserInterface (&ui);
    const std::vector<std::string> want { "open:fx_probe", "check:flip", "control:level", "close" };
    EXPECT_EQ (ui.events, want);
    ASSERT_NE (ui.checkZone, nullptr);
    EXPECT_EQ (*ui.checkZone, 0.0f);
    float inL[3] = { 0.5f, -1.0f, 0.25f }, inR[3] = { 1.0f, 0.0f, -0.5f }, outL[3], outR[3];
    float* ins[2] = { inL, inR };
    float* outs[2] = { outL, outR };
    fx.compute (3, ins, outs);
    EXPECT_EQ (outL[0], 0.25f);
    EXPECT_EQ (outR[2], -0.25f);
    *ui.checkZone = 1.0f;
    fx.compute (3, ins, outs);
    EXPECT_EQ (outL[0], -0.25f);
    EXPECT_EQ (outR[0], -0.5f);
    fx.instanceResetUserInterface();
    EXPECT_EQ (*ui.checkZone, 0.0f) << "a check button resets to off";
}

// ---------------------------------------------------------------------------
// The band-limited banks as the string and wind designs read them: row r of
// their tables is bank level r + 1.

namespace
{
// Magnitude of sine harmonic h in one period of a level (entry j at phase j/n).
double sineHarmonic (const float* level, int n, int h)
{
    double s = 0.0;
    for (int j = 0; j < n; ++j)
        s += level[j] * std::sin (2.0 * M_PI * h * j / n);
    return 2.0 * s / n;
}
} // namespace

TEST_F (Tables, RowsAreLevelsShiftedByOneWithTheirHarmonicCounts)
{
    // The rows of the sawtooth bank: harmonics g, entries n, first entry.
    const int rows[20][3] = { { 1, 256, 0 },      { 2, 256, 256 },     { 2, 256, 512 },     { 4, 256, 768 },
                              { 5, 256, 1024 },   { 8, 256, 1280 },    { 11, 256, 1536 },   { 16, 256, 1792 },
                              { 22, 256, 2048 },  { 32, 256, 2304 },   { 45, 256, 2560 },   { 64, 256, 2816 },
                              { 90, 360, 3072 },  { 128, 512, 3432 },  { 181, 724, 3944 },  { 256, 1024, 4668 },
                              { 362, 1448, 5692 }, { 512, 2048, 7140 }, { 724, 2896, 9188 }, { 1024, 4096, 12084 } };
    // The square rows' odd-harmonic counts.
    const int odd[20] = { 1, 1, 1, 2, 3, 4, 6, 8, 11, 16, 23, 32, 45, 64, 91, 128, 181, 256, 362, 512 };
    for (int r = 0; r < 20; ++r)
    {
        const int level = r + 1, g = rows[r][0], n = rows[r][1];
        ASSERT_EQ (blocks::bankLengths[(size_t) level], n) << r;
        ASSERT_EQ (blocks::bankOffsets[(size_t) level], rows[r][2]) << r;
        for (auto fill : { blocks::BankFill::stepTimesSum, blocks::BankFill::sumTimesStep })
        {
            blocks::ensureSawBank (fill);
            blocks::ensureSquareBank (fill);
            const float* saw = blocks::sawBank (fill) + rows[r][2];
            const float* square = blocks::squareBank (fill) + rows[r][2];
            // The highest harmonic is there with weight 1/h, the next one is not.
            EXPECT_NEAR (sineHarmonic (saw, n, g), 1.0 / g, 2.0e-3 / g + 1.0e-5) << "saw row " << r;
            if (g + 1 < n / 2)
            {
                EXPECT_NEAR (sineHarmonic (saw, n, g + 1), 0.0, 2.0e-5) << "saw row " << r;
            }
            const int top = 2 * odd[r] - 1;
            EXPECT_NEAR (sineHarmonic (square, n, top), 1.0 / top, 2.0e-3 / top + 1.0e-5) << "square row " << r;
            EXPECT_NEAR (sineHarmonic (square, n, top + 1), 0.0, 2.0e-5) << "square row " << r;
            if (top + 2 < n / 2)
            {
                EXPECT_NEAR (sineHarmonic (square, n, top + 2), 0.0, 2.0e-5) << "square row " << r;
            }
        }
    }
}

TEST_F (Tables, FillOrdersDifferOnlyInTheLastBits)
{
    // pi/8 as the designs write it is the float pi/8.
    EXPECT_EQ (0.3926991f, blocks::pi / 8.0f);
    blocks::ensureSawBank (blocks::BankFill::sumTimesStep);
    blocks::ensureSquareBank (blocks::BankFill::sumTimesStep);
    for (auto pair : { std::pair { blocks::sawBank(), blocks::sawBank (blocks::BankFill::sumTimesStep) },
                       std::pair { blocks::squareBank(), blocks::squareBank (blocks::BankFill::sumTimesStep) } })
    {
        int differing = 0;
        for (int i = 0; i < blocks::bankSize; ++i)
        {
            ASSERT_NEAR (pair.first[i], pair.second[i], 5.0e-7f) << i;
            differing += pair.first[i] != pair.second[i];
        }
        EXPECT_GT (differing, 0) << "the two orders are separate tables";
    }
    // The triangle fills: each is the closed form sum (cos((2k-1) 2 pi j/n) - 1)/(2k-1)^2
    // up to the midpoint rule's error, and they differ from the landed order by
    // at most 5e-7 (sumFirst) and 3e-5 (expanded).
    blocks::ensureTriangleBank();
    for (auto fill : { blocks::TriangleFill::stepFirst, blocks::TriangleFill::sumFirst, blocks::TriangleFill::expanded })
    {
        blocks::ensureTriangleBank (fill);
        const float* tri = blocks::triangleBank (fill);
        for (int level : { 1, 4, 9, 13, 17, 20 })
        {
            const int n = blocks::bankLengths[(size_t) level];
            const int m = ((int) std::floor (std::pow (2.0f, level * 0.5f)) + 1) / 2;
            for (int j : { 1, n / 7, n / 4, n / 2, n - 1 })
            {
                double want = 0;
                for (int k = 1; k <= m; ++k)
                    want += (std::cos ((2 * k - 1) * 2.0 * M_PI * j / n) - 1.0) / ((2.0 * k - 1) * (2.0 * k - 1));
                EXPECT_NEAR (tri[blocks::bankOffsets[(size_t) level] + j], want, 1.0e-4) << (int) fill << " level " << level << " j " << j;
            }
        }
        const float bound = fill == blocks::TriangleFill::expanded ? 3.0e-5f : 5.0e-7f;
        for (int i = 0; i < blocks::bankSize; ++i)
            ASSERT_NEAR (tri[i], blocks::triangleBank()[i], bound) << (int) fill << " entry " << i;
    }
    EXPECT_NE (blocks::triangleBank (blocks::TriangleFill::sumFirst), blocks::triangleBank());
    // The offsets q: 1 for rows 0 to 2, 1.1111111 for row 3, 1.2332122 for row 19.
    const float* q = blocks::triangleGain();
    EXPECT_EQ (q[1], 1.0f);
    EXPECT_EQ (q[3], 1.0f);
    EXPECT_FLOAT_EQ (q[4], 1.1111111f);
    EXPECT_FLOAT_EQ (q[20], 1.2332122f);
    EXPECT_EQ (q[21], q[20]);
}

TEST_F (Tables, OscillatorsReadTheCrossfadedRowsAtTheirNormalScale)
{
    // 44.1 kHz, 440 Hz: x = 11.29, row 10 (level 11) alone.
    const auto l440 = blocks::chooseBankLevels (440.0f, 22050.0f);
    EXPECT_EQ (l440.level0, 11);
    EXPECT_EQ (l440.weight1, 0.0f);
    // 0 Hz and about 1 Hz read row 18 (level 19); at half the rate one of rows 0, 1.
    EXPECT_EQ (blocks::chooseBankLevels (0.0f, 22050.0f).level0, 19);
    EXPECT_EQ (blocks::chooseBankLevels (1.0f, 22050.0f).level0, 19);
    EXPECT_LE (blocks::chooseBankLevels (22050.0f, 22050.0f).level0, 2);

    const float* saw = blocks::sawBank();
    EXPECT_EQ (blocks::sawOsc (saw, l440, 0.0f), 0.0f);
    double partial = 0; // 45 harmonics at phase 0.1, times 2/pi
    for (int k = 1; k <= 45; ++k)
        partial += std::sin (2.0 * M_PI * k * 0.1) / k;
    EXPECT_NEAR (blocks::sawOsc (saw, l440, 0.1f), partial * 2.0 / M_PI, 1.0e-3);
    EXPECT_NEAR (blocks::sawOsc (saw, l440, 0.25f), 0.5f, 0.02f);
    EXPECT_NEAR (blocks::sawOsc (saw, l440, 0.5f), 0.0f, 1.0e-5f);
    EXPECT_NEAR (blocks::sawOsc (saw, l440, 0.75f), -0.5f, 0.02f);
    EXPECT_EQ (blocks::sawOsc (saw, l440, 0.3f, -blocks::sawNormal), -blocks::sawOsc (saw, l440, 0.3f));
    // In a crossfade the read is (1 - w) lower + w upper, times 2/pi.
    const auto fade = blocks::chooseBankLevels (22050.0f / std::pow (2.0f, 5.55f), 22050.0f);
    ASSERT_GT (fade.weight1, 0.0f);
    for (float p : { 0.1f, 0.37f, 0.81f })
    {
        const float lower = blocks::cubicLevelRead (saw, fade.offset1, fade.length1, p);
        const float upper = blocks::cubicLevelRead (saw, fade.offset0, fade.length0, p);
        EXPECT_EQ (blocks::sawOsc (saw, fade, p), ((1.0f - fade.weight0) * lower + fade.weight0 * upper) * 0.63661975f);
    }

    const float* square = blocks::squareBank();
    EXPECT_EQ (blocks::squareOsc (square, l440, 0.0f), 0.0f);
    EXPECT_NEAR (blocks::squareOsc (square, l440, 0.25f), 1.0f, 0.02f);
    EXPECT_NEAR (blocks::squareOsc (square, l440, 0.75f), -1.0f, 0.02f);
    // From fs/8 up the square is a sine of amplitude 4/pi.
    const auto high = blocks::chooseBankLevels (44100.0f / 8.0f, 22050.0f);
    EXPECT_NEAR (blocks::squareOsc (square, high, 0.25f), 4.0 / M_PI, 2.0e-3);
    EXPECT_NEAR (blocks::squareOsc (square, high, 0.125f), 4.0 / M_PI * std::sqrt (0.5), 2.0e-3);
    // A folded gain: 0.22 times the normal square.
    EXPECT_NEAR (blocks::squareOsc (square, l440, 0.25f, 0.2801127f), 0.22f, 0.005f);

    // The centred triangle: q 8/pi^2 at phase 0, the negative at phase 0.5.
    const float* tri = blocks::triangleBank();
    const float* q = blocks::triangleGain();
    EXPECT_NEAR (blocks::centredTriangleRead (tri, q, l440, 0.0f) * blocks::triangleNormal, q[11] * 0.81056947f, 1.0e-6f);
    EXPECT_NEAR (blocks::centredTriangleRead (tri, q, l440, 0.5f) * blocks::triangleNormal, -q[11] * 0.81056947f, 2.0e-4f);
    for (float p : { 0.1f, 0.37f, 0.81f })
    {
        const float lower = blocks::cubicLevelRead (tri, fade.offset1, fade.length1, p) + q[fade.level1];
        const float upper = blocks::cubicLevelRead (tri, fade.offset0, fade.length0, p) + q[fade.level0];
        EXPECT_EQ (blocks::centredTriangleRead (tri, q, fade, p), (1.0f - fade.weight0) * lower + fade.weight0 * upper);
    }
}

TEST (Saturator, HalfTheBranchSumSettlesToTanhAndPassesSmallSignals)
{
    blocks::AllpassSaturator zero;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (zero.saturate (0.0f), 0.0f);
    for (float x0 : { 0.1f, 0.5f, -1.3f, 3.0f })
    {
        blocks::AllpassSaturator s;
        float y = 0;
        for (int i = 0; i < 2000; ++i)
            y = s.saturate (x0);
        EXPECT_NEAR (y, std::tanh (x0), 1.0e-5f) << x0;
    }
    // First sample: branch A's delay holds 0, so the output is half of branch B.
    blocks::AllpassSaturator first;
    blocks::AllpassSection b1[4], b2[4];
    const float coeffs[4] = { 0.06824398f, 0.45636225f, 0.5053174f, 0.878511f };
    float v = 0.8f;
    for (int k = 0; k < 4; ++k)
        v = b1[k].process (coeffs[k], v);
    v = std::tanh (v);
    for (int k = 0; k < 4; ++k)
        v = b2[k].process (coeffs[k], v);
    blocks::AllpassSaturator twin;
    EXPECT_EQ (first.saturate (0.8f), 0.5f * v);
    EXPECT_EQ (twin.process (0.8f), v) << "process() is the plain sum";
    // Small sines: the linear response 0.5 (z^-1 A(z)^2 + B(z)^2) is 0.9993 at
    // 0.45 fs, about 0.65 at 0.49 fs and 0 at fs/2; measured by RMS.
    auto chain = [] (std::initializer_list<double> as, std::complex<double> zi) {
        std::complex<double> h = 1.0;
        for (double a : as)
            h *= (a + zi) / (1.0 + a * zi);
        return h;
    };
    auto linear = [&] (double fraction) {
        const auto zi = std::polar (1.0, -2.0 * M_PI * fraction);
        const auto a = chain ({ 0.6600611, 0.24075061, 0.5114822 }, zi);
        const auto b = chain ({ 0.06824398, 0.45636225, 0.5053174, 0.878511 }, zi);
        return std::abs (0.5 * (zi * a * a + b * b));
    };
    EXPECT_NEAR (linear (0.45), 0.9993, 5.0e-4);
    EXPECT_NEAR (linear (0.49), 0.65, 0.02);
    EXPECT_NEAR (linear (0.5), 0.0, 1.0e-6);
    for (double fraction : { 0.1, 0.3, 0.45, 0.49 })
    {
        blocks::AllpassSaturator s;
        double in = 0, out = 0;
        for (int i = 0; i < 48000; ++i)
        {
            const float x = 1.0e-3f * (float) std::sin (2.0 * M_PI * fraction * i);
            const float y = s.saturate (x);
            if (i >= 1000)
            {
                in += (double) x * x;
                out += (double) y * y;
            }
        }
        EXPECT_NEAR (std::sqrt (out / in), linear (fraction), 2.0e-3) << fraction;
    }
}

TEST (DesignFrame, MetadataKeysMustAscend)
{
    constexpr mivodaw::faust::MetaEntry sorted[] = { { "compile_options", "x" }, { "filename", "a.dsp" }, { "filters.lib/name", "F" }, { "name", "a" } };
    constexpr mivodaw::faust::MetaEntry unsorted[] = { { "name", "a" }, { "filename", "a.dsp" } };
    static_assert (mivodaw::faust::keysAscending (sorted));
    static_assert (! mivodaw::faust::keysAscending (unsorted));
    SUCCEED();
}
TEST (Section2Split, GivesTheLowPassAndHighPassOfTwinSections)
{
    // One recursion for both halves of a crossover: the same samples as a
    // low-pass and a high-pass section each fed the input, in both norms.
    const float c = 1.0f / std::tan (blocks::pi * 150.0f / 48000.0f);
    const auto k = blocks::sectionCoefficients (c, blocks::sqrt2, blocks::SumOrder::squareFirst);
    const auto lowGain = blocks::OutputGain::over (k.a0), highGain = blocks::OutputGain::over (k.a0, 1.0f, c * c);
    blocks::Section2 shared, lowOnly, highOnly;
    blocks::Section2 sharedR, lowR, highR;
    for (int i = 0; i < 2000; ++i)
    {
        const float x = std::sin (0.37f * (float) i) + (i % 97 == 0 ? 1.0f : 0.0f);
        float low, high;
        shared.split<blocks::Norm::byDivision> (x, k, lowGain, highGain, low, high);
        ASSERT_EQ (low, lowOnly.lowpass<blocks::Norm::byDivision> (x, k, lowGain)) << i;
        ASSERT_EQ (high, highOnly.highpass<blocks::Norm::byDivision> (x, k, highGain)) << i;
        sharedR.split (x, k, k.invA0, c * c * k.invA0, low, high);
        ASSERT_EQ (low, lowR.lowpass (x, k, k.invA0)) << i;
        ASSERT_EQ (high, highR.highpass (x, k, c * c * k.invA0)) << i;
    }
}

// The triangle bank of the synthesised pluck, recomputed entry by entry in
// the order its fill is written: S2 + (2 pi/n) S1 - ((pi/8)^2/n^2) W, then
// S1 - ((pi/8)/n) S, with the sixteen midpoints and the odd kernel in single
// precision. The expanded fill is that bank to the bit.
TEST_F (Tables, TheExpandedTriangleFillIsThePlucksOwnOrderOfTheSums)
{
    blocks::ensureTriangleBank (blocks::TriangleFill::expanded);
    const float* bank = blocks::triangleBank (blocks::TriangleFill::expanded);
    const float pi = 3.14159265358979f;
    for (int level : { 1, 5, 12, 13, 20 })
    {
        const int n = blocks::bankLengths[(size_t) level];
        const float len = static_cast<float> (n);
        const int m = ((int) std::floor (std::pow (2.0f, (float) level * 0.5f)) + 1) / 2;
        float s1 = 0.0f, s2 = 0.0f;
        for (int j = 1; j < n; ++j)
        {
            float sum = 0.0f, weighted = 0.0f;
            for (int i = 0; i < 16; ++i)
            {
                const float x = (2.0f * pi * (float) (j - 1) + (float) (2 * i + 1) * (pi / 16.0f)) / len;
                const float s = std::sin (x);
                const float d = std::fabs (s) < 1.0e-7f ? (float) m * std::cos (x) : std::sin (2.0f * (float) m * x) / (2.0f * s);
                sum += d;
                weighted += (15.5f - (float) i) * d;
            }
            s2 = s2 + 2.0f * pi / len * s1 - 0.15421256f / (len * len) * weighted;
            s1 = s1 - 0.3926991f / len * sum;
            ASSERT_EQ (bank[blocks::bankOffsets[(size_t) level] + j], s2) << "level " << level << " entry " << j;
        }
    }
}

// F = 0 leaves the phase where it is (the read stays at its value, on row
// 18); a negative F runs the phase backwards, so the falling saw rises.
TEST_F (Tables, AFrozenOrBackwardsPhaseReadsTheSameRowsStillOrRising)
{
    const float* saw = blocks::sawBank();
    const auto still = blocks::chooseBankLevels (0.0f, 24000.0f);
    EXPECT_EQ (still.level0, 19);
    float phase = 0.3f;
    const float held = blocks::sawOsc (saw, still, phase);
    for (int i = 0; i < 100; ++i)
        phase = blocks::advancePhase (phase, 0.0f / 48000.0f, 1.0f);
    EXPECT_EQ (blocks::sawOsc (saw, still, phase), held);

    const auto down = blocks::chooseBankLevels (-100.0f, 24000.0f);
    const auto up = blocks::chooseBankLevels (100.0f, 24000.0f);
    EXPECT_EQ (down.level0, up.level0);
    EXPECT_EQ (down.weight0, up.weight0);
    // Half a period backwards from phase 0: from about -1 just behind the
    // jump through -0.5 to 0, a rising ramp (up to the band-limited ripple).
    phase = 0.0f;
    std::vector<float> ramp;
    for (int i = 0; i < 240; ++i)
    {
        phase = blocks::advancePhase (phase, -100.0f / 48000.0f, 1.0f);
        ramp.push_back (blocks::sawOsc (saw, down, phase));
    }
    EXPECT_NEAR (ramp[9], -1.0f + 2.0f * 10.0f / 480.0f, 0.05f);
    EXPECT_NEAR (ramp[119], -0.5f, 0.02f);
    EXPECT_NEAR (ramp[239], 0.0f, 0.01f);
    for (size_t i = 40; i < ramp.size(); i += 40)
        EXPECT_GT (ramp[i], ramp[i - 40]) << i;
}

// The saturator's tanh answers large inputs without the library call; it
// gives the library's value for every input (dense near the threshold, a
// stride beyond it, both signs, and a few small ones).
TEST (Saturator, ItsTanhIsTheLibrarysForLargeAndSmallInputs)
{
    auto bits = [] (float x) {
        std::uint32_t u;
        std::memcpy (&u, &x, sizeof u);
        return u;
    };
    auto fromBits = [] (std::uint32_t u) {
        float x;
        std::memcpy (&x, &u, sizeof x);
        return x;
    };
    const std::uint32_t start = bits (9.0f), dense = start + (1u << 20), end = bits (std::numeric_limits<float>::infinity());
    for (std::uint32_t u = start; u <= end; u += (u < dense ? 1u : 4099u))
        for (float x : { fromBits (u), -fromBits (u) })
            ASSERT_EQ (blocks::AllpassSaturator::libraryTanh (x), std::tanh (x)) << x;
    EXPECT_EQ (blocks::AllpassSaturator::libraryTanh (std::numeric_limits<float>::infinity()), 1.0f);
    for (float x : { 0.0f, -0.0f, 1.0e-30f, 0.3f, -2.5f, 9.0109129f, -9.0109129f })
        EXPECT_EQ (bits (blocks::AllpassSaturator::libraryTanh (x)), bits (std::tanh (x))) << x;
    EXPECT_TRUE (std::isnan (blocks::AllpassSaturator::libraryTanh (std::numeric_limits<float>::quiet_NaN())));
}

// The library's own fraction: the same read from 1.5 samples up, one sample
// later below it (where the read is not meant to be used).
TEST (Delays, TheLibrarysFractionReadsOneSampleLaterBelowOneAndAHalf)
{
    blocks::DelayRing<64> ring;
    for (int n = 0; n < 40; ++n)
    {
        ring.write (0.25f * (float) n); // a ramp: the value d samples back is 0.25 (39 - d)
        if (n < 39)
            ring.advance();
    }
    auto read = [&] (float d, blocks::LagrangeFraction f) {
        return blocks::lagrange5Read<32> (ring, blocks::lagrange5Weights (d, d - 1.499995f, f));
    };
    for (float d : { 1.5f, 2.0f, 2.75f, 7.3f, 20.5f })
    {
        EXPECT_NEAR (read (d, blocks::LagrangeFraction::libraryFraction), 0.25f * (39.0f - d), 1.0e-4f) << d;
        EXPECT_NEAR (read (d, blocks::LagrangeFraction::fromTap), 0.25f * (39.0f - d), 1.0e-4f) << d;
    }
    for (float d : { 0.6f, 0.9f, 1.2f }) // the taps start at 0 samples back: no clamp
    {
        EXPECT_NEAR (read (d, blocks::LagrangeFraction::fromTap), 0.25f * (39.0f - d), 1.0e-4f) << d;
        EXPECT_NEAR (read (d, blocks::LagrangeFraction::libraryFraction), 0.25f * (38.0f - d), 1.0e-4f) << d;
    }
}
