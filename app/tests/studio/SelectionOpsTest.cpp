// The hand selection's operations: header presses and device-port clicks
// on tracks, note toggles, clip picks, a lane's notes as THE BLOCK, the lane
// mirrors they produce and whether the block can be copied.
#include "studio/SelectionOps.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::studio;

namespace
{
// Builds a song from names and note counts. The notes are default ones, because these operations
// are tested on how many notes a track has and not on what they hold.
Song songOf (std::vector<std::pair<juce::String, int>> tracks)
{
    Song s;
    for (const auto& [name, notes] : tracks)
    {
        SongTrack t;
        t.name = name;
        t.notes.resize ((size_t) notes);
        s.tracks.push_back (t);
    }
    return s;
}

// The last value can be false while the index still names a lane: that is the state after the only
// selected header is toggled off.
TrackPick pick (std::set<int> tracks, int pointed, bool has = true)
{
    return { std::move (tracks), pointed, has };
}
} // namespace

// In the toggles that leave tracks selected, the pointed one is the highest: {5} plus 2 still
// points 5, and {2, 5, 7} without 7 points 5. The device ports follow other rules, tested below.
TEST (SelectionOps, HeaderPresses)
{
    const struct
    {
        const char* what;
        TrackPick before;
        int track;
        bool toggle;
        TrackPick after;
    } rows[] {
        { "a plain press points the track alone", pick ({ 1, 3 }, 3), 5, false, pick ({ 5 }, 5) },
        { "ctrl on the only selected header empties the set", pick ({ 4 }, 4), 4, true, pick ({}, 4, false) },
        { "ctrl adds 2 to {5}: 5 stays pointed", pick ({ 5 }, 5), 2, true, pick ({ 2, 5 }, 5) },
        { "ctrl takes the highest out: the next highest", pick ({ 2, 5, 7 }, 7), 7, true, pick ({ 2, 5 }, 5) },
        { "an index is not checked here", pick ({}, 0, false), 99, false, pick ({ 99 }, 99) },
    };
    for (const auto& r : rows)
        EXPECT_EQ (pointTrack (r.before, r.track, r.toggle), r.after) << r.what;

    // The emptied set still marks the pointed lane.
    const auto emptied = pointTrack (pick ({ 1 }, 1), 1, true);
    // The last argument is the earlier mirrors, default ones here. Lane 1 becomes marked against
    // them, so its picture has to be drawn again.
    const auto mirrors = laneMirrors (emptied, {}, std::vector<LaneMirror> (3));
    EXPECT_FALSE (mirrors[0].laneSelected);
    EXPECT_TRUE (mirrors[1].laneSelected);
    EXPECT_TRUE (mirrors[1].pictureStale);
}

