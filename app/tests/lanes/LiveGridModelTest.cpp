// The live grid's plain model and song edits: columns, cell sizes, hit tests,
// the wheel, titles, the seed banner, the note window, progress under 6/8,
// the slot edits and the performance capture.
#include "lanes/grid/GridEdits.h"
#include "lanes/grid/GridModel.h"
#include "song/SongFile.h"
#include "theme/TrackColour.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::lanes::grid;

namespace
{
Song gridSong (int tracks, int slots = 0)
{
    Song s;
    for (int i = 0; i < tracks; ++i)
    {
        SongTrack t;
        t.name = "T" + juce::String (i);
        t.slots.resize ((size_t) slots);
        s.tracks.push_back (t);
    }
    return s;
}

SongNote gridNote (double start, int pitch = 60, double len = 1.0)
{
    SongNote n;
    n.start = start;
    n.pitch = pitch;
    n.len = len;
    return n;
}

SongSlot noteLoop (double length, std::vector<SongNote> notes)
{
    SongSlot s;
    s.filled = true;
    s.lengthBeats = length;
    s.notes = std::move (notes);
    return s;
}
} // namespace

TEST (LiveGridModel, ColumnsFollowTheLongestSlotListAndNeverFallBelowFour)
{
    auto s = gridSong (3, 1);
    s.scenes.add ("Intro");
    EXPECT_EQ (viewFor (&s, 1200, 600).scenes, 4);
    s.tracks[1].slots.resize (6);
    const auto v = viewFor (&s, 1200, 600);
    EXPECT_EQ (v.scenes, 6);
    // Every row has the six columns: the last cell of the first row is hit.
    const auto box = cellBox (v, 0, 5);
    EXPECT_EQ (cellAt (v, box.getX() + 1, box.getY() + 1), (Cell { 0, 5 }));
    EXPECT_EQ (viewFor (nullptr, 1200, 600).scenes, 4);
}

TEST (LiveGridModel, CellSizesClampAndScrollStaysInRange)
{
    struct Case
    {
        int tracks, scenes, width, height, cellW, cellH;
    };
    const Case cases[] = {
        { 2, 4, 400, 100, 118, 42 },     // small: the minimum sizes
        { 1, 4, 3000, 2000, 300, 84 },   // huge: the maximum sizes
        { 4, 4, 1177, 299, 250, 58 },    // (1177 - 20 - 157) / 4, (299 - 20 - 47) / 4
        { 0, 4, 1177, 299, 250, 84 },    // no tracks: the formula uses one
    };
    for (const auto& c : cases)
    {
        auto s = gridSong (c.tracks, c.scenes);
        const auto v = viewFor (&s, c.width, c.height);
        EXPECT_EQ (v.cellWidth, c.cellW) << c.width << "x" << c.height;
        EXPECT_EQ (v.cellHeight, c.cellH) << c.width << "x" << c.height;
    }
    const auto none = viewFor (nullptr, 677, 80);
    EXPECT_EQ (none.cellWidth, 125);
    EXPECT_EQ (none.cellHeight, 42);

    auto s = gridSong (20, 12);
    auto v = viewFor (&s, 800, 400, 99999, 99999);
    EXPECT_EQ (v.scrollX, 12 * (118 + 5) - 800 + 151);
    EXPECT_EQ (v.scrollY, 47 + 20 * (42 + 5) - 400);
    v = viewFor (&s, 800, 400, -50, -50);
    EXPECT_EQ (v.scrollX, 0);
    EXPECT_EQ (v.scrollY, 0);
    EXPECT_EQ (viewFor (nullptr, 800, 400, 0, 500).scrollY, 0);
}

