// What a merged take brought in: the moved-notes text, the merged note keys
// and the summary line.
#include "agentlink/TakeMerge.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
SongNote mergeNote (double start, int pitch)
{
    SongNote n;
    n.start = start;
    n.pitch = pitch;
    n.len = 1.0;
    return n;
}

// Starts count up from 0, so notes of one kind never share a start: counts (2, 0, 0) gives the two
// different note keys expected for Bass further down.
TrackChanges counts (int added, int removed, int moved)
{
    TrackChanges t;
    for (int i = 0; i < added; ++i)
        t.added.push_back (mergeNote (i, 60));
    for (int i = 0; i < removed; ++i)
        t.removed.push_back (mergeNote (i, 62));
    for (int i = 0; i < moved; ++i)
        t.moved.push_back ({ mergeNote (i, 62), mergeNote (i + 0.25, 62) });
    return t;
}
} // namespace

TEST (TakeMerge, MovedNotesSummary)
{
    struct Case { std::vector<TrackChanges> tracks; const char* expected; };
    // Counts are summed over the tracks, and a moved note is also in added and removed, so it is
    // taken off both. The first case has 5 added, 3 removed and 2 moved: 5 - 2 = 3, 3 - 2 = 1. A
    // part that comes to zero is left out, as in "~1 moved notes".
    const Case cases[] = {
        { { counts (3, 1, 1), counts (2, 2, 1) }, "+3 / -1 / ~2 moved notes" },
        { { counts (4, 0, 0) }, "+4 notes" },
        { { counts (0, 2, 0) }, "-2 notes" },
        { { counts (1, 1, 1) }, "~1 moved notes" },
        { {}, " notes" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (movedNotesSummary (c.tracks), c.expected);
}

TEST (TakeMerge, SummaryLineAndMergedKeys)
{
    Song song, take;
    song.tracks.resize (1);
    song.tracks[0].name = "Bass";
    take.tracks.resize (2);
    take.tracks[0].name = "Bass";
    take.tracks[1].name = "Pad";

    EXPECT_EQ (mergeSummaryLine ({}, song), "[ui] MERGED: (no visible changes?)");

    SongChanges changes;
    changes.lines = { "bpm 120->124" };
    // Three changed tracks against one in the song and two in the take, so each index finds its
    // name in a different way. The summary adds up their notes: 2 + 1 + 1 = 4.
    changes.tracks = { counts (2, 0, 0), counts (1, 0, 0), counts (1, 0, 0) };
    changes.tracks[0].lines = { "gain 0->-2" };
    changes.tracks[1].lines = { "new track" };
    EXPECT_EQ (mergeSummaryLine (changes, song),
               "[ui] MERGED: +4 notes  |  bpm 120->124  |  Bass: gain 0->-2  |  track: new track");

    const auto keys = mergedNoteKeys (changes, song, take);
    ASSERT_EQ (keys.size(), 3u);
    EXPECT_EQ (keys.at ("Bass").size(), 2u);
    EXPECT_EQ (keys.at ("Pad"), std::set<juce::String> { noteKey (mergeNote (0, 60)) });
    EXPECT_EQ (keys.count ("2"), 1u); // past both songs' tracks: its position
}
