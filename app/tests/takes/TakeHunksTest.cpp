// The hunks of a take and the walk over them: the cut into bar-aligned hunks
// per track, the walk's choice and refusals, the focus line, the view lead,
// the loop ranges and the held-back toggles. Plain functions over songs.
#include "studio/TakeStand.h"
#include "takes/TakeHunks.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::takes;

namespace
{
SongNote note (double start, double len, int pitch = 60, double vel = 0.8)
{
    SongNote n;
    n.start = start;
    n.len = len;
    n.pitch = pitch;
    n.vel = vel;
    return n;
}

struct TrackSpec
{
    TrackSpec (const char* n, std::vector<SongNote> ns = {}, std::vector<double> points = {})
        : name (n), notes (std::move (ns)), autoPoints (std::move (points))
    {
    }
    juce::String name;
    std::vector<SongNote> notes;
    std::vector<double> autoPoints; // one lane with points at these beats
};

Song songOf (const std::vector<TrackSpec>& tracks, double lengthBars = 16)
{
    Song s;
    s.lengthBars = lengthBars;
    for (const auto& want : tracks)
    {
        SongTrack t;
        t.id = t.name = want.name;
        t.notes = want.notes;
        if (! want.autoPoints.empty())
        {
            SongAuto lane;
            lane.target = "gainDb";
            for (double b : want.autoPoints)
                lane.points.push_back ({ b, 0.5, 0.0 });
            t.automation.push_back (lane);
        }
        s.tracks.push_back (t);
    }
    return s;
}

std::vector<TakeHunk> hunksOf (const Song& song, const Song& take, const std::vector<double>& residuals = {})
{
    return collectHunks (describeSongChanges (song, take), song, song, take, residuals);
}

// "start-end layer +a -r ~m *p name residual"
juce::String describe (const TakeHunk& h)
{
    return juce::String (h.start) + "-" + juce::String (h.end) + " " + juce::String (h.layer) + " +" + juce::String (h.added)
         + " -" + juce::String (h.removed) + " ~" + juce::String (h.moved) + " *" + juce::String (h.motionPoints) + " "
         + h.name + " " + juce::String (h.residualDb);
}

juce::StringArray describe (const std::vector<TakeHunk>& hunks)
{
    juce::StringArray out;
    for (const auto& h : hunks)
        out.add (describe (h));
    return out;
}
} // namespace

