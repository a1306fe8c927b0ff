// Worked examples of the pads, the saw stacks, the vox pad, the wobble bass
// and the wavetable morph.
#include "DesignProbe.h"
#include "SynthCatalogue.h"

#include "faust/synths/SynthDesigns.h"
#include "faust/synths/supersaw_jp.h"
#include "faust/blocks/BankOctet.h"
#include <cstring>

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw::test;

namespace
{
void setPadAll (Voice& v, std::initializer_list<std::pair<const char*, float>> settings)
{
    for (const auto& [label, value] : settings)
        v.set (label, value);
}

// Largest over smallest RMS of consecutive 10 ms windows: 1 for a steady tone.
double levelSwing (const std::vector<float>& x, size_t from, size_t to, size_t window)
{
    double lo = 1e9, hi = 0;
    for (size_t w = from; w + window <= to; w += window)
    {
        const double r = rms (x, w, w + window);
        lo = std::min (lo, r);
        hi = std::max (hi, r);
    }
    return hi / lo;
}
} // namespace

TEST (SynthFamily, ListsThe27DesignsInRegistryOrder)
{
    std::vector<std::string> names, expected;
    for (const auto& e : mivodaw::faust::synthDesigns())
        names.emplace_back (e.name);
    for (const auto& d : synthCatalogue())
        expected.emplace_back (d.name);
    EXPECT_EQ (names.size(), 27u);
    EXPECT_EQ (names, expected);
    EXPECT_TRUE (std::is_sorted (names.begin(), names.end()));
}

TEST (SynthFamily, EachFactoryReturnsANewInstance)
{
    for (const auto& e : mivodaw::faust::synthDesigns())
    {
        std::unique_ptr<dsp> a (e.create()), b (e.create());
        EXPECT_NE (a.get(), b.get()) << e.name;
    }
}

TEST (Supersaw, ZeroDetuneIsOneSteadySawAndDetuneBeats)
{
    auto swing = [] (float detune) {
        Voice v ("supersaw", 48000);
        setPadAll (v, { { "detune", detune }, { "freq", 110.0f }, { "gate", 1.0f } });
        v.render (96000, 128);
        return levelSwing (v.left, 24000, 96000, 4800);
    };
    EXPECT_LT (swing (0.0f), 1.001);
    EXPECT_GT (swing (0.02f), 1.2);
}

// The supersaw's eight-lane loop (AVX2) renders the four-lane loop's samples
// bit for bit, over pitches from sub-bass to past the top bank level,
// detunes, envelopes, notes that start, hold and release, and odd block sizes.
TEST (Supersaw, TheWideLanesRenderTheSameSamplesBitForBit)
{
    if (! mivodaw::faust::blocks::hasWideLanes())
        GTEST_SKIP() << "this processor has no AVX2";
    struct Case
    {
        float freq, detune, attack, release, cutoff;
        int block;
    };
    const Case cases[] = {
        { 27.5f, 0.02f, 0.001f, 0.3f, 7000.0f, 64 },  { 110.0f, 0.0f, 0.02f, 0.3f, 500.0f, 128 },
        { 440.0f, 0.1f, 0.2f, 2.0f, 12000.0f, 37 },   { 1900.0f, 0.05f, 0.01f, 0.02f, 9000.0f, 256 },
        { 4000.0f, 0.1f, 0.001f, 1.0f, 12000.0f, 1 }, { 733.3f, 0.037f, 0.5f, 0.05f, 3000.0f, 511 },
    };
    for (const auto& c : cases)
    {
        std::vector<float> out[2];
        for (const bool wide : { false, true })
        {
            mivodaw::faust::blocks::setWideLanesForTesting (wide);
            Voice v ("supersaw", 48000);
            setPadAll (v, { { "freq", c.freq }, { "detune", c.detune }, { "attack", c.attack }, { "release", c.release }, { "cutoff", c.cutoff } });
            for (const float gate : { 1.0f, 0.0f, 1.0f, 0.0f })
            {
                v.set ("gate", gate);
                v.render (12000, c.block);
            }
            out[wide ? 1 : 0] = v.left;
        }
        mivodaw::faust::blocks::setWideLanesForTesting (true);
        ASSERT_EQ (out[0].size(), out[1].size());
        ASSERT_EQ (std::memcmp (out[0].data(), out[1].data(), out[0].size() * sizeof (float)), 0) << c.freq << " Hz, block " << c.block;
        EXPECT_GT (peakAbs (out[1], 0, out[1].size()), 0.01f) << c.freq;
    }
}

