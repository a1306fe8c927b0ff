// The block's moves, clones, nudges, duplicate-right, delete and transpose;
// and every editing command's shared pattern: its guard, one undo step, the
// file written or the countdown armed, the lanes told, the receipt filed.
#include "EditingTestSupport.h"
#include "editing/BlockClipboardEdits.h"
#include "editing/BlockEdits.h"
#include "editing/ClipEdits.h"
#include "editing/DrumSteps.h"
#include "editing/SectionCommands.h"
#include "editing/TimeEdits.h"

using namespace mivodaw;
using namespace mivodaw::editing;
using test::clip;
using test::note;

namespace
{
// Built on EditingFixture, so the tests below work on a real session, its song file, the undo
// steps and the receipts, and use one shared song whose indices they rely on.
struct BlockFixture : test::EditingFixture
{
    // Tracks A, B, C (C an audio track with two clips); notes on A and B.
    void openThree()
    {
        // The tests address these tracks by index: 0 is A, 1 is B, 2 is C. A's pitches 60, 62 and
        // 64 differ so that a test can tell which note survived or moved.
        auto s = test::namedTracks ({ "A", "B", "C" });
        s.tracks[0].notes = { note (0), note (2, 1, 62), note (4, 1, 64) };
        s.tracks[1].notes = { note (1, 1, 50) };
        s.tracks[2].sourceKind = "audio";
        s.tracks[2].audioClips = { clip (8, 4), clip (16, 4) };
        open (s);
    }
};
} // namespace

