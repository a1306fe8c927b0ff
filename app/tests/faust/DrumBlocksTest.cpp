// The shared blocks as the drum voices use them: the tables filled by the
// recipes the drums are written against, the level choices they make, and
// the trigger counter and envelopes they share.
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/blocks/Oscillators.h"
#include "faust/blocks/Tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace blocks = mivodaw::faust::blocks;

namespace
{
struct DrumTables : public ::testing::Test
{
    static void SetUpTestSuite()
    {
        blocks::ensureSineTable();
        blocks::ensureCarrierTables();
        blocks::ensureSquareBank (blocks::BankFill::sumTimesStep);
        blocks::ensureTriangleBank (blocks::TriangleFill::sumFirst);
    }
};

int harmonics (int level) { return static_cast<int> (std::pow (2.0f, static_cast<float> (level) / 2.0f)); }

// The odd-harmonic kernel 0.5 sin(2 m y) / sin(y), m cos(y) where sin(y) is tiny.
float kernel (float y, int m)
{
    const float s = std::sin (y);
    if (std::fabs (s) < 1e-7f)
        return static_cast<float> (m) * std::cos (y);
    return 0.5f * std::sin (2.0f * static_cast<float> (m) * y) / s;
}

constexpr float offsets[16] = { 0.19634955f, 0.5890486f, 0.9817477f, 1.3744467f, 1.7671459f, 2.1598449f,
                                2.552544f,   2.9452431f, 3.3379421f, 3.7306414f, 4.12334f,   4.5160394f,
                                4.9087386f,  5.3014374f, 5.6941366f, 6.086836f };

// One level of the square bank as the hats' recipe writes it.
std::vector<float> squareLevel (int level)
{
    const int m = (harmonics (level) + 1) / 2;
    const int n = blocks::bankLengths[(size_t) level];
    std::vector<float> out ((size_t) n, 0.0f);
    float sum = 0.0f;
    for (int i = 1; i < n; ++i)
    {
        float d = 0.0f;
        for (int k = 0; k < 16; ++k)
            d += kernel ((static_cast<float> (i - 1) * 6.2831855f + offsets[k]) / static_cast<float> (n), m);
        sum = sum + 0.3926991f * d / static_cast<float> (n);
        out[(size_t) i] = sum;
    }
    return out;
}

// One level of the triangle bank as the snares' recipe writes it.
std::vector<float> triangleLevel (int level)
{
    const int m = (harmonics (level) + 1) / 2;
    const int n = blocks::bankLengths[(size_t) level];
    const float len = static_cast<float> (n);
    std::vector<float> out ((size_t) n, 0.0f);
    float s1 = 0.0f, s2 = 0.0f;
    for (int i = 1; i < n; ++i)
    {
        float d = 0.0f, weighted = 0.0f;
        for (int k = 0; k < 16; ++k)
        {
            const float v = kernel ((static_cast<float> (i - 1) * 6.2831855f + offsets[k]) / len, m);
            d += v;
            weighted += (15.5f - static_cast<float> (k)) * v;
        }
        const float before = s1;
        s1 = s1 - 0.3926991f * d / len;
        s2 = s2 + (6.2831855f * before - 0.15421256f * weighted / len) / len;
        out[(size_t) i] = s2;
    }
    return out;
}
} // namespace

TEST_F (DrumTables, SineTablesHoldTheSinglePrecisionSinesEntryByEntry)
{
    const float* interpolating = blocks::sineTable();
    const float* plain = blocks::carrierSine();
    for (int i = 0; i < 65536; ++i)
    {
        const float expected = i == 0 ? 0.0f : std::sin (static_cast<float> (i) * 9.58738e-05f);
        ASSERT_EQ (interpolating[i], expected) << i;
        ASSERT_EQ (plain[i], expected) << i; // the plain table is the interpolating one without its last entry
    }
    EXPECT_EQ (interpolating[65536], 0.0f);
}

