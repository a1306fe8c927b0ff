// The mallets, lamellophones, gamelan and steel pan: worked examples at
// 48 kHz.
#include "DesignProbe.h"
#include "KeysCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace mivodaw::test;

namespace
{
struct HeldNote
{
    const char* design;
    std::initializer_list<std::pair<const char*, float>> settings;
    double silentAfter; // seconds: the longest decay plus attack, plus the filters' ringing
};
} // namespace

// Holding the key never sustains these: each falls silent within its decay
// times while the gate stays up.
TEST (StruckVoices, AHeldNoteDiesAwayByItself)
{
    const HeldNote rows[] = {
        { "marimba", { { "decay", 0.1f } }, 0.002 + 0.12 + 0.03 },       // overtone 0.001 + 0.12 is the longest
        { "kalimba", { { "decay", 0.1f } }, 0.001 + 0.1 + 0.03 },
        { "mbira", { { "decay", 0.1f } }, 0.001 + 0.11 + 0.03 },         // overtone 0.11
        { "gamelan_gong", { { "tail", 1.0f } }, 0.004 + 1.0 + 0.03 },
        { "gamelan_saron", { { "ring", 0.3f } }, 0.001 + 0.3 + 0.03 },
        { "steel_pan", { { "decay", 0.15f } }, 0.001 + 0.5 + 0.03 },     // the partials' 0.5 s is the longest
        { "marimba", {}, 0.002 + 0.5 + 0.03 },
        { "gamelan_gong", {}, 0.004 + 6.0 + 0.03 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.design);
        Voice v = keysVoice (row.design, 48000, row.settings);
        v.set ("gate", 1.0f);
        const size_t silent = (size_t) (row.silentAfter * 48000);
        v.render ((int) silent + 24000, 256);
        EXPECT_GT (peakAbs (v.left, 0, 4800), 0.05f);
        EXPECT_LT (peakAbs (v.left, silent, v.left.size()), 1.0e-6f);
    }
}

// A held vibraphone keeps 0.25 of its fundamental with the motor's tremolo;
// "motor" 0 holds it steady.
TEST (StruckVoices, AHeldVibraphoneKeepsAQuarterOfItsFundamental)
{
    for (float motor : { 0.0f, 0.5f })
    {
        SCOPED_TRACE (motor);
        Voice v = keysVoice ("vibraphone", 48000, { { "decay", 0.3f }, { "motor", motor }, { "gate", 1.0f } });
        v.render (4 * 48000, 256);
        // 0.578 gain 0.25 (the 6000 Hz low-pass passes 440 Hz at about 1).
        const double held = 0.578 * 0.6 * 0.25;
        EXPECT_NEAR (amplitudeAt (v.left, 48000, 4 * 48000, 48000, 440.0), held, 0.01 * held);
        // The tremolo's sidebands at +-4.2 Hz: motor / 2 of the carrier.
        EXPECT_NEAR (amplitudeAt (v.left, 48000, 4 * 48000, 48000, 444.2), held * motor / 2.0, 0.02 * held);
        // 440 Hz is 109.09 samples a period: 6000-sample windows are close
        // enough to whole periods.
        double lo = 1e9, hi = 0.0;
        for (size_t i = 48000; i + 6000 <= v.left.size(); i += 6000)
        {
            lo = std::min (lo, rms (v.left, i, i + 6000));
            hi = std::max (hi, rms (v.left, i, i + 6000));
        }
        if (motor == 0.0f)
            EXPECT_NEAR (hi / lo, 1.0, 2.0e-3);
        else
            EXPECT_GT (hi / lo, 1.2);
    }
}

// "shine" and "sparkle" at 0 remove their overtone: nothing is left at its
// frequency.
TEST (StruckVoices, AnOvertoneLevelAtZeroRemovesTheOvertone)
{
    struct Row
    {
        const char* design;
        const char* control;
        double ratio;
    };
    for (const Row& row : { Row { "marimba", "shine", 3.93 }, Row { "vibraphone", "shine", 3.98 }, Row { "kalimba", "sparkle", 2.08 } })
    {
        SCOPED_TRACE (row.design);
        double overtone[2] = {};
        for (int on = 0; on < 2; ++on)
        {
            Voice v = keysVoice (row.design, 48000, { { "freq", 440.0f }, { row.control, on == 1 ? 1.0f : 0.0f }, { "gate", 1.0f } });
            v.render (24000, 64);
            overtone[on] = amplitudeAt (v.left, 960, 4800, 48000, row.ratio * 440.0);
        }
        EXPECT_GT (overtone[1], 1.0e-2);
        EXPECT_LT (overtone[0], 1.0e-4 * overtone[1]);
    }
}