TEST (LiveGridModel, HitTestsHeadersAndTheHiddenParts)
{
    auto s = gridSong (3, 4);
    auto v = viewFor (&s, 649, 188);
    // Cell (1, 2) and its exclusive edges.
    const auto box = cellBox (v, 1, 2);
    EXPECT_EQ (box, juce::Rectangle<int> (143 + 2 * 123, 39 + 47, 118, 40));
    EXPECT_EQ (cellAt (v, box.getX(), box.getY()), (Cell { 1, 2 }));
    EXPECT_EQ (cellAt (v, box.getRight(), box.getY()), Cell());  // the gap
    EXPECT_EQ (cellAt (v, box.getX(), box.getBottom()), Cell()); // below the drawn height
    // Scrolled: cells under the name column or the header cannot be hit there.
    v.scrollX = 100;
    v.scrollY = 20;
    EXPECT_EQ (cellAt (v, 139, 60), Cell());
    EXPECT_EQ (cellAt (v, 150, 30), Cell());
    EXPECT_EQ (cellAt (v, 150, 40), (Cell { 0, 0 }));
    // Header columns truncate toward zero.
    v.scrollX = 0;
    EXPECT_EQ (headerColumnAt (v, 143), 0);
    EXPECT_EQ (headerColumnAt (v, 143 + 123), 1);
    EXPECT_EQ (headerColumnAt (v, 140), 0); // -3 / 123
    EXPECT_EQ (headerColumnAt (v, 0), -1);
    EXPECT_TRUE (onStopButton (80, 10));
    EXPECT_FALSE (onStopButton (81, 10));
    EXPECT_TRUE (inCorner (137, 33));
    EXPECT_TRUE (inHeaderRow (138, 33));
    EXPECT_FALSE (inHeaderRow (138, 34));
}

// The rows and columns a paint looks at are exactly those whose grown cells
// reach into its area: checked against every cell, over scrolls, margins and
// areas above, across and past the grid.
TEST (LiveGridModel, RowsAndColumnsInAnAreaAreTheCellsReachingIt)
{
    auto s = gridSong (20, 9);
    const struct
    {
        int scrollX, scrollY, margin;
    } views[] { { 0, 0, 0 }, { 0, 0, 4 }, { 37, 211, 4 }, { 500, 60, 0 }, { 123, 47, 9 } };
    for (const auto& c : views)
    {
        auto v = viewFor (&s, 900, 500, c.scrollX, c.scrollY);
        v.scrollX = c.scrollX; // past the clamp too
        v.scrollY = c.scrollY;
        for (int low = -300; low < 1400; low += 29)
            for (int length : { 0, 1, 3, 40, 47, 130, 2000 })
            {
                const int high = low + length;
                const auto expected = [&] (bool rows) {
                    Span e { -1, -1 };
                    for (int k = 0; k < (rows ? v.tracks : v.scenes); ++k)
                    {
                        const auto box = (rows ? cellBox (v, k, 0) : cellBox (v, 0, k)).expanded (c.margin);
                        const bool reaches = high > low // an empty area reaches nothing
                                             && (rows ? box.getY() < high && box.getBottom() > low : box.getX() < high && box.getRight() > low);
                        if (reaches && e.first < 0)
                            e.first = k;
                        if (reaches)
                            e.end = k + 1;
                    }
                    return e.first < 0 ? Span {} : e;
                };
                const auto r = rowsIn (v, low, high, c.margin), e = expected (true);
                EXPECT_EQ (std::pair (r.first, r.end), std::pair (e.first, e.end)) << "rows " << low << ".." << high << " scroll " << c.scrollY;
                const auto q = columnsIn (v, low, high, c.margin), f = expected (false);
                EXPECT_EQ (std::pair (q.first, q.end), std::pair (f.first, f.end)) << "columns " << low << ".." << high << " scroll " << c.scrollX;
            }
    }
    // A playing cell's face lies between its four strips, touching none.
    const auto box = cellBox (viewFor (&s, 900, 500), 2, 3);
    const auto face = playingCellFace (box);
    EXPECT_TRUE (box.contains (face));
    int covered = 0;
    for (const auto& strip : playingCellStrips (box))
    {
        EXPECT_FALSE (strip.intersects (face)) << strip.toString();
        covered += strip.getIntersection (box).getWidth() * strip.getIntersection (box).getHeight();
    }
    EXPECT_EQ (covered + face.getWidth() * face.getHeight(), box.getWidth() * box.getHeight()) << "strips and face tile the cell";
}

