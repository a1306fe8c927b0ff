// Worked examples of the saw basses: acid voices, warm bass and reese.
#include "DesignProbe.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw::test;

namespace
{
void setBassAll (Voice& v, std::initializer_list<std::pair<const char*, float>> settings)
{
    for (const auto& [label, value] : settings)
        v.set (label, value);
}
} // namespace

TEST (Acid303, WithoutSlideAPitchStepIsImmediate)
{
    Voice v ("acid303", 48000);
    setBassAll (v, { { "slide", 0.0f }, { "freq", 110.0f }, { "res", 1.0f }, { "accent", 0.0f }, { "envmod", 0.0f }, { "cutoff", 400.0f }, { "gate", 1.0f } });
    v.render (9600, 64);
    v.set ("freq", 165.0f);
    v.render (9600, 64);
    EXPECT_NEAR (zeroCrossingFrequency (v.left, 9600 + 200, 19200, 48000), 165.0, 0.3);
}

TEST (Acid303Slide, TheFirstNoteGlidesUpFromZeroWithTheSlideTime)
{
    Voice v ("acid303_slide", 48000);
    setBassAll (v, { { "freq", 220.0f }, { "res", 1.0f }, { "accent", 0.0f }, { "envmod", 0.0f }, { "cutoff", 600.0f }, { "gate", 1.0f } });
    v.render (48000, 64);
    // About 63 % of the way after one 60 ms time constant: count the cycles
    // between 50 and 70 ms and compare with the mean of the exponential glide.
    const double measured = zeroCrossingFrequency (v.left, 2400, 3360, 48000);
    const double mean = 220.0 * (1.0 - (std::exp (-0.05 / 0.06) - std::exp (-0.07 / 0.06)) * 0.06 / 0.02);
    EXPECT_NEAR (measured, mean, 0.05 * mean);
    EXPECT_NEAR (zeroCrossingFrequency (v.left, 24000, 48000, 48000), 220.0, 0.3);
}

TEST (Acid303, SweepFollowsTheNoteLevelOnlyInTheMonoVoice)
{
    // With gain 1 the mono voice's sweep 0.5 envmod (gain + 1)(0.5 + accent)
    // equals the slide voice's envmod (0.5 + accent); slide 0 is no glide in both.
    auto render = [] (const char* design, float gain) {
        Voice v (design, 48000);
        setBassAll (v, { { "slide", 0.0f }, { "gain", gain }, { "gate", 1.0f } });
        v.render (12000, 128);
        return v.left;
    };
    EXPECT_EQ (render ("acid303", 1.0f), render ("acid303_slide", 1.0f));
    EXPECT_NE (render ("acid303", 0.5f), render ("acid303_slide", 0.5f));
}

TEST (Acid303, AccentAddsEightToTheFilterQ)
{
    // accent 1 with res 16 is a Q of 24, the same filter as res 24 without
    // accent when the sweep is off.
    auto render = [] (float accent, float res) {
        Voice v ("acid303", 48000);
        setBassAll (v, { { "envmod", 0.0f }, { "accent", accent }, { "res", res }, { "cutoff", 900.0f }, { "gate", 1.0f } });
        v.render (12000, 128);
        return v.left;
    };
    EXPECT_EQ (render (1.0f, 16.0f), render (0.0f, 24.0f));
    EXPECT_NE (render (0.5f, 16.0f), render (0.0f, 24.0f));
}

TEST (Acid303, GainZeroIsSilent)
{
    for (const char* design : { "acid303", "acid303_slide" })
    {
        Voice v (design, 48000);
        setBassAll (v, { { "gain", 0.0f }, { "gate", 1.0f } });
        v.render (9600, 64);
        EXPECT_EQ (peakAbs (v.left, 0, v.left.size()), 0.0f) << design;
    }
}

TEST (AcidDevilfish, VelocityRaisesTheLevel)
{
    auto level = [] (float gain) {
        Voice v ("acid_devilfish", 48000);
        setBassAll (v, { { "gain", gain }, { "gate", 1.0f } });
        v.render (24000, 128);
        return rms (v.left, 2400, 24000);
    };
    EXPECT_GT (level (1.0f), level (0.6f));
    EXPECT_GT (level (0.6f), level (0.2f));
    EXPECT_GT (level (0.2f), 0.0);
}