// Runs each command on a freshly opened song and compares counts before and after, so a command
// that takes two steps, files twice or skips the lanes fails under its own name.
TEST_F (BlockFixture, EveryCommandTakesOneUndoStepWritesAndTellsTheLanes)
{
    struct Case
    {
        const char* name;
        std::function<void (BlockFixture&)> run;
        const char* tool;   // the receipt; "" for none
        bool writesNow;     // else the countdown is armed
        bool rebuildsLanes; // else only the selection is repainted
    };
    // Several commands share a receipt: a nudge files as a move, duplicate-right as a clone, a cut
    // as a delete. The paste row copies first, so it also proves that copying takes no undo step
    // and files nothing. The clip block row clears the notes because a clip drag with notes
    // selected becomes a block move, which files hand.block_move instead.
    const std::vector<Case> cases {
        { "move", [] (BlockFixture& f) { moveBlock (f.ctx, 1, false, 1); }, "hand.block_move", true, false },
        { "clone", [] (BlockFixture& f) { moveBlock (f.ctx, 0, true, 0); }, "hand.block_clone", true, false },
        { "nudge", [] (BlockFixture& f) { nudgeBlock (f.ctx, 1); }, "hand.block_move", true, false },
        { "duplicate", [] (BlockFixture& f) { duplicateBlockRight (f.ctx); }, "hand.block_clone", true, false },
        { "delete", [] (BlockFixture& f) { deleteBlock (f.ctx); }, "hand.block_delete", true, false },
        { "transpose", [] (BlockFixture& f) { transposeBlock (f.ctx, 1); }, "hand.block_transpose", true, false },
        { "cut", [] (BlockFixture& f) { cutBlock (f.ctx); }, "hand.block_delete", true, false },
        { "paste", [] (BlockFixture& f) { copyToClipboard (f.ctx); pasteBlock (f.ctx); }, "hand.block_paste", true, false },
        { "clip trim", [] (BlockFixture& f) { clipEditAction (f.ctx, 2, 0, clipTrimEnd, 2); }, "hand.clip_trim", true, true },
        { "clip block", [] (BlockFixture& f) { f.selection.noteSelection.clear(); clipsEditAction (f.ctx, 2, { 0, 1 }, 1, false); }, "hand.clip_move", true, true },
        { "insert time", [] (BlockFixture& f) { insertTime (f.ctx, 4, 4, -1, {}); }, "hand.insert_time", true, true },
        { "delete time", [] (BlockFixture& f) { deleteTime (f.ctx, 4, 4); }, "hand.delete_time", true, true },
        { "step", [] (BlockFixture& f) { toggleStepHit (f.ctx, 0, 8); }, "", false, false },
        { "accent", [] (BlockFixture& f) { cycleStepAccent (f.ctx, 0, 0); }, "", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        openThree();
        // Two notes on A and the first clip on C give every row something to work on; rows that
        // name their own track or beat don't depend on it.
        selection.noteSelection = { { 0, { 0, 1 } } };
        selection.clipSelection = { { 2, { 0 } } };
        // Taken after openThree, so that only what the command itself adds is counted.
        const auto depth = undoDepth();
        const auto receiptsBefore = receipts().size();
        const auto fileBefore = session.songFile.loadFileAsString();
        const auto songBefore = songToText (song());
        // Both values are set to what the command must change: a countdown of 30 or a pending
        // engine update seen afterwards can then only come from this run, not from an earlier row.
        session.saveCountdown = -1;
        studio.engine.engineUpdatePending = false;

        c.run (*this);

        EXPECT_EQ (undoDepth(), depth + 1);
        EXPECT_TRUE (studio.engine.engineUpdatePending);
        if (c.writesNow)
            EXPECT_NE (session.songFile.loadFileAsString(), fileBefore);
        else
            EXPECT_EQ (session.saveCountdown, 30);
        // Needs rebuilds to stand at zero when the row starts: the step and accent rows follow
        // rows that rebuild, yet expect no rebuild.
        EXPECT_EQ (rebuilds > 0, c.rebuildsLanes);
        // Rows that don't rebuild must still repaint the selection, or the lanes would go on
        // showing the old notes.
        EXPECT_GT (rebuilds + selectionRepaints, 0);
        if (juce::String (c.tool).isNotEmpty())
        {
            // An assert, because the checks below read the last receipt and would otherwise judge
            // one left by an earlier row.
            ASSERT_EQ (receipts().size(), receiptsBefore + 1);
            EXPECT_EQ (lastReceipt()["tool"].toString(), c.tool);
            EXPECT_EQ (lastReceipt()["origin"].toString(), "hand");
            EXPECT_EQ (lastReceipt()["song"].toString(), "demo");
        }
        else
        {
            EXPECT_EQ (receipts().size(), receiptsBefore);
        }

        // One undo brings the song back whole.
        session.undo();
        // Comparing the whole song as text also catches a side change that the undo step failed to
        // cover, such as one on a track the command wasn't aimed at.
        EXPECT_EQ (songToText (song()), songBefore);
    }
}

// The guard must stand in both entry points, the one for a single clip and the one for several.
TEST_F (BlockFixture, ClipEditsRefuseWhileTheTakeIsHeard)
{
    openThree();
    studio.takes.auditioningTake = true;
    clipEditAction (ctx, 2, 0, clipMove, 3);
    clipsEditAction (ctx, 2, { 0 }, 1, true);
    // A refusal comes before the undo step is taken; otherwise the user would have an undo that
    // changes nothing.
    EXPECT_EQ (undoDepth(), 0u);
    // One status for each refused call, both with the session's own guard text.
    EXPECT_EQ (statuses, juce::StringArray ({ studio::SongSession::standGuardText, studio::SongSession::standGuardText }));
    EXPECT_EQ (song().tracks[2].audioClips[0].startBeat, 8);
}

TEST_F (BlockFixture, MovesClampToTheTracksAndTheSongEnd)
{
    openThree(); // 16 bars: the end is beat 64
    // A's third note stays unselected, to show that only the chosen ones leave the track.
    selection.noteSelection = { { 0, { 0, 1 } }, { 1, { 0 } } };
    selection.clipSelection = { { 2, { 1 } } };

    moveBlock (ctx, 5, false, -3); // past the last lane, before beat 0
    // A keeps its note at beat 4 and B loses its only one. Lane 0 + 5 and lane 1 + 5 both clamp to
    // lane 2.
    EXPECT_TRUE (song().tracks[0].notes.size() == 1 && song().tracks[1].notes.empty());
    const auto& c = song().tracks[2].notes; // notes landed on the last track
    ASSERT_EQ (c.size(), 3u);
    // The clamp works on each note, not on the block as a whole, so the two beats between A's
    // notes are lost here.
    EXPECT_EQ (c[0].start, 0);  // 0 - 3 clamps to 0
    EXPECT_EQ (c[1].start, 0);  // 2 - 3 clamps to 0
    EXPECT_EQ (c[1].pitch, 62);
    EXPECT_EQ (c[2].pitch, 50);
    // The beat offset still applies to clips: 16 - 3 = 13.
    EXPECT_EQ (song().tracks[2].audioClips.back().startBeat, 13); // clips keep their lane
    // The selection follows the notes to their new track and indices, so the next move acts on the
    // same notes. The clip keeps its index too.
    EXPECT_EQ (selection.noteSelection, (std::map<int, mivodaw::studio::NoteIndices> { { 2, { 0, 1, 2 } } }));
    EXPECT_EQ (selection.clipSelection, (std::map<int, mivodaw::studio::ClipIndices> { { 2, { 1 } } }));
    // The text gives the offset that was asked for, not what was left after clamping: the notes
    // went down at most two lanes.
    EXPECT_EQ (lastStatus(), "THE BLOCK: 3 notes + 1 clip moved -3.00 beats down 5 lanes");

    moveBlock (ctx, -9, false, 100); // before the first lane, past the end
    // The latest start for a note is 0.05 beats before the end, 63.95; for a clip it is a quarter
    // beat before, 63.75. Something of each therefore stays inside the song.
    EXPECT_EQ (song().tracks[0].notes.back().start, 64 - 0.05);
    EXPECT_EQ (song().tracks[2].audioClips.back().startBeat, 64 - 0.25);
    EXPECT_EQ (lastStatus(), "THE BLOCK: 3 notes + 1 clip moved 100.00 beats up 9 lanes");
    EXPECT_EQ (song().lengthBars, 16); // a move never lengthens the song
}

TEST_F (BlockFixture, StatusAndReceiptTellTheCountsAndTheMove)
{
    openThree();
    selection.noteSelection = { { 0, { 0, 1, 2 } } };
    selection.clipSelection = { { 2, { 0 } } };
    moveBlock (ctx, 1, false, 2);
    EXPECT_EQ (lastStatus(), "THE BLOCK: 3 notes + 1 clip moved 2.00 beats down 1 lane");
    EXPECT_EQ (lastReceipt()["summary"].toString(), "3 notes + 1 clip moved (dBeats 2.00, dLane 1)");
    // The tracks that held the selection come first, A and C, then B, where the notes landed.
    EXPECT_EQ (namesOf (lastReceipt()), juce::StringArray ({ "A", "C", "B" }));

    openThree();
    // This note is put into the song without a command, so the test saves and journals it by hand
    // before the next edit.
    song().tracks[0].notes.push_back (note (6));
    session.saveSongAndJournal();
    selection.clipSelection.clear();
    selection.noteSelection = { { 0, { 0, 1, 2, 3 } } };
    moveBlock (ctx, 0, false, 1);
    // The receipt gives both offsets even when one is zero, while the status leaves out a lane
    // offset of zero.
    EXPECT_EQ (lastReceipt()["summary"].toString(), "4 notes moved (dBeats 1.00, dLane 0)");
    EXPECT_EQ (lastStatus(), "THE BLOCK: 4 notes moved 1.00 beats");

    selection.noteSelection = { { 0, { 0 } } };
    moveBlock (ctx, 0, true, 1);
    EXPECT_EQ (lastStatus(), "THE BLOCK: 1 note cloned 1.00 beats");
}

// A zero offset is valid for a clone but not for a move, so the early return must look at the
// clone flag as well.
TEST_F (BlockFixture, CloneInPlaceSelectsTheStackedCopy)
{
    openThree();
    selection.noteSelection = { { 0, { 1 } } };
    moveBlock (ctx, 0, true, 0);
    ASSERT_EQ (song().tracks[0].notes.size(), 4u);
    EXPECT_EQ (song().tracks[0].notes[3].start, song().tracks[0].notes[1].start);
    // The copy is appended at index 3 and takes over the selection, so a drag that follows moves
    // the copy and leaves the original at index 1.
    EXPECT_EQ (selection.noteSelection, (std::map<int, mivodaw::studio::NoteIndices> { { 0, { 3 } } }));
    EXPECT_EQ (lastStatus(), "THE BLOCK: 1 note cloned");

    const auto depth = undoDepth();
    moveBlock (ctx, 0, false, 0); // a zero move does nothing
    EXPECT_EQ (undoDepth(), depth);
}

TEST_F (BlockFixture, DuplicateRightRoundsTheSpanUpToTheStep)
{
    struct Case
    {
        double grid, start, length, expectedStart;
    };
    for (const auto& c : std::vector<Case> { { 0.25, 2.0, 0.9, 3.0 }, { 1.0, 2.0, 3.5, 6.0 }, { 0.0, 2.0, 0.3, 2.5 }, { 4.0, 2.0, 1.0, 6.0 } })
    {
        SCOPED_TRACE (c.grid);
        auto s = test::namedTracks ({ "A" });
        s.tracks[0].notes = { note (c.start, c.length) };
        open (s);
        ctx.gridStep = c.grid;
        selection.noteSelection = { { 0, { 0 } } };
        duplicateBlockRight (ctx);
        ASSERT_EQ (song().tracks[0].notes.size(), 2u);
        EXPECT_DOUBLE_EQ (song().tracks[0].notes[1].start, c.expectedStart);
        EXPECT_EQ (selection.noteSelection, (std::map<int, mivodaw::studio::NoteIndices> { { 0, { 1 } } }));
    }

    // Clips alone are not duplicated.
    const auto depth = undoDepth();
    selection.noteSelection.clear();
    selection.clipSelection = { { 0, { 0 } } };
    duplicateBlockRight (ctx);
    EXPECT_EQ (undoDepth(), depth);
}

TEST_F (BlockFixture, NudgesMoveByTheGridAtLeastAQuarter)
{
    openThree();
    selection.noteSelection = { { 1, { 0 } } };
    // The starts build up from beat 1, since the song isn't reopened: grids 0 and 0.125 both move
    // by 0.25, to 1.25 and 1.5, and grid 4 then moves by 4, to 5.5.
    for (const auto& [grid, expected] : std::vector<std::pair<double, double>> { { 0.0, 1.25 }, { 0.125, 1.5 }, { 4.0, 5.5 } })
    {
        ctx.gridStep = grid;
        nudgeBlock (ctx, 1);
        EXPECT_DOUBLE_EQ (song().tracks[1].notes.back().start, expected);
    }
    // The grid is still 4, so this goes from 5.5 back to 1.5.
    nudgeBlock (ctx, -1);
    EXPECT_DOUBLE_EQ (song().tracks[1].notes.back().start, 1.5);
}

// Indices past the end of a track, and a track that doesn't exist, are skipped without a crash,
// but the command still runs to its end: step, receipt, cleared selection.
TEST_F (BlockFixture, DeletingStaleIndicesStillTakesAStep)
{
    openThree();
    selection.noteSelection = { { 0, { 7, 9 } }, { 9, { 0 } } };
    selection.clipSelection = { { 2, { 5 } } };
    deleteBlock (ctx);
    EXPECT_EQ (undoDepth(), 1u);
    EXPECT_TRUE (selection.blockEmpty());
    EXPECT_EQ (lastStatus(), "THE BLOCK: nothing deleted");
    // The summary is the counts followed by " deleted", so without counts it begins with the
    // space. The status says "nothing" in their place.
    EXPECT_EQ (lastReceipt()["summary"].toString(), " deleted");
    EXPECT_EQ (song().tracks[0].notes.size(), 3u);

    selection.noteSelection = { { 0, { 0, 2 } } };
    selection.clipSelection = { { 2, { 1 } } };
    deleteBlock (ctx);
    EXPECT_EQ (lastStatus(), "THE BLOCK: 2 notes + 1 audio clips deleted");
    EXPECT_EQ (song().tracks[0].notes.size(), 1u);
    // The middle note must be the survivor. Removing index 0 first would shift the others down,
    // and index 2 would then miss its note.
    EXPECT_EQ (song().tracks[0].notes[0].pitch, 62);
    EXPECT_EQ (song().tracks[2].audioClips.size(), 1u);
}

TEST_F (BlockFixture, TransposeClampsAndCountsEveryNote)
{
    auto s = test::namedTracks ({ "A" });
    s.tracks[0].notes = { note (0, 1, 126), note (1, 1, 60), note (2, 1, 127) };
    open (s);
    // Index 8 doesn't exist. It is skipped and left out of the count, while the note already at
    // 127 counts although its pitch can't rise.
    selection.noteSelection = { { 0, { 0, 2, 8 } } };
    transposeBlock (ctx, 12);
    EXPECT_EQ (song().tracks[0].notes[0].pitch, 127);
    EXPECT_EQ (song().tracks[0].notes[1].pitch, 60);
    EXPECT_EQ (song().tracks[0].notes[2].pitch, 127);
    EXPECT_EQ (lastStatus(), "THE BLOCK: 2 notes +12 st");
    EXPECT_EQ (lastReceipt()["summary"].toString(), "2 notes transposed +12 st");
    transposeBlock (ctx, -1);
    EXPECT_EQ (lastStatus(), "THE BLOCK: 2 notes -1 st");
    // Transposing neither adds nor reorders notes, so the selection is left as it was, stale index
    // included.
    EXPECT_EQ (selection.noteSelection, (std::map<int, mivodaw::studio::NoteIndices> { { 0, { 0, 2, 8 } } }));
}

TEST (BlockDrag, OffsetsComeFromTheFirstLaneAndTheLaneRectangles)
{
    // Beat 0 lies at x = 210, so x = 300 is beat 2.25.
    const auto xToBeat = [] (int x) { return (x - 210) / 40.0; }; // 40 px a beat
    // Three lanes of 60 pixels, one under the other: y 100 to 159, 160 to 219 and 220 to 279.
    const std::vector<juce::Rectangle<int>> lanes { { 0, 100, 800, 60 }, { 0, 160, 800, 60 }, { 0, 220, 800, 60 } };
    struct Case
    {
        juce::Point<int> from, to;
        double grid;
        int lanes;
        double beats;
    };
    // The distance is snapped, not the two ends: 90 pixels are 2.25 beats and snap to 2, whereas
    // snapping beats 2.25 and 4.5 apart would give 3. In the third row y = 159 is the last pixel
    // row of the first lane, hence -2. A press outside the lanes gives no lane offset but keeps
    // the beats.
    for (const auto& c : std::vector<Case> {
             { { 300, 110 }, { 390, 230 }, 1.0, 2, 2.0 },   // 2.25 beats on a 1-beat grid
             { { 300, 110 }, { 390, 230 }, 0.0, 2, 2.25 },  // the grid off: exact
             { { 300, 230 }, { 280, 159 }, 0.25, -2, -0.5 },
             { { 300, 10 }, { 340, 230 }, 0.5, 0, 1.0 },    // pressed outside every lane
             { { 300, 110 }, { 320, 110 }, 1.0, 0, 1.0 },   // half a beat rounds away from zero
         })
    {
        const auto m = blockDragMove (xToBeat, lanes, c.from, c.to, c.grid);
        EXPECT_EQ (m.laneOffset, c.lanes);
        EXPECT_DOUBLE_EQ (m.beatOffset, c.beats);
    }
    // Without any lanes the beats are zero as well, although 99 pixels would be almost 2.5 beats.
    EXPECT_EQ (blockDragMove (xToBeat, {}, { 0, 0 }, { 99, 0 }, 0).beatOffset, 0.0);
}