// The supersaw keeps a block's increments, bank levels and coefficients
// while its controls stand still. A voice whose controls (and once its rate)
// move between blocks renders the same samples bit for bit as one made to
// work them out afresh before every block, on both the four- and the
// eight-lane loop: no move is missed, and a move back to an earlier value is
// seen too.
TEST (Supersaw, ControlsMovedBetweenBlocksActAsIfWorkedOutAfresh)
{
    struct Move
    {
        const char* control; // nullptr: the rate moves to 96 kHz
        float value;
    };
    const Move moves[] = {
        { "gate", 1.0f },     { "freq", 330.0f },  { "freq", 220.0f },   { "detune", 0.07f }, { "cutoff", 1200.0f },
        { "cutoff", 7000.0f }, { "gain", 0.2f },   { "attack", 0.3f },   { "release", 1.5f }, { "freq", 3900.0f },
        { nullptr, 0.0f },    { "freq", 55.0f },   { "detune", 0.0f },   { "gate", 0.0f },    { "freq", 440.0f },
    };
    for (const bool wide : { false, true })
    {
        if (wide && ! mivodaw::faust::blocks::hasWideLanes())
            continue;
        mivodaw::faust::blocks::setWideLanesForTesting (wide);
        std::vector<float> out[2];
        for (const bool afresh : { false, true })
        {
            Voice v ("supersaw", 48000);
            int rate = 48000;
            for (const auto& m : moves)
            {
                if (m.control != nullptr)
                    v.set (m.control, m.value);
                else
                    v.design().instanceConstants (rate = 96000);
                for (int b = 0; b < 6; ++b)
                {
                    if (afresh)
                        v.design().instanceConstants (rate); // the rate's constants, and the block's values with them
                    v.render (96, 96);
                }
            }
            out[afresh ? 1 : 0] = v.left;
        }
        mivodaw::faust::blocks::setWideLanesForTesting (true);
        ASSERT_EQ (out[0].size(), out[1].size());
        EXPECT_EQ (std::memcmp (out[0].data(), out[1].data(), out[0].size() * sizeof (float)), 0) << (wide ? "eight lanes" : "four lanes");
        EXPECT_GT (peakAbs (out[0], 0, out[0].size()), 0.01f);
    }
}

TEST (SupersawFat, ZeroSpreadGivesTheSameSignalOnBothChannels)
{
    Voice v ("supersaw_fat", 48000);
    setPadAll (v, { { "spread", 0.0f }, { "gate", 1.0f } });
    v.render (24000, 128);
    EXPECT_EQ (v.left, v.right);
    Voice w ("supersaw_fat", 48000);
    w.set ("gate", 1.0f);
    w.render (24000, 128);
    EXPECT_NE (w.left, w.right);
}

TEST (SupersawFat, TheFilterOpensFromZeroAfterAClear)
{
    Voice v ("supersaw_fat", 48000);
    setPadAll (v, { { "freq", 440.0f }, { "gate", 1.0f } });
    v.render (48000, 128);
    // The cutoff glides up from 0 Hz with the 44.1/R smoother (about 23 ms):
    // the first 5 ms carry much less of the upper partials than a later stretch.
    auto upper = [&v] (size_t from, size_t to) {
        double e = 0;
        for (int h = 8; h <= 16; ++h)
            e += amplitudeAt (v.left, from, to, 48000, 440.0 * h);
        return e / amplitudeAt (v.left, from, to, 48000, 440.0);
    };
    EXPECT_LT (upper (0, 480), 0.5 * upper (24000, 48000));
}

TEST (SupersawJp, TheDetuneCurveHitsItsPoints)
{
    using fg_supersaw_jp::SupersawJp;
    EXPECT_EQ (SupersawJp::detuneCurve (0.0f), 0.0030115596f);
    EXPECT_NEAR (SupersawJp::detuneCurve (0.5f), 0.0979f, 5.0e-4f);
    // Nested single-precision evaluation: the large alternating terms leave
    // a few thousandths of rounding at x = 1.
    EXPECT_NEAR (SupersawJp::detuneCurve (1.0f), 1.0056f, 5.0e-3f);
}