TEST (AcidDevilfish, SubZeroRemovesTheSquareOctaveBelow)
{
    auto subOctave = [] (float sub) {
        Voice v ("acid_devilfish", 48000);
        setBassAll (v, { { "sub", sub }, { "freq", 220.0f }, { "gate", 1.0f } });
        v.render (48000, 128);
        return amplitudeAt (v.left, 12000, 48000, 48000, 110.0) / amplitudeAt (v.left, 12000, 48000, 48000, 220.0);
    };
    EXPECT_LT (subOctave (0.0f), 0.02);
    EXPECT_GT (subOctave (1.0f), 0.2);
}

TEST (BassWarm, DriveAtOrBelowTheThresholdBypassesTheSaturator)
{
    auto render = [] (float drive) {
        Voice v ("bass_warm", 48000);
        setBassAll (v, { { "drive", drive }, { "gate", 1.0f } });
        v.render (9600, 64);
        return v.left;
    };
    const auto off = render (0.0f);
    EXPECT_EQ (off, render (0.004f));
    EXPECT_NE (off, render (0.01f));
}

// The two saws sit at freq and 1.006 freq; the sine shares the phase of the
// saw at freq and cancels part of its fundamental, so the detuned saw carries
// the strongest partial, measured over a long window (the two are 0.66 Hz
// apart).
TEST (BassWarm, DriftZeroPlaysExactlyAtFreqEveryNote)
{
    Voice v ("bass_warm", 48000);
    setBassAll (v, { { "drift", 0.0f }, { "freq", 110.0f } });
    for (int note = 0; note < 2; ++note)
    {
        v.clearOutput();
        v.set ("gate", 1.0f);
        v.render (48000 * 4, 256);
        EXPECT_NEAR (peakFrequency (v.left, 9600, v.left.size(), 48000, 110.4, 111.0), 110.66, 0.01);
        v.set ("gate", 0.0f);
        v.render (4800, 64);
    }
}

TEST (BassWarm, DriftDrawsASmallOffsetPerNote)
{
    Voice v ("bass_warm", 48000);
    setBassAll (v, { { "drift", 2.0f }, { "freq", 110.0f } });
    std::vector<double> hz;
    for (int note = 0; note < 3; ++note)
    {
        v.clearOutput();
        v.set ("gate", 1.0f);
        v.render (48000 * 4, 256);
        hz.push_back (peakFrequency (v.left, 9600, v.left.size(), 48000, 110.3, 111.1));
        // At most drift/3000 octave from 1.006 freq.
        EXPECT_LE (std::fabs (std::log2 (hz.back() / 110.66)), 2.0 / 3000.0 + 1.0e-4);
        v.set ("gate", 0.0f);
        v.render (24000, 64);
    }
    EXPECT_TRUE (std::fabs (hz[0] - hz[1]) > 0.005 || std::fabs (hz[1] - hz[2]) > 0.005);
}

TEST (Reese, ZeroDetuneIsOneSawAndTheReleaseEndsTheNote)
{
    Voice v ("reese", 48000);
    setBassAll (v, { { "detune", 0.0f }, { "freq", 100.0f }, { "cutoff", 12000.0f }, { "gain", 1.0f }, { "gate", 1.0f } });
    v.render (48000, 64);
    // One steady saw: no beating between the voices over the held note.
    const double early = rms (v.left, 12000, 24000), late = rms (v.left, 36000, 48000);
    EXPECT_NEAR (early, late, early * 1.0e-3);
    v.set ("gate", 0.0f);
    v.render (48000, 64);
    // 0.3 s release, then only the filters' decaying tail.
    EXPECT_GT (peakAbs (v.left, 48000, 48000 + 4800), 0.1f);
    EXPECT_LT (peakAbs (v.left, 48000 + 19200, 96000), 1.0e-4f);
}

TEST (Reese, DetunedSawsBeat)
{
    Voice v ("reese", 48000);
    setBassAll (v, { { "detune", 0.02f }, { "freq", 55.0f }, { "gate", 1.0f } });
    v.render (96000, 64);
    // 0.02 x 55 Hz = 1.1 Hz between neighbours: the level swings over 10 ms windows.
    float lo = 1e9f, hi = 0.0f;
    for (size_t w = 9600; w + 480 < 96000; w += 480)
    {
        const float r = (float) rms (v.left, w, w + 480);
        lo = std::min (lo, r);
        hi = std::max (hi, r);
    }
    EXPECT_GT (hi, 1.5f * lo);
}