TEST (LiveGridModel, WheelScrollsByAxisAndShift)
{
    auto s = gridSong (30, 12);
    struct Case
    {
        float dx, dy;
        bool shift;
        int scrollX, scrollY;
    };
    const Case cases[] = {
        { 0.0f, -1.0f, false, 0, 120 },   // vertical
        { -1.0f, 0.0f, false, 120, 0 },   // horizontal only: sideways
        { -1.0f, -0.5f, false, 0, 60 },   // both: vertical wins
        { 0.0f, -1.0f, true, 120, 0 },    // shift: vertical goes sideways
        { -0.5f, -1.0f, true, 60, 0 },    // shift with both: the horizontal delta
    };
    for (const auto& c : cases)
    {
        auto v = viewFor (&s, 800, 400);
        EXPECT_TRUE (applyWheel (v, c.dx, c.dy, c.shift));
        EXPECT_EQ (v.scrollX, c.scrollX) << c.dx << "," << c.dy << "," << c.shift;
        EXPECT_EQ (v.scrollY, c.scrollY) << c.dx << "," << c.dy << "," << c.shift;
    }
    auto v = viewFor (&s, 800, 400);
    EXPECT_FALSE (applyWheel (v, 0.0f, 1.0f, false)); // already at the top: nothing changes
}

TEST (LiveGridModel, TitlesColoursAndHeaderDots)
{
    auto s = gridSong (10, 5);
    s.scenes = { "Verse", "" };
    EXPECT_EQ (sceneTitle (s, 0), "Verse");
    EXPECT_EQ (sceneTitle (s, 1), "");
    EXPECT_EQ (sceneTitle (s, 4), "Scene 5");

    EXPECT_EQ (sceneColour (0), juce::Colour (defaultTrackColours[3]).withRotatedHue (0.02f));
    EXPECT_EQ (sceneColour (7), juce::Colour (defaultTrackColours[0]).withRotatedHue (0.02f));
    EXPECT_EQ (sceneColour (17), sceneColour (7));

    for (int t = 0; t < 9; ++t)
        s.tracks[(size_t) t].slots[2].filled = true;
    EXPECT_EQ (filledInColumn (s, 2), 9);
    const auto nine = headerDots (filledInColumn (s, 2));
    EXPECT_EQ (nine.dots, 8);
    EXPECT_TRUE (nine.showsCount);
    const auto three = headerDots (3);
    EXPECT_EQ (three.dots, 3);
    EXPECT_FALSE (three.showsCount);
}

TEST (LiveGridModel, SeedBannerOnlyForAnEmptyGridWithoutTheTake)
{
    auto s = gridSong (2, 2);
    EXPECT_TRUE (showsSeedBanner (s, false));
    EXPECT_FALSE (showsSeedBanner (s, true));
    EXPECT_TRUE (seedBannerHint (s).endsWith ("or cut four scenes from the arrangement"));
    s.sections.push_back ({});
    EXPECT_TRUE (seedBannerHint (s).endsWith ("or one scene per section, every lane"));
    EXPECT_TRUE (seedBannerHint (s).startsWith ("double-click a cell"));
    s.tracks[1].slots[1].filled = true;
    EXPECT_FALSE (showsSeedBanner (s, false));
    EXPECT_EQ (seedBannerBox (900), juce::Rectangle<int> (143, 39, 752, 34));
}