TEST (TakeHunks, CutIntoBarsPerTrack)
{
    const auto base = songOf ({ { "Bass", { note (0, 1) } } });
    struct Case
    {
        const char* what;
        Song song, take;
        std::vector<double> residuals;
        juce::StringArray expected;
    };
    const std::vector<Case> cases {
        { "equal notes, other settings: none", base,
          [&] {
              auto t = base;
              t.bpm = 90;
              t.tracks[0].gainDb = -3;
              return t;
          }(),
          {},
          {} },
        { "a note moved from 8 to 8.25 is one moved span", songOf ({ { "Bass", { note (8, 1) } } }),
          songOf ({ { "Bass", { note (8.25, 1) } } }), {}, { "8-12 0 +0 -0 ~1 *0 Bass 999" } },
        { "a gap of exactly 4 beats joins", songOf ({ { "Bass", {} } }),
          songOf ({ { "Bass", { note (0, 4), note (8, 1) } } }), {}, { "0-12 0 +2 -0 ~0 *0 Bass 999" } },
        { "a gap just over 4 beats splits", songOf ({ { "Bass", {} } }),
          songOf ({ { "Bass", { note (0, 4), note (8.001, 1) } } }), {},
          { "0-8 0 +1 -0 ~0 *0 Bass 999", "8-12 0 +1 -0 ~0 *0 Bass 999" } },
        { "a lone automation point covers its bar", songOf ({ { "Bass", {} } }), songOf ({ { "Bass", {}, { 8 } } }), {},
          { "8-12 0 +0 -0 ~0 *1 Bass 999" } },
        { "a note ending on a bar line takes in the next bar", songOf ({ { "Bass", {} } }),
          songOf ({ { "Bass", { note (0, 4) } } }), {}, { "0-8 0 +1 -0 ~0 *0 Bass 999" } },
        { "a removed note", songOf ({ { "Bass", { note (5, 1) } } }), songOf ({ { "Bass", {} } }), {},
          { "4-8 0 +0 -1 ~0 *0 Bass 999" } },
        { "two tracks over the same bars: the lower position first", songOf ({ { "Keys", {} }, { "Bass", {} } }),
          songOf ({ { "Keys", { note (4.5, 0.5) } }, { "Bass", { note (4, 1, 40) } } }), {},
          { "4-8 0 +1 -0 ~0 *0 Keys 999", "4-8 1 +1 -0 ~0 *0 Bass 999" } },
        { "ordered by start over the tracks", songOf ({ { "Keys", {} }, { "Bass", {} } }),
          songOf ({ { "Keys", { note (20, 1) } }, { "Bass", { note (2, 1) } } }), {},
          { "0-4 1 +1 -0 ~0 *0 Bass 999", "20-24 0 +1 -0 ~0 *0 Keys 999" } },
        { "one residual per hunk lands in hunk order", songOf ({ { "Keys", {} }, { "Bass", {} } }),
          songOf ({ { "Keys", { note (20, 1) } }, { "Bass", { note (2, 1) } } }), { -30, -70 },
          { "0-4 1 +1 -0 ~0 *0 Bass -30", "20-24 0 +1 -0 ~0 *0 Keys -70" } },
        { "one residual short: none lands", songOf ({ { "Keys", {} }, { "Bass", {} } }),
          songOf ({ { "Keys", { note (20, 1) } }, { "Bass", { note (2, 1) } } }), { -30 },
          { "0-4 1 +1 -0 ~0 *0 Bass 999", "20-24 0 +1 -0 ~0 *0 Keys 999" } },
        { "a new track is named from the take, its notes all added", songOf ({ { "Bass", {} } }),
          songOf ({ { "Bass", {} }, { "Pad", { note (0, 2), note (1, 2, 64) }, { 3 } } }), {},
          { "0-4 1 +2 -0 ~0 *0 Pad 999" } },
        { "a note before the song's start counts from bar 1", songOf ({ { "Bass", {} } }),
          songOf ({ { "Bass", { note (-1, 2) } } }), {}, { "0-4 0 +1 -0 ~0 *0 Bass 999" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (describe (hunksOf (c.song, c.take, c.residuals)), c.expected) << c.what;
}

TEST (TakeHunks, BarsFollowTheMeterMapAndTheGate)
{
    // In 3/4 from bar 0 a note at beat 4 lies in the second bar (beats 3..6).
    auto song = songOf ({ { "Bass", {} } });
    song.meterMap.push_back ({ 0.0, 3, 4 });
    auto take = songOf ({ { "Bass", { note (4, 0.5) } } });
    take.meterMap = song.meterMap;
    EXPECT_EQ (describe (hunksOf (song, take)), juce::StringArray { "3-6 0 +1 -0 ~0 *0 Bass 999" });

    // The stand cuts only while a take is on it or auditioned; the bars are
    // the heard song's.
    studio::TakeStand stand;
    stand.takeSong = take;
    stand.takeChanges = describeSongChanges (song, take);
    EXPECT_TRUE (collectHunks (stand, song).empty());
    stand.hasPendingTake = true;
    ASSERT_EQ (collectHunks (stand, song).size(), 1u);
    stand.hasPendingTake = false;
    stand.auditioningTake = true;
    auto plain = song;
    plain.meterMap.clear();
    stand.takeSong.meterMap.clear();
    ASSERT_EQ (collectHunks (stand, song).size(), 1u);
    EXPECT_EQ (collectHunks (stand, song)[0].start, 4.0) << "the take's own 4/4 bars while it is heard";
}

TEST (TakeHunks, SectionsAsWalkRanges)
{
    auto song = songOf ({}, 16);
    song.sections = { { "A", 0 }, { "B", 8 }, { "C", 8 }, { "D", 12 } };
    const auto ranges = sectionWalkRanges (song);
    ASSERT_EQ (ranges.size(), 3u) << "an empty range is left out";
    EXPECT_EQ (ranges[0].name, "A");
    EXPECT_EQ (ranges[0].end, 32.0);
    EXPECT_EQ (ranges[1].name, "C");
    EXPECT_EQ (ranges[2].start, 48.0);
    EXPECT_EQ (ranges[2].end, 64.0);
    EXPECT_EQ (ranges[2].layer, -1);
    EXPECT_FALSE (ranges[2].measured());
}

//==============================================================================
namespace
{
TakeHunk range (double start, double end, double residual = 999.0)
{
    TakeHunk h;
    h.start = start;
    h.end = end;
    h.layer = 0;
    h.residualDb = residual;
    return h;
}
} // namespace

TEST (TakeHunks, WalkChoosesTheNextEntry)
{
    const std::vector<TakeHunk> three { range (0, 4), range (8, 12), range (16, 20) };
    const std::vector<TakeHunk> quiet { range (0, 4, -20), range (8, 12, -70), range (16, 20, -70) };
    const std::vector<TakeHunk> partly { range (0, 4, -70), range (8, 12), range (16, 20, -60.0) };
    struct Case
    {
        const char* what;
        const std::vector<TakeHunk>* list;
        bool takeHunks, forward, audible;
        double position;
        int walkIndex;
        double loopStart, loopEnd;
        int expected;
        juce::String refusal;
    };
    const std::vector<Case> cases {
        { "] from before the first", &three, true, true, false, -1, -1, -1, -1, 0, {} },
        { "] from the current first", &three, true, true, false, 0, 0, 0, 4, 1, {} },
        { "[ from the current second", &three, true, false, false, 8, 1, 8, 12, 0, {} },
        { "[ stays on the first", &three, true, false, false, 0, 0, 0, 4, 0, {} },
        { "] stays on the last", &three, true, true, false, 16, 2, 16, 20, 2, {} },
        { "loop dragged away, playhead past all: ] wraps", &three, true, true, false, 30, 2, 24, 28, 0, {} },
        { "loop dragged away: [ takes the last starting before", &three, true, false, false, 30, 2, 24, 28, 2, {} },
        { "[ before every entry wraps to the last", &three, true, false, false, 0, -1, -1, -1, 2, {} },
        { "a start within 1e-6 of the playhead is not next", &three, true, true, false, 8 - 5e-7, -1, -1, -1, 2, {} },
        { "the loop within 1e-6 still current", &three, true, true, false, 0, 0, 5e-7, 4 - 5e-7, 1, {} },
        { "the loop moved on: from the playhead", &three, true, true, false, 0, 2, 16, 21, 1, {} },
        { "} with the rest null", &quiet, true, true, true, 0, 0, 0, 4, -1, allNullText },
        { "] still walks them", &quiet, true, true, false, 0, 0, 0, 4, 1, {} },
        { "} skips a null hunk, unmeasured counts audible", &partly, true, true, true, -1, -1, -1, -1, 1, {} },
        { "{ from the second: the first nulls", &partly, true, false, true, 8, 1, 8, 12, -1, allNullText },
        { "} on sections walks like ]", &quiet, false, true, true, 0, 0, 0, 4, 1, {} },
        { "nothing at all", nullptr, false, true, false, 0, -1, -1, -1, -1, nothingToWalkText },
    };
    const std::vector<TakeHunk> none;
    for (const auto& c : cases)
    {
        const auto step = chooseWalkStep (c.list != nullptr ? *c.list : none, c.takeHunks, c.forward, c.audible, c.position,
                                          c.walkIndex, c.loopStart, c.loopEnd);
        EXPECT_EQ (step.index, c.expected) << c.what;
        EXPECT_EQ (step.refusal, c.refusal) << c.what;
    }

    // "}" with nothing measured walks exactly like "]".
    EXPECT_EQ (chooseWalkStep (three, true, true, true, 0, 0, 0, 4).index, 1);
}

TEST (TakeHunks, FocusLine)
{
    Song song;
    auto bass = range (32, 40, -34.25);
    bass.name = "Bass";
    bass.added = 3;
    bass.removed = 1;
    auto lone = range (32, 36, 999);
    lone.name = "Keys";
    lone.moved = 2;
    lone.motionPoints = 5;
    auto atEdge = range (0, 4, -60.0);
    atEdge.name = "Drums";
    atEdge.added = 1;
    auto justOver = atEdge;
    justOver.residualDb = -59.9;
    auto section = range (0, 32);
    section.name = "A";
    section.layer = -1;
    const juce::String takeHint = " - ] [ walk, cmd+U hears the take here, L drops the loop";
    const juce::String sectionHint = " - ] [ walk, L drops the loop";

    struct Case
    {
        TakeHunk h;
        int index, count;
        bool takeHunks;
        juce::String expected;
    };
    const std::vector<Case> cases {
        { bass, 1, 5, true, "HUNK 2/5 - Bass - bars 9-10 - +3 -1 - resid -34.2 dBFS" + takeHint },
        { lone, 0, 1, true, "HUNK 1/1 - Keys - bar 9 - ~2 moved 5 motion pts" + takeHint },
        { atEdge, 0, 2, true, "HUNK 1/2 - Drums - bar 1 - +1 - INAUDIBLE (nulls -60.0 dBFS)" + takeHint },
        { justOver, 0, 2, true, "HUNK 1/2 - Drums - bar 1 - +1 - resid -59.9 dBFS" + takeHint },
        { section, 0, 2, false, "SECTION 1/2 - A - bars 1-8" + sectionHint },
    };
    for (const auto& c : cases)
        EXPECT_EQ (focusLine (c.h, c.index, c.count, c.takeHunks, song), c.expected);
}

TEST (TakeHunks, ViewLeadAndLoopRanges)
{
    // Zoomed in, 16 visible beats, a 4-beat hunk at 64 off screen: start at 60.
    EXPECT_EQ (viewStartForFocus (64, 68, 0, 16, 40, 10), 60.0);
    EXPECT_EQ (viewStartForFocus (64, 68, 58, 16, 40, 10), -1.0) << "already in view";
    EXPECT_EQ (viewStartForFocus (64, 68, 0, 16, 10, 10), -1.0) << "the song fits";
    EXPECT_EQ (viewStartForFocus (64, 68, 0, 16, 0, 10), -1.0) << "fit zoom";
    EXPECT_EQ (viewStartForFocus (64, 72, 0, 10, 40, 10), 63.0) << "a short lead when little room is left";
    EXPECT_EQ (viewStartForFocus (64, 96, 0, 16, 40, 10), 64.0) << "too long to fit: no lead";
    EXPECT_EQ (viewStartForFocus (2, 6, 20, 16, 40, 10), 0.0) << "never before the start";

    Song twelve;
    twelve.lengthBars = 12;
    struct Case
    {
        const char* what;
        LoopChoice got;
        double start, end;
        bool on;
        juce::String status;
    };
    const std::vector<Case> cases {
        { "ctrl+L", loopSelectionRange (twelve, 5, 9.5), 4, 12, true, "loop -> the selection (bars 2-3)" },
        { "ctrl+L cut at the end", loopSelectionRange (twelve, 40, 60), 40, 48, true, "loop -> the selection (bars 11-12)" },
        { "ctrl+L empty", loopSelectionRange (twelve, 5, 5), -1, -1, false, "" },
        { "Loop at beat 37", loopButtonRange (twelve, twelve, 37), 36, 48, true,
          "looping bars 10-12 (drag the ruler to change)" },
        { "Loop at the start", loopButtonRange (twelve, twelve, 0), 0, 32, true, "looping bars 1-8 (drag the ruler to change)" },
        { "port drag", loopDragRange (twelve, 8, 14), 8, 14, true, "loop bars 3-4" },
        { "port drag too short", loopDragRange (twelve, -1, -1), -1, -1, false, "loop cleared" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.got.start, c.start) << c.what;
        EXPECT_EQ (c.got.end, c.end) << c.what;
        EXPECT_EQ (c.got.on, c.on) << c.what;
        EXPECT_EQ (c.got.status, c.status) << c.what;
    }
}

TEST (TakeHunks, HoldingBackAHunk)
{
    const auto song = songOf ({ { "Bass", { note (20, 1, 40) } } });
    const auto take = songOf ({ { "Bass", { note (4, 1), note (5, 1), note (6, 1), note (20.5, 1, 40) } } });
    const auto changes = describeSongChanges (song, take);
    const auto hunks = collectHunks (changes, song, song, take, {});
    ASSERT_EQ (describe (hunks), (juce::StringArray { "4-8 0 +3 -0 ~0 *0 Bass 999", "20-24 0 +0 -0 ~1 *0 Bass 999" }));

    HeldBack held;
    const juce::String tail = " held back) - x toggles, ] next, cmd+K keeps the rest";
    EXPECT_EQ (toggleHunkHold (held, {}, 0, 4, 8, changes, take), "no take on the desk - x drops the hunk under the brace");
    EXPECT_EQ (toggleHunkHold (held, hunks, 0, 0, 8, changes, take), "walk to a hunk first: ] or [ - then x holds it back");
    EXPECT_EQ (toggleHunkHold (held, hunks, -1, 4, 8, changes, take), "walk to a hunk first: ] or [ - then x holds it back");
    EXPECT_TRUE (held.empty());

    EXPECT_EQ (toggleHunkHold (held, hunks, 0, 4, 8, changes, take), "hunk DROPPED from the take (3 notes; 3" + tail);
    EXPECT_EQ (held["Bass"].size(), 3u);
    EXPECT_EQ (toggleHunkHold (held, hunks, 0, 4, 8, changes, take), "hunk RESTORED to the take (3 notes; 0" + tail);
    EXPECT_TRUE (held.empty()) << "the track's entry goes with its last key";

    // One note held by a right-click, then "x": the hunk is dropped whole.
    const auto& bassTake = take.tracks[0].notes;
    EXPECT_EQ (toggleNoteHold (held, "Bass", &bassTake, 1), "hunk dropped from the take (1 held back) - right-click again to keep it");
    EXPECT_EQ (toggleHunkHold (held, hunks, 0, 4, 8, changes, take), "hunk DROPPED from the take (3 notes; 3" + tail);
    EXPECT_EQ (heldCount (held), 3);

    // A moved note's new version is an added note of its hunk.
    EXPECT_EQ (toggleHunkHold (held, hunks, 1, 20, 24, changes, take), "hunk DROPPED from the take (1 notes; 4" + tail);
    held.clear();

    // A right-click twice: held, then restored; bad indexes do nothing.
    EXPECT_EQ (toggleNoteHold (held, "Bass", &bassTake, 0), "hunk dropped from the take (1 held back) - right-click again to keep it");
    EXPECT_EQ (toggleNoteHold (held, "Bass", &bassTake, 0), "hunk restored to the take");
    EXPECT_TRUE (held.empty());
    EXPECT_EQ (toggleNoteHold (held, "Bass", &bassTake, 9), "");
    EXPECT_EQ (toggleNoteHold (held, "", &bassTake, 0), "");
    EXPECT_EQ (toggleNoteHold (held, "Bass", nullptr, 0), "");
    EXPECT_TRUE (held.empty());
}

TEST (TakeHunks, HoldingBackEdges)
{
    // Removals and automation only: nothing to hold.
    const auto song = songOf ({ { "Bass", { note (4, 1) } } });
    const auto take = songOf ({ { "Bass", {}, { 5 } } });
    const auto changes = describeSongChanges (song, take);
    const auto hunks = collectHunks (changes, song, song, take, {});
    HeldBack held;
    ASSERT_EQ (hunks.size(), 1u);
    EXPECT_EQ (toggleHunkHold (held, hunks, 0, 4, 8, changes, take),
               "this hunk only removes or automates - nothing to hold back (PASS the take, or ask for it back)");
    EXPECT_TRUE (held.empty());

    // An added note within 1e-6 before the hunk's start belongs to it; one
    // within 1e-6 before its end does not. The hunk is given directly so the
    // edges are the test's own.
    const auto edgeTake = songOf ({ { "Bass", { note (4 - 5e-7, 0.5, 61), note (8 - 5e-7, 0.5, 62), note (6, 0.5, 63) } } });
    const auto edgeChanges = describeSongChanges (songOf ({ { "Bass", {} } }), edgeTake);
    auto h = range (4, 8);
    EXPECT_EQ (toggleHunkHold (held, { h }, 0, 4, 8, edgeChanges, edgeTake),
               "hunk DROPPED from the take (2 notes; 2 held back) - x toggles, ] next, cmd+K keeps the rest");
    EXPECT_EQ (held["Bass"].count (noteKey (note (8 - 5e-7, 0.5, 62))), 0u);

    // A hunk whose track lies outside the take: nothing at all.
    held.clear();
    h.layer = 3;
    EXPECT_EQ (toggleHunkHold (held, { h }, 0, 4, 8, edgeChanges, edgeTake), "");
    EXPECT_TRUE (held.empty());
}
