// hammond_organ and organ_soul: worked examples.
#include "DesignProbe.h"
#include "KeysCatalogue.h"

#include "faust/blocks/Tables.h"
#include "faust/keys/hammond_organ.h"
#include "faust/keys/organ_soul.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace mivodaw::test;

namespace
{
// RMS in consecutive windows of n samples from `from` on.
std::vector<double> windowedRms (const std::vector<float>& x, size_t from, size_t n)
{
    std::vector<double> out;
    for (size_t i = from; i + n <= x.size(); i += n)
        out.push_back (rms (x, i, i + n));
    return out;
}
} // namespace

// The rotor's Doppler delay: 14 samples at "leslie" 0, swinging between 14
// and 23 samples at "leslie" 1.
TEST (HammondOrgan, RotorDelaySwingsFourteenToTwentyThreeSamples)
{
    using fg_hammond_organ::HammondOrgan;
    EXPECT_EQ (HammondOrgan::rotorDelay (0.0f, -1.0f), 14.0f);
    EXPECT_EQ (HammondOrgan::rotorDelay (0.0f, 1.0f), 14.0f);
    EXPECT_EQ (HammondOrgan::rotorDelay (1.0f, -1.0f), 14.0f);
    EXPECT_EQ (HammondOrgan::rotorDelay (1.0f, 1.0f), 23.0f);
    EXPECT_EQ (HammondOrgan::rotorDelay (0.5f, 0.0f), 16.25f);
    EXPECT_EQ (HammondOrgan::maxRotorTap, 1024);
}

// "leslie" 0 is the dry tone through the saturator: a steady level. At
// "leslie" 1 the level swings by +-28 % at 6.6 Hz (the Doppler mix of 0.55 dry
// and 0.45 delayed changes a 100 Hz tone by under 1.2 %).
TEST (HammondOrgan, LeslieSwingsTheLevelAtTheRotorRate)
{
    for (float leslie : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (leslie);
        // 100 Hz and 200 Hz partials only: 480-sample windows hold whole periods.
        Voice v = keysVoice ("hammond_organ", 48000,
                             { { "freq", 100.0f }, { "leslie", leslie }, { "click", 0.0f }, { "sub16", 0.0f },
                               { "bright", 0.0f }, { "gate", 1.0f } });
        v.render (96000, 256);
        const auto level = windowedRms (v.left, 4800, 480);
        const auto [lo, hi] = std::minmax_element (level.begin(), level.end());
        if (leslie == 0.0f)
        {
            EXPECT_NEAR (*hi / *lo, 1.0, 1.0e-3);
            continue;
        }
        // (1 + 0.28) / (1 - 0.28), less the window's smoothing and the mix.
        EXPECT_NEAR (*hi / *lo, 1.28 / 0.72, 0.05);
        // The swing repeats at 6.6 Hz: the windowed level's strongest
        // component between 2 and 20 Hz.
        std::vector<float> swing (level.begin(), level.end());
        const double mean = rms (v.left, 4800, v.left.size());
        for (auto& s : swing)
            s = (float) (s - mean);
        EXPECT_NEAR (peakFrequency (swing, 0, swing.size(), 100.0, 2.0, 20.0), 6.6, 0.05);
    }
}

// At "leslie" 1 the output is (0.55 dry + 0.45 through a delay of
// 14 + 4.5 (1 + rs) samples) times (1 + 0.28 rs): near 1043 Hz, where 23
// samples are half a period, the fundamental all but cancels at the rotor's
// top and swells at its bottom. Its level, window by window over a rotor
// turn, spans what that formula predicts.
TEST (HammondOrgan, RotaryMixAndDopplerSpanThePredictedLevels)
{
    const double hz = 48000.0 / 46.0;
    auto fundamentalLevels = [&] (float leslie)
    {
        Voice v = keysVoice ("hammond_organ", 48000,
                             { { "freq", (float) hz }, { "leslie", leslie }, { "click", 0.0f }, { "sub16", 0.0f }, { "bright", 0.0f },
                               { "gain", 0.1f }, { "gate", 1.0f } });
        v.render (24000, 256);
        std::vector<double> levels;
        for (size_t i = 4800; i + 960 <= v.left.size(); i += 48)
            levels.push_back (amplitudeAt (v.left, i, i + 960, 48000, hz));
        return levels;
    };
    const auto dry = fundamentalLevels (0.0f), wet = fundamentalLevels (1.0f);
    const auto [dryLo, dryHi] = std::minmax_element (dry.begin(), dry.end());
    EXPECT_NEAR (*dryHi / *dryLo, 1.0, 1.0e-3);

    double lo = 1e9, hi = 0.0;
    for (double rs = -1.0; rs <= 1.0; rs += 1.0e-3)
    {
        const double w = 2.0 * M_PI * hz / 48000.0 * (14.0 + 4.5 * (1.0 + rs));
        const double level = std::hypot (0.55 + 0.45 * std::cos (w), 0.45 * std::sin (w)) * (1.0 + 0.28 * rs);
        lo = std::min (lo, level);
        hi = std::max (hi, level);
    }
    const auto [wetLo, wetHi] = std::minmax_element (wet.begin(), wet.end());
    EXPECT_NEAR (*wetLo / *dryLo, lo, 0.03 * lo);
    EXPECT_NEAR (*wetHi / *dryLo, hi, 0.03 * hi);
}