TEST (LiveGridModel, NameBoxTempoLabelAndNoteWindow)
{
    SongSlot slot = noteLoop (4.0, { gridNote (0, 60), gridNote (2, 67, 4.0) });
    EXPECT_EQ (slotNameWidth (150, slot), 100 - 2);
    EXPECT_EQ (slotTempoLabel (slot), "");
    slot.sourceBpm = 97.6;
    EXPECT_EQ (slotNameWidth (150, slot), 100 - 26); // 24 px narrower with a tempo
    EXPECT_EQ (slotTempoLabel (slot), "~98bpm");
    EXPECT_EQ (slotNameWidth (40, slot), 0);

    const juce::Rectangle<int> cell (200, 100, 150, 60);
    const auto window = noteWindow (cell, 150, slot);
    EXPECT_EQ (window, juce::Rectangle<float> (208.0f, 122.0f, 116.0f, 33.0f));
    const auto bars = noteWindowBars (window, slot, false);
    ASSERT_EQ (bars.size(), 2u);
    EXPECT_FLOAT_EQ (bars[0].box.getX(), 208.0f);
    EXPECT_FLOAT_EQ (bars[1].box.getX(), 208.0f + 58.0f);
    EXPECT_FLOAT_EQ (bars[1].box.getWidth(), 58.0f - 0.6f); // cut at the loop's end
    EXPECT_FLOAT_EQ (bars[0].box.getCentreY(), 122.0f + 33.0f - 1.5f); // lowest pitch at the bottom
    EXPECT_FLOAT_EQ (bars[1].box.getCentreY(), 122.0f + 1.5f);

    // Notes at or after the loop's length leave the window empty.
    const auto late = noteLoop (4.0, { gridNote (4.0), gridNote (6.0) });
    EXPECT_TRUE (noteWindowBars (noteWindow (cell, 150, late), late, false).empty());
    // Too low a cell draws no window at all.
    EXPECT_TRUE (noteWindow ({ 0, 0, 150, 33 }, 150, slot).isEmpty());
}

TEST (LiveGridModel, ProgressUsesSongBeatsUnderSixEight)
{
    Song s;
    s.meterMap.push_back ({ 0, 6, 8 });
    // Engine beats are eighths here: 4.5 engine beats are 2.25 song beats.
    const auto played = playedSongBeats (s, 0.0, 4.5);
    EXPECT_DOUBLE_EQ (played.first, 0.0);
    EXPECT_DOUBLE_EQ (played.second, 2.25);
    EXPECT_DOUBLE_EQ (*progressFraction (-1.0, played, 3.0), 0.75);
    EXPECT_DOUBLE_EQ (*progressFraction (-1.0, std::pair { 0.0, 7.5 }, 3.0), 0.5);
    EXPECT_DOUBLE_EQ (*progressFraction (0.4, std::nullopt, 3.0), 0.4); // staged
    EXPECT_FALSE (progressFraction (-1.0, std::nullopt, 3.0).has_value());
    EXPECT_FALSE (progressFraction (0.4, played, 0.0).has_value());
}

TEST (LiveGridModel, NextBarLineSceneSteppingAndTheRepaintRule)
{
    struct Case
    {
        double playhead, next;
    };
    for (const auto& c : { Case { 0.0, 0.0 }, Case { 5.3, 8.0 }, Case { 8.0, 8.0 }, Case { 8.0000001, 8.0 }, Case { 8.01, 12.0 } })
        EXPECT_DOUBLE_EQ (nextBarBeat (c.playhead, {}, {}), c.next) << c.playhead;
    // 3/4 through the conversions.
    const auto toBars = [] (double b) { return b / 3.0; };
    const auto toBeats = [] (double bar) { return bar * 3.0; };
    EXPECT_DOUBLE_EQ (nextBarBeat (4.0, toBars, toBeats), 6.0);

    EXPECT_EQ (steppedScene (-1, +1, 4), 1);
    EXPECT_EQ (steppedScene (0, -1, 4), 0);
    EXPECT_EQ (steppedScene (3, +1, 4), 3);
    EXPECT_EQ (steppedScene (2, +1, 2), 3); // fewer than four counts as four
    EXPECT_EQ (steppedScene (9, +1, 12), 10);

    int whole = 0;
    for (int tick = 1; tick <= 12; ++tick)
        whole += tickRepaintsWholeGrid (tick, false) ? 1 : 0;
    EXPECT_EQ (whole, 2);
    EXPECT_TRUE (tickRepaintsWholeGrid (7, true));
}

TEST (LiveGridModel, DropsNeedTwoLinesAndNoContextPrefix)
{
    EXPECT_FALSE (isInterestingDrop ("CRATE"));
    EXPECT_FALSE (isInterestingDrop ("CTX\nsomething"));
    EXPECT_TRUE (isInterestingDrop ("CRATE\nloop.wav"));
    EXPECT_FALSE (dropKindAndName ("CRATE").has_value());
    const auto pair = dropKindAndName ("faust\nbass_acid\nextra");
    ASSERT_TRUE (pair.has_value());
    EXPECT_EQ (pair->first, "faust");
    EXPECT_EQ (pair->second, "bass_acid");
}

