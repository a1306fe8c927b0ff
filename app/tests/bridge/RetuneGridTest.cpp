/*
 * Checks the comma-separated grid that buildRetuneGrid returns for one track: an integer per half
 * beat, with a bit for each pitch class allowed in that cell, C being bit 0. Each test builds a
 * small song, reads the string back through cells() and compares single cells. The masks come from
 * notes on other tracks, or from a declared chord once one has begun.
 */
#include "BridgeTestSupport.h"
#include "bridge/RetuneGrid.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
std::vector<int> cells (const juce::String& grid)
{
    std::vector<int> result;

    for (const auto& t : juce::StringArray::fromTokens (grid, ",", {}))
        result.push_back (t.getIntValue());

    return result;
}

Song oneBarSong()
{
    Song song;
    song.lengthBars = 1.0;
    song.tracks.push_back (makeTrack ("Vox", "audio"));
    return song;
}
} // namespace

TEST (RetuneGrid, OneCellPerHalfBeatPlusFourBeats)
{
    const auto grid = cells (buildRetuneGrid (oneBarSong(), "Vox"));
    // 4 beats plus 4 more make 8, at two cells each 16. An empty grid would pass the loop below
    // unnoticed.
    EXPECT_EQ (grid.size(), 16u);

    for (auto c : grid)
        EXPECT_EQ (c, 0);
}

TEST (RetuneGrid, ATriadGivesItsPitchClasses)
{
    auto song = oneBarSong();
    auto keys = makeTrack ("Keys", "faust", "pad_warm");
    keys.notes = { makeNote (0, 1, 60, 0.8), makeNote (0, 1, 64, 0.8), makeNote (0, 1, 67, 0.8) };
    song.tracks.push_back (keys);

    const auto grid = cells (buildRetuneGrid (song, "Vox"));
    // 60, 64 and 67 modulo 12 are 0, 4 and 7, so 1 + 16 + 128 = 145.
    EXPECT_EQ (grid[0], 145);
    EXPECT_EQ (grid[1], 145);
    EXPECT_EQ (grid[2], 0);
}

TEST (RetuneGrid, ABassNoteCountsDoubleAndWeakClassesDropOut)
{
    auto song = oneBarSong();
    auto keys = makeTrack ("Keys", "faust", "pad_warm");
    // E at a quarter of C's energy is allowed; D just below a quarter is not.
    keys.notes = { makeNote (0, 0.5, 36, 0.5), makeNote (0, 0.5, 64, 0.25), makeNote (0, 0.5, 62, 0.24) };
    song.tracks.push_back (keys);

    const auto grid = cells (buildRetuneGrid (song, "Vox"));
    // C weighs 0.5 x 0.5 x 2 = 0.5, which puts the limit at 0.125. E reaches it with 0.5 x 0.25; D
    // has 0.12.
    EXPECT_EQ (grid[0], (1 << 0) | (1 << 4));
}

TEST (RetuneGrid, PartialOverlapAddsItsShare)
{
    auto song = oneBarSong();
    auto keys = makeTrack ("Keys", "faust", "pad_warm");
    keys.notes = { makeNote (0.25, 0.5, 60, 1.0), makeNote (0.5, 0.5, 67, 1.0) };
    song.tracks.push_back (keys);

    // Cell 0 holds 0.25 of C only; cell 1 holds 0.25 of C and 0.5 of G.
    const auto grid = cells (buildRetuneGrid (song, "Vox"));
    EXPECT_EQ (grid[0], 1);
    EXPECT_EQ (grid[1], 1 | (1 << 7));
}

TEST (RetuneGrid, DrumsAndTheRetuneTrackItselfAreLeftOut)
{
    auto song = oneBarSong();
    auto kick = makeTrack ("Kick 808", "faust", "bd");
    kick.notes = { makeNote (0, 1, 60) };
    auto loop = makeTrack ("Loop", "sample", "hat_loop");
    loop.notes = { makeNote (0, 1, 62) };
    // Shares its name with the audio track, so the name passed to buildRetuneGrid must exclude
    // this one too.
    auto own = makeTrack ("Vox", "faust", "lead");
    own.notes = { makeNote (0, 1, 64) };
    song.tracks.push_back (kick);
    song.tracks.push_back (loop);
    song.tracks.push_back (own);

    for (auto c : cells (buildRetuneGrid (song, "Vox")))
        EXPECT_EQ (c, 0);
}

TEST (RetuneGrid, DeclaredChordsWinOverNotes)
{
    Song song;
    song.lengthBars = 4.0;
    song.tracks.push_back (makeTrack ("Vox", "audio"));
    auto keys = makeTrack ("Keys", "faust", "pad_warm");
    keys.notes = { makeNote (0, 16, 61) };
    song.tracks.push_back (keys);
    // Listed out of bar order on purpose: the result must not depend on it. The masks are used as
    // given, not worked out from the chord names.
    song.chords = { { 3.0, 7, 0x84, "G" }, { 2.0, 0, 0x91, "C" } };

    const auto grid = cells (buildRetuneGrid (song, "Vox"));
    ASSERT_EQ (grid.size(), 40u);
    EXPECT_EQ (grid[7], 1 << 1);  // before the first chord: the notes
    EXPECT_EQ (grid[8], 0x91);    // bar 2 covers cells 8..15
    EXPECT_EQ (grid[15], 0x91);
    EXPECT_EQ (grid[16], 0x84);   // the last chord runs to the end
    EXPECT_EQ (grid[39], 0x84);
}