// The key click is high-passed noise under a 0.4 ms rise and 7 ms fall at
// every rising edge of the gate, independent of the envelope.
TEST (HammondOrgan, ClickSoundsForAboutSevenMillisecondsAtEachKey)
{
    auto render = [] (float click)
    {
        Voice v = keysVoice ("hammond_organ", 48000, { { "click", click }, { "leslie", 0.0f } });
        v.render (4800, 32); // gate down: nothing
        v.set ("gate", 1.0f);
        v.render (9600, 32);
        v.set ("gate", 0.0f);
        v.render (4800, 32);
        v.set ("gate", 1.0f);
        v.render (9600, 32);
        return v.left;
    };
    const auto with = render (1.0f), without = render (0.0f);
    std::vector<float> diff (with.size());
    for (size_t i = 0; i < diff.size(); ++i)
        diff[i] = with[i] - without[i];

    for (size_t i = 0; i < 4800; ++i)
        ASSERT_EQ (diff[i], 0.0f) << "no click before the key";
    for (size_t edge : { (size_t) 4800, (size_t) 19200 })
    {
        SCOPED_TRACE (edge);
        const float loudest = peakAbs (diff, edge, edge + 480);
        EXPECT_GT (loudest, 1.0e-3f);
        EXPECT_GT (peakAbs (diff, edge, edge + 20), 0.0f) << "rises within 0.4 ms";
        size_t last = edge;
        for (size_t i = edge; i < edge + 4800; ++i)
            if (std::fabs (diff[i]) > 1.0e-3f * loudest)
                last = i;
        // 0.4 + 7 ms of burst, then the 900 Hz high-pass and the saturator's
        // short memory.
        EXPECT_GT (last - edge, (size_t) (0.006 * 48000));
        EXPECT_LT (last - edge, (size_t) (0.0095 * 48000));
    }
}

// organ_soul fades each partial over the last 2000 Hz below half the rate: at
// 48 kHz the 8x partial starts to fade above 2750 Hz, is halved at 2875 Hz
// and silent from 3000 Hz.
TEST (OrganSoul, PartialsFadeNearHalfTheRate)
{
    using fg_organ_soul::OrganSoul;
    struct Row
    {
        float multiple, freq, rate, fade;
    };
    for (const Row& r : { Row { 8, 2700, 48000, 1 }, Row { 8, 2750, 48000, 1 }, Row { 8, 2875, 48000, 0.5f },
                          Row { 8, 3000, 48000, 0 }, Row { 8, 3500, 48000, 0 }, Row { 4, 5750, 48000, 0.5f },
                          Row { 0.5f, 46000, 48000, 0.5f }, Row { 1, 21000, 44100, 0.525f } })
        EXPECT_NEAR (OrganSoul::nyquistFade (r.multiple, r.freq, r.rate), r.fade, 1.0e-5) << r.multiple << " " << r.freq;

    // The 8x partial's level in the held sound (no tremolo, percussion over):
    // gain 0.3144654 0.95 sparkle 0.15 fade.
    for (const auto& [hz, fade] : { std::pair { 2700.0f, 1.0 }, std::pair { 2875.0f, 0.5 } })
    {
        Voice v = keysVoice ("organ_soul", 48000, { { "freq", hz }, { "rotary", 0.0f }, { "gate", 1.0f } });
        v.render (48000, 256);
        const double expected = 0.6 * 0.3144654 * 0.95 * 0.15 * fade;
        EXPECT_NEAR (amplitudeAt (v.left, 19200, 48000, 48000, 8.0 * hz), expected, 0.02 * expected) << hz;
    }
}

// "perc" 0.35 with the key held: the 2' partial rises in 2 ms and falls to 0
// in 0.35 s; a new note restarts it.
TEST (OrganSoul, PercussionRisesInTwoMillisecondsAndDiesInThirtyFiveHundredths)
{
    // At 32768 Hz a 256 Hz note puts the 4x partial on exact table steps, so
    // the test can divide by it.
    constexpr int rate = 32768;
    auto render = [] (float perc)
    {
        Voice v = keysVoice ("organ_soul", rate, { { "freq", 256.0f }, { "perc", perc }, { "rotary", 0.0f }, { "gate", 1.0f } });
        v.render (rate / 2, 64);
        v.set ("gate", 0.0f);
        v.render (64, 64);
        v.set ("gate", 1.0f);
        v.render (rate / 2, 64);
        return v.left;
    };
    const auto with = render (0.35f), without = render (0.0f);
    const float* sine = mivodaw::faust::blocks::sineTable();
    const double attack = 0.002 * rate, decay = 0.35 * rate;
    for (size_t start : { (size_t) 0, (size_t) rate / 2 + 64 })
    {
        SCOPED_TRACE (start);
        for (size_t j = 0; j < (size_t) rate / 2 && start + j < with.size(); ++j)
        {
            const size_t n = start + j;
            const double difference = (double) with[n] - (double) without[n];
            // The 4x partial: 1/32 of a period per sample, from phase 0 at the clear.
            const double s4 = sine[(n % 32) * 2048];
            const double acc = (double) j + 1.0;
            const double expected = std::max (0.0, std::min (acc / attack, 1.0 - (acc - attack) / decay));
            if (acc >= attack + decay + 1.0)
            {
                ASSERT_EQ (difference, 0.0) << "sample " << j;
            }
            else if (std::fabs (s4) > 0.3)
            {
                ASSERT_NEAR (difference / (0.35 * 0.6 * s4), expected, 1.0e-4) << "sample " << j;
            }
        }
    }
}