//==============================================================================
TEST (LiveGridEdits, SeedingCopiesTheFirstSixteenBeatsAndNamesByScene)
{
    auto s = gridSong (2);
    s.tracks[0].notes = { gridNote (0, 60, 20.0), gridNote (8, 62), gridNote (20, 64) };
    ASSERT_TRUE (seedLoop (s, 0, 0));
    const auto& slot = s.tracks[0].slots[0];
    EXPECT_TRUE (slot.filled);
    EXPECT_EQ (slot.name, "T0 A");
    EXPECT_DOUBLE_EQ (slot.lengthBeats, 16.0);
    ASSERT_EQ (slot.notes.size(), 2u);
    EXPECT_DOUBLE_EQ (slot.notes[0].len, 20.0); // not cut at beat 16
    EXPECT_EQ (slot.notes[1].pitch, 62);
    EXPECT_EQ (s.scenes, juce::StringArray ("Scene 1"));
    // A filled slot is not seeded again.
    EXPECT_FALSE (seedLoop (s, 0, 0));

    // Scene 27: the letter wraps to B; the slot list and the names grow.
    ASSERT_TRUE (seedLoop (s, 1, 27));
    EXPECT_EQ (s.tracks[1].slots.size(), 28u);
    EXPECT_EQ (s.tracks[1].slots[27].name, "T1 B");
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ (s.tracks[1].slots[(size_t) i], SongSlot()) << i;
    EXPECT_EQ (s.scenes.size(), 28);
    EXPECT_EQ (s.scenes[27], "Scene 28");

    for (auto [t, c] : { std::pair { 2, 0 }, { -1, 0 }, { 0, -1 } })
        EXPECT_FALSE (seedLoop (s, t, c)) << t << "," << c;
}

TEST (LiveGridEdits, ClearFollowChanceAndRename)
{
    auto s = gridSong (2, 3);
    s.tracks[0].slots[1] = noteLoop (4, { gridNote (0) });
    EXPECT_FALSE (clearColumn (s, 2)); // nothing filled: no change
    EXPECT_FALSE (clearColumn (s, 7));
    EXPECT_TRUE (setFollow (s, 0, 1, "next"));
    EXPECT_TRUE (setFollowChance (s, 0, 1, 75));
    EXPECT_EQ (s.tracks[0].slots[1].follow, "next");
    EXPECT_DOUBLE_EQ (s.tracks[0].slots[1].followChance, 0.75);
    EXPECT_FALSE (setFollow (s, 0, 3, "any"));
    EXPECT_FALSE (setFollowChance (s, 5, 0, 50));
    EXPECT_TRUE (clearColumn (s, 1));
    EXPECT_EQ (s.tracks[0].slots[1], SongSlot());
    EXPECT_TRUE (clearSlot (s, 1, 0));
    EXPECT_FALSE (clearSlot (s, 1, 3));

    s.scenes = { "One", "Two" };
    EXPECT_TRUE (renameScene (s, 0, "  A very long scene name indeed  "));
    EXPECT_EQ (s.scenes[0], "A very long scene ");
    EXPECT_EQ (s.scenes[0].length(), 18);
    EXPECT_FALSE (renameScene (s, 1, "   "));
    EXPECT_FALSE (renameScene (s, 1, "Two"));
    EXPECT_FALSE (renameScene (s, 4, "Gone"));
    EXPECT_EQ (s.scenes[1], "Two");

    EXPECT_TRUE (lengthenSceneNames (s, 6));
    EXPECT_EQ (s.scenes, juce::StringArray ({ "A very long scene ", "Two", "Scene 3", "Scene 4", "Scene 5", "Scene 6", "Scene 7" }));
    EXPECT_FALSE (lengthenSceneNames (s, 6));
}

