/*
 * Tests three small readers of musical data with tables: chord symbols turned into a root and a
 * set of notes, bars converted to beats and back under changing meters, and track names recognised
 * as drums. Chord results are compared as bit masks of pitch classes. The bar tests run each row
 * in both directions, so the two conversions must undo each other, and a separate test fixes the
 * tolerance at a meter change.
 */
#include "SongTestSupport.h"
#include "song/ChordSymbols.h"
#include "song/DrumNames.h"

using namespace mivodaw;

namespace
{
// Bit n stands for pitch class n, so the order of the list does not matter: 0, 4 and 7 give 1 + 16
// + 128 = 145.
int maskOf (std::initializer_list<int> pitchClasses)
{
    int m = 0;
    for (int pc : pitchClasses)
        m |= 1 << pc;
    return m;
}

Song withMeters (std::vector<SongMeterPoint> points)
{
    Song s;
    s.meterMap = std::move (points);
    return s;
}
} // namespace

TEST (ChordSymbols, Table)
{
    // An accidental is read before the quality, so "Cb9" is a ninth chord on B, while "C(b9)"
    // stays on C. Qualities without notes of their own, such as 11, 13 and +, fall back to the
    // major triad, and the bass note after a slash adds nothing.
    const struct
    {
        const char* symbol;
        int root;
        std::initializer_list<int> pitchClasses;
    } cases[] = {
        { "c", 0, { 0, 4, 7 } },
        { "Bb", 10, { 10, 2, 5 } },
        { "Ebb", 2, { 2, 6, 9 } },
        { "B#", 0, { 0, 4, 7 } },
        { "Cb", 11, { 11, 3, 6 } },
        { "F#m7", 6, { 6, 9, 1, 4 } },
        { "Am7b5", 9, { 9, 0, 3, 7 } },
        { "Cdim7", 0, { 0, 3, 6, 9 } },
        { "Cdim", 0, { 0, 3, 6 } },
        { "Caug", 0, { 0, 4, 8 } },
        { "Csus2", 0, { 0, 2, 7 } },
        { "Csus4", 0, { 0, 5, 7 } },
        { "C7sus4", 0, { 0, 4, 7, 10 } }, // starts with 7: a dominant seventh
        { "Cmaj9", 0, { 0, 4, 7, 11, 2 } },
        { "Cmaj7", 0, { 0, 4, 7, 11 } },
        { "Cmadd9", 0, { 0, 3, 7, 2 } },
        { "Cm9", 0, { 0, 3, 7, 10, 2 } },
        { "Cmin9", 0, { 0, 3, 7, 10, 2 } },
        { "Cm6", 0, { 0, 3, 7, 9 } },
        { "Cadd9", 0, { 0, 4, 7, 2 } },
        { "C9", 0, { 0, 4, 7, 10, 2 } },
        { "C6", 0, { 0, 4, 7, 9 } },
        { "C69", 0, { 0, 4, 7, 9 } },
        { "C5", 0, { 0, 7 } },
        { "C13", 0, { 0, 4, 7 } },
        { "C11", 0, { 0, 4, 7 } },
        { "C+", 0, { 0, 4, 7 } },
        { "C/E", 0, { 0, 4, 7 } },
        { "C(b9)", 0, { 0, 4, 7 } },
        { "C m7", 0, { 0, 3, 7, 10 } },
        { "C(m7)", 0, { 0, 3, 7, 10 } },
        { "Cb9", 11, { 11, 3, 6, 9, 1 } }, // a dominant ninth on B
        { "  G  ", 7, { 7, 11, 2 } },
        // The quality keeps its case: an upper-case M is major, m / min / Min / MIN minor.
        { "CM7", 0, { 0, 4, 7, 11 } },
        { "CM9", 0, { 0, 4, 7, 11, 2 } },
        { "CM", 0, { 0, 4, 7 } },
        { "Cmaj", 0, { 0, 4, 7 } },
        { "Cmaj13", 0, { 0, 4, 7 } },
        { "CMaj7", 0, { 0, 4, 7, 11 } },
        { "Cm7", 0, { 0, 3, 7, 10 } },
        { "Cmin7", 0, { 0, 3, 7, 10 } },
        { "CMin7", 0, { 0, 3, 7, 10 } },
        { "CMIN", 0, { 0, 3, 7 } },
        { "Cm", 0, { 0, 3, 7 } },
    };
    for (const auto& c : cases)
    {
        int root = -1, mask = -1;
        ASSERT_TRUE (parseChordSymbol (c.symbol, root, mask)) << c.symbol;
        EXPECT_EQ (root, c.root) << c.symbol;
        EXPECT_EQ (mask, maskOf (c.pitchClasses)) << c.symbol;
    }
}