TEST (SupersawJp, ZeroDetuneStillBeatsSlowly)
{
    Voice v ("supersaw_jp", 48000);
    setPadAll (v, { { "detune", 0.0f }, { "freq", 880.0f }, { "gate", 1.0f } });
    v.render (48000 * 3, 256);
    // The outer voices sit 0.03 % apart from the centre (a few tenths of a hertz).
    EXPECT_GT (levelSwing (v.left, 24000, v.left.size(), 4800), 1.05);
}

TEST (WtMorph, WaveSelectsTheSpectrumWithoutMotion)
{
    auto partials = [] (float wave) {
        Voice v ("wt_morph", 48000);
        setPadAll (v, { { "wave", wave }, { "motion", 0.0f }, { "freq", 200.0f }, { "cutoff", 12000.0f }, { "gate", 1.0f } });
        v.render (48000, 128);
        std::vector<double> a;
        for (int k = 1; k <= 9; ++k)
            a.push_back (amplitudeAt (v.left, 9600, 48000, 48000, 200.0 * k));
        for (int k = 8; k >= 0; --k)
            a[(size_t) k] /= a[0];
        return a;
    };
    const auto s0 = partials (0.0f), s1 = partials (1.0f), s2 = partials (2.0f);
    EXPECT_NEAR (s0[1], 0.28, 0.005);
    EXPECT_NEAR (s0[3], 0.04, 0.002);
    EXPECT_LT (s0[4], 1.0e-3);
    EXPECT_LT (s1[1], 1.0e-3);
    EXPECT_NEAR (s1[2], 0.42, 0.005);
    EXPECT_NEAR (s1[8], 0.07, 0.003);
    EXPECT_NEAR (s2[7], 0.11, 0.003);
    EXPECT_LT (s2[8], 1.0e-3);
}

TEST (WtMorph, PartialsStopAt045OfTheRate)
{
    Voice v ("wt_morph", 48000);
    setPadAll (v, { { "wave", 1.0f }, { "freq", 2500.0f }, { "cutoff", 12000.0f }, { "gate", 1.0f } });
    v.render (48000, 128);
    // Partial 9 (22.5 kHz) is at or above 0.45 x 48 kHz: silent; partial 7 sounds.
    EXPECT_GT (amplitudeAt (v.left, 9600, 48000, 48000, 17500), 1.0e-3);
    EXPECT_LT (amplitudeAt (v.left, 9600, 48000, 48000, 22500), 1.0e-6);

    // A fundamental at or above 0.45 fs silences the voice altogether.
    Voice high ("wt_morph", 44100);
    setPadAll (high, { { "freq", 20000.0f }, { "gate", 1.0f } });
    high.render (4410, 128);
    EXPECT_EQ (peakAbs (high.left, 0, high.left.size()), 0.0f);
}

TEST (WtMorph, EvenATinyMotionMovesTheMorph)
{
    // With "wave" 1 the triangle LFO (starting at -1) pulls the morph to S0,
    // which carries partial 2; without motion the voice stays on S1.
    auto second = [] (float motion) {
        Voice v ("wt_morph", 48000);
        setPadAll (v, { { "wave", 1.0f }, { "motion", motion }, { "freq", 200.0f }, { "gate", 1.0f } });
        v.render (24000, 128);
        return amplitudeAt (v.left, 4800, 24000, 48000, 400) / amplitudeAt (v.left, 4800, 24000, 48000, 200);
    };
    EXPECT_LT (second (0.0f), 1.0e-3);
    EXPECT_NEAR (second (0.0005f), 0.28, 0.01);
}

TEST (Wobble, TheLfoSweepsTheCutoffAtRate)
{
    Voice v ("wobble", 48000);
    setPadAll (v, { { "rate", 2.0f }, { "base", 100.0f }, { "depth", 3000.0f }, { "res", 1.0f }, { "freq", 55.0f }, { "gate", 1.0f } });
    v.render (96000, 128);
    // The LFO starts at phase 0: the cutoff peaks (3100 Hz) at 0.125 s and
    // every 0.5 s after, and bottoms out (100 Hz) a quarter-second later.
    auto upper = [&v] (double t) {
        const size_t at = (size_t) (t * 48000);
        double e = 0;
        for (int h = 10; h <= 30; ++h)
            e += amplitudeAt (v.left, at - 1200, at + 1200, 48000, 55.0 * h);
        return e;
    };
    for (double t : { 0.625, 1.125, 1.625 })
        EXPECT_GT (upper (t), 10.0 * upper (t + 0.25)) << t;
}