// Unlike the headers, a port click cannot empty the set, an added track becomes the pointed one,
// and taking out the pointed track points the lowest left: {0, 1, 2} without 2 points 0.
TEST (SelectionOps, DevicePortClicks)
{
    const auto song = songOf ({ { "Bass", 0 }, { "Keys", 0 }, { "Pad", 0 } });
    const struct
    {
        const char* what;
        TrackPick before;
        int track;
        bool toggle;
        TrackPick after;
        const char* status;
    } rows[] {
        { "a click", pick ({ 0, 2 }, 2), 0, false, pick ({ 0 }, 0), "selected Bass" },
        { "ctrl on the only one keeps it", pick ({ 1 }, 1), 1, true, pick ({ 1 }, 1), "selected Keys" },
        { "ctrl on the pointed of three points the lowest", pick ({ 0, 1, 2 }, 2), 2, true, pick ({ 0, 1 }, 0),
          "selected 2 tracks (Pad last)" },
        { "ctrl adds and points", pick ({ 0 }, 0, false), 2, true, pick ({ 0, 2 }, 2), "selected 2 tracks (Pad last)" },
        { "ctrl on a not pointed one", pick ({ 0, 1, 2 }, 2), 1, true, pick ({ 0, 2 }, 2), "selected 2 tracks (Keys last)" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        const auto p = portSelectTrack (r.before, song, r.track, r.toggle);
        // True even where the pick comes out equal, as with ctrl on the only selected track: it
        // means the click named a track, not that the set differs.
        EXPECT_TRUE (p.changed);
        EXPECT_EQ (p.pick, r.after);
        // With several tracks left the text names the clicked one, even if the click took it out:
        // Pad leaves {0, 1, 2} and the status still says "Pad last".
        EXPECT_EQ (p.status, r.status);
    }
    // The song has tracks 0 to 2, so these are the nearest indices on either side. Such a click
    // gives back the earlier pick and no status.
    for (const int outside : { -1, 3 })
    {
        const auto p = portSelectTrack (pick ({ 1 }, 1), song, outside, false);
        EXPECT_FALSE (p.changed);
        EXPECT_EQ (p.pick, pick ({ 1 }, 1));
        EXPECT_TRUE (p.status.isEmpty());
    }
}

// The steps build on one another: b and c carry the selection from check to check, so moving a
// step changes what the later ones start from.
TEST (SelectionOps, NotesAndClips)
{
    const auto song = songOf ({ { "Bass", 4 }, { "Keys", 2 } });
    BlockPick b;
    b = toggleNote (b, song, 0, 3);
    b = toggleNote (b, song, 1, 1);
    EXPECT_EQ (b.noteCount(), 2u);
    // Bass has notes 0 to 3 and the song has lanes 0 and 1, so each pair is just outside in one
    // direction. The result is not stored, so b keeps its two notes.
    for (const auto& [lane, note] : std::vector<std::pair<int, int>> { { 0, 4 }, { 0, -1 }, { 2, 0 }, { -1, 0 } })
        EXPECT_EQ (toggleNote (b, song, lane, note).noteCount(), 2u) << lane << ":" << note;
    b = toggleNote (b, song, 1, 1);
    EXPECT_EQ (b.notes.count (1), 0u) << "the last note of a lane removes its entry";

    // The clip push: n lanes with clips, mixed with notes, other lanes.
    auto c = selectClip (b, 1, 0, true);
    EXPECT_EQ (c.noteCount(), 1u) << "a toggle keeps the notes";
    // The only clip is on lane 1, so lanes 0 and 2 see clips elsewhere and lane 1 does not. Mixed
    // describes the whole selection: lane 0 has just a note and lane 1 just a clip, yet both are
    // marked.
    auto m = laneMirrors ({}, c, std::vector<LaneMirror> (3));
    EXPECT_TRUE (m[0].clipsSelectedElsewhere);
    EXPECT_FALSE (m[1].clipsSelectedElsewhere);
    EXPECT_TRUE (m[2].clipsSelectedElsewhere);
    EXPECT_TRUE (m[0].mixedSelection && m[1].mixedSelection);
    EXPECT_EQ (m[1].clips, ClipIndices ({ 0 }));

    // selectClip is given no song, so lane 2 is accepted although the song has two tracks.
    c = selectClip (c, 2, 4, true);
    m = laneMirrors ({}, c, m);
    EXPECT_TRUE (m[1].clipsSelectedElsewhere) << "two lanes hold clips";
    // The same toggle again takes the clip out, and the lane's entry goes with its last clip.
    c = selectClip (c, 2, 4, true);
    EXPECT_EQ (c.clips.count (2), 0u);

    // Without the toggle, clip 7 on lane 0 replaces the note on lane 0 and the clip on lane 1.
    c = selectClip (c, 0, 7, false);
    EXPECT_TRUE (c.notes.empty()) << "a plain clip click clears the notes";
    EXPECT_EQ (c.clips.size(), 1u);
    m = laneMirrors ({}, c, m);
    EXPECT_FALSE (m[0].mixedSelection);
    EXPECT_FALSE (m[0].clipsSelectedElsewhere);
    EXPECT_TRUE (m[1].clipsSelectedElsewhere);

    // A plain click with clip index -1 hits no clip and clears the whole selection.
    c = selectClip (c, 0, -1, false);
    EXPECT_TRUE (c.empty());
    EXPECT_EQ (takeGuardText(), "the take is on the stand - KEEP it (or PASS) before editing the song");
}

TEST (SelectionOps, LaneNotesAsTheBlock)
{
    auto song = songOf ({ { "Bass", 12 }, { "Empty", 0 } });
    // One old note on lane 1 and one old clip on lane 0 tell replacing from adding: Bass must give
    // 12 notes and not 13, and a refused track must leave the count at 1.
    BlockPick before;
    before.notes[1] = { 0 };
    before.clips[0] = { 1 };
    const struct
    {
        int track;
        bool done;
        size_t notes;
        const char* status;
    } rows[] {
        { 0, true, 12, "12 notes selected on Bass - drag a lit note to carry THE BLOCK (esc clears)" },
        { 1, true, 0, "0 notes selected on Empty - drag a lit note to carry THE BLOCK (esc clears)" },
        { 2, false, 1, "" },
        { -1, false, 1, "" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.track);
        const auto p = selectLaneNotes (before, pick ({ 0, 1 }, 1), song, r.track);
        EXPECT_EQ (p.done, r.done);
        EXPECT_EQ (p.block.noteCount(), r.notes);
        EXPECT_EQ (p.status, r.status);
        // Clips are dropped and the track is picked alone only when the track exists. An existing
        // track without notes still counts as done and leaves an empty block.
        if (r.done)
        {
            EXPECT_TRUE (p.block.clips.empty());
            EXPECT_EQ (p.pick, pick ({ r.track }, r.track));
        }
    }
}

TEST (SelectionOps, CanCopyTheBlock)
{
    // The rows hold references to these, so they must be declared before the rows and outlive
    // them.
    BlockPick notes, clips, none;
    notes.notes[0] = { 1 };
    clips.clips[2] = { 0 };
    const struct
    {
        bool prompt, roll;
        const BlockPick& block;
        bool copies;
    } rows[] { { true, false, notes, false }, { false, true, notes, false }, { false, false, clips, true },
               { false, false, notes, true }, { false, false, none, false } };
    // Either flag alone stops the copy even with notes selected. With both off, notes or clips are
    // enough, and an empty block is not.
    for (const auto& r : rows)
        EXPECT_EQ (canCopyBlock (r.prompt, r.roll, r.block.empty()), r.copies) << r.prompt << r.roll;
}