//==============================================================================
namespace
{
Song captureSong()
{
    auto s = gridSong (2, 1);
    s.lengthBars = 8;
    s.tracks[0].slots[0] = noteLoop (4, { gridNote (0, 60), gridNote (2, 64) });
    auto& audio = s.tracks[1].slots[0];
    audio.filled = true;
    audio.lengthBeats = 16;
    audio.audioFile = "loops/drums.wav";
    audio.offsetSec = 0.5;
    return s;
}

std::vector<double> starts (const SongTrack& t)
{
    std::vector<double> v;
    for (const auto& n : t.notes)
        v.push_back (n.start);
    return v;
}
} // namespace

TEST (LiveGridCapture, TheWorkedExampleGrowsTheSongToTwelveBars)
{
    auto s = captureSong();
    const std::vector<LaunchEvent> log { { 16, 0, 0, true }, { 24, 1, 0, true }, { 32, 0, 0, false } };
    ASSERT_TRUE (writeCapture (s, log, 16, 48));
    EXPECT_EQ (starts (s.tracks[0]), (std::vector<double> { 16, 18, 20, 22, 24, 26, 28, 30 }));
    for (const auto& n : s.tracks[0].notes)
    {
        EXPECT_DOUBLE_EQ (n.chance, 1.0);
        EXPECT_TRUE (n.id.isEmpty());
    }
    ASSERT_EQ (s.tracks[1].audioClips.size(), 2u);
    EXPECT_DOUBLE_EQ (s.tracks[1].audioClips[0].startBeat, 24);
    EXPECT_DOUBLE_EQ (s.tracks[1].audioClips[0].lengthBeats, 16);
    EXPECT_DOUBLE_EQ (s.tracks[1].audioClips[1].startBeat, 40);
    EXPECT_DOUBLE_EQ (s.tracks[1].audioClips[1].lengthBeats, 8);
    EXPECT_DOUBLE_EQ (s.tracks[1].audioClips[1].offsetSec, 0.5);
    EXPECT_EQ (s.tracks[1].audioClips[1].file, "loops/drums.wav");
    EXPECT_DOUBLE_EQ (s.lengthBars, 12);
}

TEST (LiveGridCapture, SpansRepeatsAndEdges)
{
    // A double start gives one span from the first start; a stray stop is ignored.
    EXPECT_EQ (playSpans ({ { 4, 0, 0, false }, { 8, 0, 0, true }, { 12, 0, 0, true }, { 20, 0, 0, false }, { 24, 0, 1, true } }, 0, 0, 40),
               (std::vector<std::pair<double, double>> { { 8, 20 } }));

    // Disarming on the arming bar: the end is start + 4.
    auto s = captureSong();
    ASSERT_TRUE (writeCapture (s, { { 16, 0, 0, true } }, 16, 16));
    EXPECT_EQ (starts (s.tracks[0]), (std::vector<double> { 16, 18 }));

    // A 9-beat span of a 4-beat note loop: three repeats, the third partial.
    s = captureSong();
    s.tracks[0].slots[0].notes = { gridNote (0), gridNote (1.5), gridNote (3), gridNote (5) }; // beat 5 lies past the loop
    ASSERT_TRUE (writeCapture (s, { { 0, 0, 0, true }, { 9, 0, 0, false } }, 0, 32));
    EXPECT_EQ (starts (s.tracks[0]), (std::vector<double> { 0, 1.5, 3, 4, 5, 5.5, 7, 8 }));

    // A 3-beat span of a 4-beat audio loop: one clip of 3 beats.
    s = captureSong();
    s.tracks[1].slots[0].lengthBeats = 4;
    ASSERT_TRUE (writeCapture (s, { { 0, 1, 0, true }, { 3, 1, 0, false } }, 0, 32));
    ASSERT_EQ (s.tracks[1].audioClips.size(), 1u);
    EXPECT_DOUBLE_EQ (s.tracks[1].audioClips[0].lengthBeats, 3);

    // Notes and an audio file: audio clips only.
    s = captureSong();
    s.tracks[1].slots[0].notes = { gridNote (0) };
    ASSERT_TRUE (writeCapture (s, { { 0, 1, 0, true }, { 16, 1, 0, false } }, 0, 32));
    EXPECT_TRUE (s.tracks[1].notes.empty());
    EXPECT_EQ (s.tracks[1].audioClips.size(), 1u);

    // Captured notes are sorted in with the track's own.
    s = captureSong();
    s.tracks[0].notes = { gridNote (1), gridNote (30) };
    ASSERT_TRUE (writeCapture (s, { { 16, 0, 0, true }, { 20, 0, 0, false } }, 16, 20));
    EXPECT_EQ (starts (s.tracks[0]), (std::vector<double> { 1, 16, 18, 30 }));
}

