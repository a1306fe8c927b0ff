// Worked examples of the three driven guitars: guitar grit, fuzz and high gain.
#include "StringProbe.h"

#include "faust/strings/fuzz_guitar.h"
#include "faust/strings/guitar_grit.h"
#include "faust/strings/highgain_guitar.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw::test;

namespace
{
// The level of one spectral line of a held note, from 0.25 s to 1.25 s.
double lineLevel (const char* design, std::initializer_list<std::pair<const char*, float>> settings, double hz)
{
    auto v = stringVoice (design, 48000);
    setControls (v, settings);
    v.set ("gate", 1.0f);
    v.render (60000, 128);
    return amplitudeAt (v.left, 12000, 60000, 48000, hz);
}
} // namespace

TEST (GuitarGrit, PreGainRunsFromOneAndAHalfToTwelveAndAHalf)
{
    auto v = stringVoice ("guitar_grit", 48000);
    auto& design = designOf<fg_guitar_grit::GuitarGrit> (v);
    v.set ("drive", 0.0f);
    EXPECT_FLOAT_EQ (design.tuning().preGain, 1.5f);
    v.set ("drive", 1.0f);
    EXPECT_FLOAT_EQ (design.tuning().preGain, 12.5f);
    // The gate's level sets the loop: a tenth of damp once it has fallen.
    v.set ("gate", 0.0f);
    EXPECT_FLOAT_EQ (design.tuning().loopCutoff, 700.0f);
    v.set ("gate", 1.0f);
    EXPECT_FLOAT_EQ (design.tuning().loopCutoff, 7000.0f);
    v.set ("freq", 110.0f);
    EXPECT_FLOAT_EQ (design.tuning().stringDelay, 48000.0f / 110.0f - 2.0f);
}

TEST (GuitarGrit, MoreDriveIsLouderAndStaysBounded)
{
    auto level = [] (float drive) {
        auto v = stringVoice ("guitar_grit", 48000);
        setControls (v, { { "drive", drive }, { "gain", 1.0f }, { "gate", 1.0f } });
        v.render (48000, 128);
        return std::make_pair (rms (v.left, 4800, 48000), peakAbs (v.left, 0, 48000));
    };
    const auto soft = level (0.0f), hard = level (1.0f);
    EXPECT_GT (hard.first, 2.0 * soft.first);
    EXPECT_LT (hard.second, 1.0f); // both branches pass tanh: the level is bounded
}

TEST (FuzzGuitar, ScoopOneCutsSixHundredFiftyHertzToATenth)
{
    // 130 Hz puts the fifth harmonic on the scoop's centre; everything after
    // the scoop is linear, so the line's level scales by |1 - 0.9 scoop|.
    const double flat = lineLevel ("fuzz_guitar", { { "freq", 130.0f }, { "scoop", 0.0f }, { "sub", 0.0f } }, 650.0);
    const double cut = lineLevel ("fuzz_guitar", { { "freq", 130.0f }, { "scoop", 1.0f }, { "sub", 0.0f } }, 650.0);
    EXPECT_NEAR (cut / flat, 0.1, 0.01);
}

TEST (FuzzGuitar, TheSubIsASineAnOctaveDownThatPassesNoStage)
{
    auto v = stringVoice ("fuzz_guitar", 48000);
    auto& design = designOf<fg_fuzz_guitar::FuzzGuitar> (v);
    v.set ("drive", 0.0f);
    EXPECT_FLOAT_EQ (design.tuning().stageGain, 2.0f);
    v.set ("drive", 1.0f);
    EXPECT_FLOAT_EQ (design.tuning().stageGain, 20.0f);
    v.set ("gate", 0.0f);
    EXPECT_FLOAT_EQ (design.tuning().loopCutoff, 780.0f);

    // The octave below is there with sub 1 and gone with sub 0.
    const double with = lineLevel ("fuzz_guitar", { { "freq", 200.0f }, { "sub", 1.0f } }, 100.0);
    const double without = lineLevel ("fuzz_guitar", { { "freq", 200.0f }, { "sub", 0.0f } }, 100.0);
    EXPECT_GT (with, 10.0 * without);
}

TEST (HighgainGuitar, MidsGiveTenDecibelsEitherWayAtOneKilohertz)
{
    // 200 Hz puts the fifth harmonic on the peak; the peak and everything
    // after it are linear.
    const double flat = lineLevel ("highgain_guitar", { { "freq", 200.0f }, { "mids", 0.0f } }, 1000.0);
    const double up = lineLevel ("highgain_guitar", { { "freq", 200.0f }, { "mids", 1.0f } }, 1000.0);
    const double down = lineLevel ("highgain_guitar", { { "freq", 200.0f }, { "mids", -1.0f } }, 1000.0);
    EXPECT_NEAR (20.0 * std::log10 (up / flat), 10.0, 0.3);
    EXPECT_NEAR (20.0 * std::log10 (down / flat), -10.0, 0.3);
}

TEST (HighgainGuitar, MuteShortensDarkensAndLowersTheTopCut)
{
    auto v = stringVoice ("highgain_guitar", 48000);
    auto& design = designOf<fg_highgain_guitar::HighgainGuitar> (v);
    setControls (v, { { "mute", 1.0f }, { "gate", 1.0f } });
    auto t = design.tuning();
    EXPECT_FLOAT_EQ (t.loopCutoff, 3200.0f);
    EXPECT_FLOAT_EQ (t.loopGain, 0.995f - 0.06f);
    EXPECT_FLOAT_EQ (t.topCut, 3300.0f);

    // Held, a muted note falls by 60 dB within about 100 periods at drive 0.
    auto tail = [] (float mute) {
        auto v = stringVoice ("highgain_guitar", 48000);
        setControls (v, { { "mute", mute }, { "drive", 0.0f }, { "freq", 110.0f }, { "gate", 1.0f } });
        v.render (96000, 128);
        return rms (v.left, 48000, 96000) / rms (v.left, 0, 4800);
    };
    EXPECT_LT (tail (1.0f), 0.05 * tail (0.0f));
}