TEST_F (DrumTables, BanksInTheDrumsFillOrdersFollowTheirRecipes)
{
    // The hats and the ride read the square bank filled as S + ((pi/8) sum) / N,
    // the snares the triangle bank filled with its sums formed before the
    // divisions: each holds the recipe's values entry by entry.
    const float* square = blocks::squareBank (blocks::BankFill::sumTimesStep);
    const float* triangle = blocks::triangleBank (blocks::TriangleFill::sumFirst);
    double worstSquare = 0.0, worstTriangle = 0.0;
    for (int level = 1; level <= 20; ++level)
    {
        const auto sq = squareLevel (level);
        const auto tri = triangleLevel (level);
        const int offset = blocks::bankOffsets[(size_t) level];
        for (size_t i = 0; i < sq.size(); ++i)
        {
            worstSquare = std::max (worstSquare, (double) std::fabs (sq[i] - square[(size_t) offset + i]));
            worstTriangle = std::max (worstTriangle, (double) std::fabs (tri[i] - triangle[(size_t) offset + i]));
        }
        EXPECT_EQ (square[offset], 0.0f);
        EXPECT_EQ (triangle[offset], 0.0f);
    }
    EXPECT_LT (worstSquare, 2.0e-6) << "worst " << worstSquare;
    EXPECT_LT (worstTriangle, 4.0e-6) << "worst " << worstTriangle;
}

TEST_F (DrumTables, LevelLayoutAndTriangleMeansAreTheListedValues)
{
    const int sizes[22] = { 0,   256, 256, 256, 256, 256,  256,  256,  256,  256,  256,
                            256, 256, 360, 512, 724, 1024, 1448, 2048, 2896, 4096, 4096 };
    const int starts[22] = { 0,    0,    256,  512,  768,  1024, 1280, 1536, 1792, 2048,  2304,
                             2560, 2816, 3072, 3432, 3944, 4668, 5692, 7140, 9188, 12084, 16180 };
    const float means[22] = { 0.0f,       1.0f,       1.0f,       1.0f,       1.1111112f, 1.1511111f,
                              1.1715193f, 1.1921294f, 1.202491f,  1.2109889f, 1.2180806f, 1.2228327f,
                              1.2258887f, 1.2281452f, 1.2297944f, 1.2309533f, 1.2317474f, 1.2323194f,
                              1.232724f,  1.2330099f, 1.2332122f, 1.2332122f };
    const float* gain = blocks::triangleGain();
    for (int l = 0; l < 22; ++l)
    {
        EXPECT_EQ (blocks::bankLengths[(size_t) l], sizes[l]) << l;
        EXPECT_EQ (blocks::bankOffsets[(size_t) l], starts[l]) << l;
        EXPECT_EQ (gain[l], means[l]) << l;
    }
}

TEST_F (DrumTables, TriangleCheckValues)
{
    // Level 1 is cos(2 pi i / 256) - 1; level 12 bottoms out near -2.4518 at mid-period.
    const float* triangle = blocks::triangleBank (blocks::TriangleFill::sumFirst);
    EXPECT_NEAR (triangle[64], -1.0f, 1e-4f);
    EXPECT_NEAR (triangle[128], -2.0f, 1e-4f);
    const float* level12 = triangle + blocks::bankOffsets[12];
    int lowest = 0;
    for (int i = 1; i < 256; ++i)
        if (level12[i] < level12[lowest])
            lowest = i;
    EXPECT_EQ (lowest, 128);
    EXPECT_NEAR (level12[128], -2.4518f, 2e-4f);
}