// A loop's repeats are counted, never stepped: a 32-beat span of a note loop
// writes span / length repeats for loops of 1/64 beat and up, and a loop
// shorter than that counts as none (it once never advanced, or wrote 32,000
// notes for one span).
TEST (LiveGridCapture, RepeatsAreBoundedForEveryLoopLength)
{
    struct Row
    {
        double length;
        size_t notes; // written for one 32-beat span of a one-note loop
    };
    const Row rows[] = { { 1.0e-7, 0 }, { 1.0e-3, 0 }, { 1.0 / 64.0, 2048 }, { 4.0, 8 }, { 3.0, 11 }, { 40.0, 1 } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.length);
        auto s = captureSong();
        s.tracks[0].slots[0].lengthBeats = r.length;
        s.tracks[0].slots[0].notes = { gridNote (0, 60) };
        const auto before = s;
        EXPECT_EQ (writeCapture (s, { { 16, 0, 0, true }, { 48, 0, 0, false } }, 16, 48), r.notes > 0);
        ASSERT_EQ (s.tracks[0].notes.size(), r.notes);
        for (size_t i = 0; i < r.notes; ++i)
            EXPECT_DOUBLE_EQ (s.tracks[0].notes[i].start, 16.0 + (double) i * r.length) << i;
        if (r.notes == 0)
        {
            EXPECT_EQ (songToText (s), songToText (before));
        }
    }

    // An audio loop of 1/64 beat over 1 beat: 64 clips, the last one whole.
    auto s = captureSong();
    s.tracks[1].slots[0].lengthBeats = 1.0 / 64.0;
    ASSERT_TRUE (writeCapture (s, { { 16, 1, 0, true }, { 17, 1, 0, false } }, 16, 48));
    ASSERT_EQ (s.tracks[1].audioClips.size(), 64u);
    EXPECT_DOUBLE_EQ (s.tracks[1].audioClips.back().startBeat, 16.0 + 63.0 / 64.0);
    EXPECT_DOUBLE_EQ (s.tracks[1].audioClips.back().lengthBeats, 1.0 / 64.0);
    s = captureSong();
    s.tracks[1].slots[0].lengthBeats = 1.0e-7;
    EXPECT_FALSE (writeCapture (s, { { 16, 1, 0, true }, { 17, 1, 0, false } }, 16, 48));
    EXPECT_TRUE (s.tracks[1].audioClips.empty());
}

TEST (LiveGridCapture, ACaptureThatWritesNothingChangesNothing)
{
    const auto before = captureSong();
    struct Case
    {
        const char* what;
        std::vector<LaunchEvent> log;
    };
    const Case cases[] = {
        { "empty log", {} },
        { "transport stood still", { { 16, 0, 0, true }, { 16, 0, 0, false } } },
        { "an empty slot", { { 16, 0, 3, true } } },
        { "a track that is gone", { { 16, 7, 0, true } } },
    };
    for (const auto& c : cases)
    {
        auto s = before;
        EXPECT_FALSE (writeCapture (s, c.log, 16, 48)) << c.what;
        EXPECT_EQ (s.tracks, before.tracks) << c.what;
        EXPECT_DOUBLE_EQ (s.lengthBars, 8) << c.what;
    }
    // A slot with no loop length or no content is skipped.
    auto s = before;
    s.tracks[0].slots[0].lengthBeats = 0;
    s.tracks[1].slots[0].audioFile = {};
    EXPECT_FALSE (writeCapture (s, { { 16, 0, 0, true }, { 16, 1, 0, true } }, 16, 48));
}