TEST (ChordSymbols, RefusalsLeaveTheOutputsAlone)
{
    for (const char* s : { "", "   ", "H7", "N.C.", "x", "7", "#C" })
    {
        // The two start values cannot come from a chord, so any write to the outputs during a
        // refusal would show.
        int root = 42, mask = 43;
        EXPECT_FALSE (parseChordSymbol (s, root, mask)) << s;
        EXPECT_EQ (root, 42);
        EXPECT_EQ (mask, 43);
    }
}

TEST (BarsAndBeats, Table)
{
    // A point holds a bar, counted from 0, and the meter that starts there; before the first point
    // the meter is 4/4. A bar lasts num * 4 / den beats. In the last row, bar 6 comes after one
    // bar of 4, two of 5, two of 4 and one of 2.25 beats, 24.25 in all.
    const struct
    {
        std::vector<SongMeterPoint> meters;
        double bar, beat;
    } cases[] = {
        { {}, 2.5, 10 },
        { {}, -1, -4 },
        { { { 0, 3, 4 } }, 2, 6 },
        { { { 4, 6, 8 } }, 4, 16 },
        { { { 4, 6, 8 } }, 5, 19 },
        { { { 2, 3, 4 }, { 4, 7, 8 } }, 2, 8 },
        { { { 2, 3, 4 }, { 4, 7, 8 } }, 4, 14 },
        { { { 2, 3, 4 }, { 4, 7, 8 } }, 5, 17.5 },
        { { { 2, 3, 4 }, { 4, 7, 8 } }, 4 + 1 / 3.5, 15 },
        { { { 0, 3, 4 }, { 0, 7, 8 } }, 2, 7 },               // two points on one bar: the later wins
        { { { 1, 5, 4 }, { 3, 2, 2 }, { 5, 9, 16 } }, 6, 4 + 10 + 8 + 2.25 },
    };
    for (const auto& c : cases)
    {
        const auto s = withMeters (c.meters);
        EXPECT_NEAR (s.barToBeat (c.bar), c.beat, 1e-12) << "bar " << c.bar;
        EXPECT_NEAR (s.beatToBar (c.beat), c.bar, 1e-12) << "beat " << c.beat;
    }
}

TEST (BarsAndBeats, ToleranceAtAMeterChange)
{
    const auto s = withMeters ({ { 4, 6, 8 } });
    EXPECT_EQ (s.beatToBar (16), 4.0);
    // 5e-10 beats before the change already counts in the 6/8 segment (3 beats a bar).
    const double b = s.beatToBar (16 - 5e-10);
    EXPECT_LT (b, 4.0);
    EXPECT_NEAR (b, 4 - 5e-10 / 3, 1e-13);
    // 2e-9 before it is still 4/4.
    EXPECT_NEAR (s.beatToBar (16 - 2e-9), 4 - 2e-9 / 4, 1e-13);
    // An untouched song is four bars long and has no meter points, which gives 4 * 4 beats.
    EXPECT_EQ (Song().barToBeat (Song().lengthBars), 16.0);
}

TEST (DrumNames, Table)
{
    // Case is ignored and a match inside a longer word counts: "Tomato" contains "tom" and
    // "Stride" contains "ride".
    for (const char* yes : { "Kick_808", "SNARE room", "hihat_open", "tr808", "Drum Bus", "Tomato", "Stride Piano",
                             "Kitchen Pad", "clap", "perc loop", "rimshot", "crash", "cymbal", "shaker", "tambourine",
                             "cowbell", "clave", "conga", "bongo", "hat" })
        EXPECT_TRUE (isDrumName (yes)) << yes;
    for (const char* no : { "Bass", "Piano", "Lead Synth", "", "pad_warm", "acid303" })
        EXPECT_FALSE (isDrumName (no)) << no;
}