TEST (DrumLevelChoice, SnareHatAndRideLevelsAreTheWorkedValues)
{
    struct Row
    {
        float hz, rate;
        int level0, level1;
        float weight0; // weight of level0; weight1 = 1 - weight0 (0 means level0 alone)
    };
    const Row rows[] = {
        { 330.0f, 48000.0f, 12, 11, 1.0f },   // snare upper partial
        { 180.0f, 48000.0f, 14, 13, 0.785f }, // snare lower partial
        { 2960.0f, 48000.0f, 6, 5, 0.258f },  // brush snare upper partial at freq 2000
        { 800.0f, 48000.0f, 9, 8, 1.0f },     // hat
        { 522.7f, 48000.0f, 11, 10, 0.279f }, // hat
        { 1897.0f, 48000.0f, 7, 6, 1.0f },    // ride metal partials
        { 1621.0f, 48000.0f, 7, 6, 1.0f },    { 1327.0f, 48000.0f, 8, 7, 1.0f },  { 1123.0f, 48000.0f, 8, 7, 1.0f },
        { 951.0f, 48000.0f, 9, 8, 1.0f },     { 793.0f, 48000.0f, 9, 8, 1.0f },   { 638.0f, 48000.0f, 10, 9, 1.0f },
        { 527.0f, 48000.0f, 11, 10, 0.121f }, { 411.0f, 48000.0f, 11, 10, 1.0f }, { 1897.0f, 44100.0f, 7, 6, 0.520f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (std::to_string (r.hz) + " Hz at " + std::to_string (r.rate));
        const auto l = blocks::chooseBankLevels (r.hz, 0.5f * r.rate);
        EXPECT_EQ (l.level0, r.level0);
        if (r.weight0 == 1.0f)
        {
            EXPECT_EQ (l.weight1, 0.0f) << "one level alone";
        }
        else
        {
            EXPECT_EQ (l.level1, r.level1);
            EXPECT_NEAR (l.weight0, r.weight0, 0.0015f);
            EXPECT_FLOAT_EQ (l.weight0 + l.weight1, 1.0f);
        }
    }
}

TEST (DrumEnvelopes, TriggerCounterAttackAccumulatorAndReleaseCounterFollowTheGate)
{
    // Gate per sample, and the counters expected after each step.
    struct Step
    {
        float gate;
        int trigger;
        float attack;
        int release;
    };
    const Step steps[] = {
        { 0.0f, 0, 0.0f, 1 }, { 1.0f, 1, 1.0f, 0 }, { 1.0f, 2, 2.0f, 0 }, { 0.0f, 3, 2.0f, 1 },
        { 0.0f, 4, 2.0f, 2 }, { 0.5f, 1, 0.5f, 0 }, { 1.0f, 1, 1.0f, 0 }, { 1.0f, 2, 2.0f, 0 },
    };
    blocks::GateCounters g;
    for (const auto& s : steps)
    {
        g.step (s.gate, s.gate == 0.0f);
        EXPECT_EQ (g.trigger, s.trigger);
        EXPECT_EQ (g.attack, s.attack);
        EXPECT_EQ (g.release, s.release);
    }
}

TEST (DrumEnvelopes, ArAndTheSustainlessAdsrAreTheWrittenFormulas)
{
    // AR = max(0, min(n / Na, 1 + (Na - n) / Nr)); GE = max(0, min(u / Na,
    // max(0, 1 + (Na - u) / Nd)) (1 - v / Nr)), each division by a stored
    // reciprocal.
    const float na = 48.0f, nd = 300.0f, nr = 120.0f;
    blocks::GateCounters g;
    const blocks::AdsrShape shape{ na, 1.0f / na, 1.0f / nd, 0.0f, 1.0f / nr };
    for (int i = 0; i < 600; ++i)
    {
        const float gate = i < 200 ? 1.0f : 0.0f;
        g.step (gate, gate == 0.0f);
        const float n = (float) g.trigger, u = g.attack, v = (float) g.release;
        const float ar = std::max (0.0f, std::min (n * (1.0f / na), 1.0f + (na - n) * (1.0f / nr)));
        const float ge = std::max (0.0f, std::min (u * (1.0f / na), std::max (0.0f, 1.0f + (na - u) * (1.0f / nd)))
                                             * (1.0f - v * (1.0f / nr)));
        ASSERT_EQ (blocks::ar (g, na, 1.0f / na, 1.0f / nr), ar) << i;
        ASSERT_EQ (blocks::adsr (g, shape), ge) << i;
    }
}

TEST (DrumNoise, FirstValueAfterAClearIs12345TimesTwoToTheMinus31)
{
    blocks::NoiseSource n;
    EXPECT_EQ (n.next(), 12345.0f * 4.656613e-10f);
}

TEST (DrumSections, TheSectionsComputeTheDrumsWrittenFormulas)
{
    // Each drum family's filter written out by hand, sample by sample, against
    // the shared section that the designs run, on the same noise.
    blocks::NoiseSource noise;
    std::vector<float> x (256);
    for (auto& v : x)
        v = noise.next();

    // Kicks: c = tan(pi f / fs), a0 = (1/c + 1/Q)/c + 1, a1 = 2 (1 - 1/c^2),
    // a2 = (1/c - 1/Q)/c + 1, w = x - (a1 w' + a2 w'') (1/a0); band-pass
    // (G/(a0 c)) (w - w''), high-pass (1/(c^2 a0)) (w - 2 w' + w'').
    {
        const float c = std::tan (7853.9814f / 48000.0f), q = 0.45454547f, g = 0.9f;
        const float a0 = (1.0f / c + q) / c + 1.0f, a1 = 2.0f * (1.0f - 1.0f / (c * c)), a2 = (1.0f / c - q) / c + 1.0f;
        const float hpA0 = (1.0f / c + blocks::sqrt2) / c + 1.0f, hpA2 = (1.0f / c - blocks::sqrt2) / c + 1.0f;
        const auto band = blocks::resonBandpass (c, q, g);
        const auto high = blocks::tanSectionCoefficients (c, blocks::sqrt2, blocks::SumOrder::nested);
        blocks::Section2 sb, sh;
        float b1 = 0, b2 = 0, h1 = 0, h2 = 0;
        for (float in : x)
        {
            const float wb = in - (a1 * b1 + a2 * b2) * (1.0f / a0);
            const float yb = g / (a0 * c) * (wb - b2);
            b2 = b1;
            b1 = wb;
            const float wh = in - (a1 * h1 + hpA2 * h2) * (1.0f / hpA0);
            const float yh = 1.0f / (c * c * hpA0) * (wh - 2.0f * h1 + h2);
            h2 = h1;
            h1 = wh;
            ASSERT_EQ (sb.bandpass (in, band.k, band.out), yb);
            ASSERT_EQ (sh.highpass (in, high, 1.0f / (c * c * high.a0)), yh);
        }
    }

    // The crash's third-order high-pass: y = ((x - x')/K - (1 - 1/K) y')/(1 + 1/K),
    // then a0 = 1/K^2 + 1/K + 1, z = y - (a1 z' + a2 z'')/a0, (z - 2 z' + z'')/(K^2 a0).
    {
        const float k = std::tan (blocks::pi / 48000.0f * 3600.0f);
        const auto b = blocks::butterworth3Tan (k, blocks::SumOrder::squareFirst);
        blocks::Butterworth3 section;
        const float a0 = 1.0f / (k * k) + 1.0f / k + 1.0f, a1 = 2.0f * (1.0f - 1.0f / (k * k)),
                    a2 = 1.0f / (k * k) - 1.0f / k + 1.0f;
        float x1 = 0, y1 = 0, z1 = 0, z2 = 0;
        for (float in : x)
        {
            const float y = ((in - x1) / k - (1.0f - 1.0f / k) * y1) / (1.0f + 1.0f / k);
            x1 = in;
            y1 = y;
            const float z = y - (a1 * z1 + a2 * z2) / a0;
            const float out = (z - 2.0f * z1 + z2) / (k * k * a0);
            z2 = z1;
            z1 = z;
            ASSERT_EQ (section.highpass<blocks::Norm::byDivision> (in, b), out);
        }
    }

    // Hand drums and small percussion: d = 1 + (1/Q)/t + 1/t^2, division by d,
    // the mode G (w - w2) / (t d).
    {
        const float t = std::tan (blocks::pi / 48000.0f * 190.0f), q = 1.0f / 18.0f, g = 0.7f;
        const float d = 1.0f + q / t + 1.0f / (t * t), a1 = 2.0f * (1.0f - 1.0f / (t * t)),
                    a2 = 1.0f - q / t + 1.0f / (t * t);
        blocks::Resonator mode;
        mode.k = blocks::tanSectionCoefficients (t, q, blocks::SumOrder::oneFirst);
        mode.out = blocks::OutputGain::over (t * mode.k.a0, 1.0f, g);
        blocks::Section2 s;
        float w1 = 0, w2 = 0;
        for (float in : x)
        {
            const float w = in - (a1 * w1 + a2 * w2) / d;
            const float y = g * (w - w2) / (t * d);
            w2 = w1;
            w1 = w;
            ASSERT_EQ (s.bandpass<blocks::Norm::byDivision> (in, mode.k, mode.out), y);
        }
    }
}

TEST (DrumEnvelopes, ExponentialSegmentAndSampleHoldAreTheWrittenRules)
{
    // env = target (1 - pole) + pole env'; the crash's attack pole.
    const float pole = std::exp (-1.0f / (48000.0f * 0.00028943561f));
    blocks::ExpEnvelope e;
    float env = 0.0f;
    for (int i = 0; i < 200; ++i)
    {
        const float target = i < 95 ? 1.0f : 0.0f;
        env = target * (1.0f - pole) + pole * env;
        ASSERT_EQ (e.step (target, pole), env) << i;
    }
    EXPECT_EQ (blocks::glidePole (0.00028943561f, 48000.0f), pole);

    // h = x on a rising gate, else h'.
    blocks::SampleHold h;
    EXPECT_EQ (h.step (false, 0.5f), 0.0f);
    EXPECT_EQ (h.step (true, 0.25f), 0.25f);
    EXPECT_EQ (h.step (false, -0.75f), 0.25f);
    EXPECT_EQ (h.step (true, -0.75f), -0.75f);
    EXPECT_EQ (blocks::belowNyquist (14000.0f, 44100.0f), 14000.0f);
    EXPECT_EQ (blocks::belowNyquist (14000.0f, 24000.0f), 0.45f * 24000.0f);
}