// "mallet", "click" and "buzz" at 0 remove their noise: two voices that
// strike with different noise (the one waited a whole number of the note's
// periods longer, while the noise ran on) then sound the same.
TEST (StruckVoices, ANoiseLevelAtZeroRemovesTheNoise)
{
    struct Row
    {
        const char* design;
        const char* control;
        std::initializer_list<std::pair<const char*, float>> others;
        int period;         // the note's period in samples
        double fromSeconds; // compared from here (after any noise the control does not scale)
    };
    const Row rows[] = {
        { "marimba", "mallet", { { "freq", 4000.0f }, { "shine", 0.0f } }, 12, 0.0 },
        { "kalimba", "click", { { "freq", 4000.0f }, { "sparkle", 0.0f } }, 12, 0.0 },
        // The fixed click and the overtone are over by 0.12 s; the rattle
        // follows the fundamental's envelope.
        { "mbira", "buzz", { { "freq", 3000.0f }, { "decay", 1.6f } }, 16, 0.12 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (std::string (row.design) + " " + row.control);
        double mismatch[2] = {}, level = 0.0;
        for (int on = 0; on < 2; ++on)
        {
            std::vector<float> notes[2];
            for (int late = 0; late < 2; ++late)
            {
                Voice v = keysVoice (row.design, 48000, row.others);
                v.set (row.control, on == 1 ? 1.0f : 0.0f);
                const int wait = 4800 + late * row.period;
                v.render (wait, 16);
                v.set ("gate", 1.0f);
                v.clearOutput();
                v.render (12000, 16);
                notes[late] = v.left;
            }
            for (size_t i = (size_t) (row.fromSeconds * 48000); i < notes[0].size(); ++i)
            {
                mismatch[on] = std::max (mismatch[on], (double) std::fabs (notes[0][i] - notes[1][i]));
                level = std::max (level, (double) std::fabs (notes[0][i]));
            }
        }
        EXPECT_GT (mismatch[1], 1.0e-3 * level) << "the noise must show when its level is up";
        EXPECT_LT (mismatch[0], 1.0e-5 * level);
    }
}

// gamelan_saron: each partial sounds with a twin at its ratio of (note +
// "ombak"), so the pairs beat at ratio times "ombak" Hz: 6 Hz and 16.56 Hz at
// the defaults. "shimmer" 0 leaves the fundamental pair and the strike.
TEST (Gamelan, SaronPairsBeatAtTheirRatioTimesOmbak)
{
    for (float shimmer : { 0.5f, 0.0f })
    {
        SCOPED_TRACE (shimmer);
        Voice v = keysVoice ("gamelan_saron", 48000, { { "freq", 300.0f }, { "ring", 4.0f }, { "shimmer", shimmer }, { "gate", 1.0f } });
        v.render (2 * 48000, 256);
        const size_t from = 4800, to = 2 * 48000;
        const double fundamental = amplitudeAt (v.left, from, to, 48000, 300.0);
        EXPECT_NEAR (amplitudeAt (v.left, from, to, 48000, 306.0) / fundamental, 1.0, 0.02);
        EXPECT_LT (amplitudeAt (v.left, from, to, 48000, 303.0), 0.5 * fundamental);
        const double second = amplitudeAt (v.left, from, to, 48000, 2.76 * 300.0);
        const double twin = amplitudeAt (v.left, from, to, 48000, 2.76 * 306.0);
        if (shimmer == 0.0f)
        {
            EXPECT_LT (second, 1.0e-4 * fundamental);
            EXPECT_LT (amplitudeAt (v.left, from, to, 48000, 5.4 * 300.0), 1.0e-4 * fundamental);
            EXPECT_LT (amplitudeAt (v.left, from, to, 48000, 8.93 * 300.0), 1.0e-4 * fundamental);
        }
        else
        {
            EXPECT_GT (second, 0.05 * fundamental);
            EXPECT_NEAR (twin / second, 1.0, 0.03);
            EXPECT_NEAR (2.76 * 306.0 - 2.76 * 300.0, 16.56, 1.0e-9);
        }
    }
}

// gamelan_gong: "ombak" 0 puts the partner on the fundamental (no beating);
// "glide" 0 holds the pitch from the strike.
TEST (Gamelan, GongWithoutOmbakDoesNotBeatAndWithoutGlideHoldsItsPitch)
{
    for (float ombak : { 0.0f, 2.0f })
    {
        SCOPED_TRACE (ombak);
        Voice v = keysVoice ("gamelan_gong", 48000, { { "freq", 100.0f }, { "boom", 0.0f }, { "ombak", ombak }, { "gate", 1.0f } });
        v.render (3 * 48000, 480);
        // 100 Hz: 4800-sample windows hold whole periods of every partial
        // pair's mean; a beat shows as a level that rises again.
        bool rises = false;
        double previous = 1e9;
        for (size_t i = 9600; i + 4800 <= v.left.size(); i += 4800)
        {
            const double level = rms (v.left, i, i + 4800);
            rises = rises || level > previous * 1.01;
            previous = level;
        }
        EXPECT_EQ (rises, ombak != 0.0f);
    }
    for (float glide : { 0.0f, 0.15f })
    {
        SCOPED_TRACE (glide);
        Voice v = keysVoice ("gamelan_gong", 48000, { { "freq", 400.0f }, { "boom", 0.0f }, { "glide", glide }, { "ombak", 0.0f }, { "gate", 1.0f } });
        v.render (48000, 480);
        const double early = peakFrequency (v.left, 240, 4800, 48000, 300.0, 500.0);
        const double late = peakFrequency (v.left, 38400, 48000, 48000, 300.0, 500.0);
        EXPECT_NEAR (late, 400.0, 0.5);
        if (glide == 0.0f)
            EXPECT_NEAR (early, 400.0, 0.5);
        else
            EXPECT_GT (early, 400.0 * 1.1);
    }
}