TEST (VoxPad, ShimmerSwingsTheLevelByItsDepthAt09Hz)
{
    auto render = [] (float shimmer) {
        Voice v ("vox_pad", 48000);
        setPadAll (v, { { "shimmer", shimmer }, { "freq", 220.0f }, { "gate", 1.0f } });
        v.render (96000, 128);
        return v.left;
    };
    const auto plain = render (0.0f), shimmering = render (0.15f);
    // The shimmer LFO starts at phase 0: +15 % at a quarter cycle, -15 % at three quarters.
    for (const auto& [t, want] : { std::pair { 1.0 / 3.6, 1.15 }, std::pair { 3.0 / 3.6, 0.85 } })
    {
        const size_t at = (size_t) (t * 48000);
        EXPECT_NEAR (rms (shimmering, at - 240, at + 240) / rms (plain, at - 240, at + 240), want, 0.01) << t;
    }
}

TEST (PadWarm, TheReleaseEndsInExactSilence)
{
    Voice v ("pad_warm", 48000);
    setPadAll (v, { { "attack", 0.05f }, { "release", 0.2f }, { "gate", 1.0f } });
    v.render (24000, 128);
    v.set ("gate", 0.0f);
    v.render (24000, 128);
    EXPECT_GT (peakAbs (v.left, 24000, 24000 + 2400), 0.01f);
    EXPECT_EQ (peakAbs (v.left, 24000 + 9600, 48000), 0.0f);
}

TEST (PadWarm, ZeroSpreadIsOneSteadySaw)
{
    Voice v ("pad_warm", 48000);
    setPadAll (v, { { "spread", 0.0f }, { "attack", 0.05f }, { "freq", 110.0f }, { "gate", 1.0f } });
    v.render (96000, 128);
    EXPECT_LT (levelSwing (v.left, 72000, 96000, 4800), 1.001);
}

TEST (PadMotion, NoWidthAndNoDriftPutEverythingInTheCentre)
{
    Voice v ("pad_motion", 48000);
    setPadAll (v, { { "width", 0.0f }, { "drift", 0.0f }, { "gate", 1.0f } });
    v.render (24000, 128);
    EXPECT_EQ (v.left, v.right);
    Voice w ("pad_motion", 48000);
    setPadAll (w, { { "width", 0.0f }, { "gate", 1.0f } }); // the auto-pan alone separates them
    w.render (24000, 128);
    EXPECT_NE (w.left, w.right);
}

TEST (PadMotion, LouderNotesAttackFaster)
{
    auto rise = [] (float gain) {
        Voice v ("pad_motion", 48000);
        setPadAll (v, { { "gain", gain }, { "drift", 0.0f }, { "gate", 1.0f } });
        v.render (48000, 128);
        // Time for the level to reach 90 % of its value at 0.75 s.
        const double target = 0.9 * rms (v.left, 35400, 36600) / gain;
        for (size_t w = 0; w + 1200 <= 48000; w += 240)
            if (rms (v.left, w, w + 1200) / gain >= target)
                return (double) w / 48000.0;
        return 1.0;
    };
    EXPECT_LT (rise (1.0f), rise (0.2f));
}

TEST (PadEvolve, DepthSweepsTheBalanceBetweenTheTwoSaws)
{
    // evolve_depth 0 mixes both saws half and half for good; depth 1 moves
    // the mix with the 0.113 Hz LFO, so the level of the +7 cent saw changes.
    auto sharpLevel = [] (float depth, size_t from) {
        Voice v ("pad_evolve", 48000);
        setPadAll (v, { { "evolve_depth", depth }, { "attack", 0.05f }, { "freq", 440.0f }, { "gate", 1.0f } });
        v.render ((int) from + 96000, 512);
        return amplitudeAt (v.left, from, from + 96000, 48000, 440.0 * 1.0040516);
    };
    const double flatStart = sharpLevel (0.0f, 24000), flatLater = sharpLevel (0.0f, 48000 * 4);
    EXPECT_NEAR (flatStart / flatLater, 1.0, 0.1);
    const double start = sharpLevel (1.0f, 24000), later = sharpLevel (1.0f, 48000 * 4);
    EXPECT_GT (std::max (start / later, later / start), 1.5);
}
