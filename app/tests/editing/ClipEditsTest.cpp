// One clip's edits and several clips dragged together.
#include "EditingTestSupport.h"
#include "editing/ClipEdits.h"

using namespace mivodaw;
using namespace mivodaw::editing;
using test::clip;
using test::note;

namespace
{
// Both tracks are audio and hold clips, so that edits to one clip and drags across tracks can use
// the same song.
struct ClipFixture : test::EditingFixture
{
    // Drums (audio, one 4-beat clip at 8) in a 120 BPM song of `bars` bars.
    void openDrums (SongAudioClip c = clip (8, 4), double bars = 8)
    {
        // With the default 8 bars the song ends at beat 32, which the limits expected below are
        // derived from.
        auto s = test::namedTracks ({ "Drums", "Bass" }, bars);
        s.tracks[0].sourceKind = s.tracks[1].sourceKind = "audio";
        s.tracks[0].audioClips = { c };
        s.tracks[1].audioClips = { clip (0, 2), clip (4, 2) };
        open (s);
    }
    // Looks the clip up on each call, so it reads the current song even after an edit or a
    // reopening has replaced the clip list.
    const SongAudioClip& c0() { return song().tracks[0].audioClips[0]; }
};
} // namespace

// The value is the new start beat. The start moves, the end stays, and the offset into the file
// grows by the time cut away, so what is still heard doesn't shift.
TEST_F (ClipFixture, TrimmingTheStartKeepsTheAudioUnderTheEnd)
{
    openDrums();
    editClip (ctx, 0, 0, clipTrimStart, 20); // past the end: a quarter beat stays
    // The clip ends at beat 12 and a quarter beat must remain, so 20 becomes 11.75. The offset
    // grows by 3.75 beats at half a second each, 1.875 seconds.
    EXPECT_DOUBLE_EQ (c0().startBeat, 11.75);
    EXPECT_DOUBLE_EQ (c0().lengthBeats, 0.25);
    EXPECT_DOUBLE_EQ (c0().offsetSec, 3.75 * 0.5);

    struct Case
    {
        double songBpm, sourceBpm, expectedOffset;
    };
    // One beat is trimmed each time, so the offset equals the seconds in a beat: 0.5 at 120 BPM,
    // 60 at 1 BPM. A clip with its own tempo uses that instead of the song's: at 60 BPM one beat
    // is 1 second.
    for (const auto& c : std::vector<Case> { { 120, 0, 0.5 }, { 1, 0, 60 }, { 120, 60, 1.0 } })
    {
        auto start = clip (8, 4);
        start.sourceBpm = c.sourceBpm;
        openDrums (start);
        song().bpm = c.songBpm;
        editClip (ctx, 0, 0, clipTrimStart, 9);
        EXPECT_DOUBLE_EQ (c0().offsetSec, c.expectedOffset);
        EXPECT_DOUBLE_EQ (c0().lengthBeats, 3);
    }
}

TEST_F (ClipFixture, ValuesAreLimited)
{
    struct Case
    {
        int op;
        double value;
        std::function<double (const SongAudioClip&)> field;
        double expected;
    };
    // The clip runs from beat 8 to 12 in a 32-beat song. Fades stop at the clip's length, 4; gain
    // stays within -60 and 12 dB; a start stays within 0 and 31.75, a quarter beat before the end;
    // a length stays within 0.25 and the 24 beats left after beat 8.
    const std::vector<Case> cases {
        { clipFadeIn, 10, [] (auto& c) { return c.fadeInBeats; }, 4 },
        { clipFadeIn, -1, [] (auto& c) { return c.fadeInBeats; }, 0 },
        { clipFadeOut, 2.5, [] (auto& c) { return c.fadeOutBeats; }, 2.5 },
        { clipGain, 20, [] (auto& c) { return c.gainDb; }, 12 },
        { clipGain, -100, [] (auto& c) { return c.gainDb; }, -60 },
        { clipMove, -3, [] (auto& c) { return c.startBeat; }, 0 },
        { clipMove, 100, [] (auto& c) { return c.startBeat; }, 31.75 },
        { clipTrimEnd, 0.1, [] (auto& c) { return c.lengthBeats; }, 0.25 },
        { clipTrimEnd, 100, [] (auto& c) { return c.lengthBeats; }, 24 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.op) + " " + juce::String (c.value));
        openDrums();
        editClip (ctx, 0, 0, c.op, c.value);
        EXPECT_DOUBLE_EQ (c.field (c0()), c.expected);
    }

    // The curve arrives as a number, is cut to a whole one and limited to 0 to 3: linear, convex,
    // concave, s. So 1.5 gives 1, convex, and not 2.
    for (const auto& [value, name] : std::vector<std::pair<double, const char*>> { { 3.9, "s" }, { -2, "linear" }, { 1.5, "convex" }, { 2, "concave" } })
    {
        openDrums();
        editClip (ctx, 0, 0, clipFadeCurve, value);
        EXPECT_EQ (c0().fadeCurve, name);
    }
}

TEST_F (ClipFixture, AClipWithoutALengthRunsToTheEndAtLeastHalfABeat)
{
    // A length of 0 means up to the song's end. Only 0.2 beats are left after 15.8, so the
    // half-beat minimum applies, and the fade of 10 is limited to 0.5.
    openDrums (clip (15.8, 0), 4); // 16 beats
    editClip (ctx, 0, 0, clipFadeIn, 10);
    EXPECT_DOUBLE_EQ (c0().fadeInBeats, 0.5);
    // The split writes real lengths in place of the 0. The clip counts as ending at 16.3, the cut
    // is held a tenth before that, at 16.2, and the head gets 0.4.
    editClip (ctx, 0, 0, clipSplit, 100);
    EXPECT_NEAR (c0().lengthBeats, 0.4, 1e-9);
    EXPECT_DOUBLE_EQ (song().tracks[0].audioClips[1].startBeat, 16.2);
}

TEST_F (ClipFixture, ASplitNearAnEdgeCutsATenthInsideAndAppendsTheTail)
{
    auto c = clip (8, 4);
    c.fadeInBeats = 1;
    c.fadeOutBeats = 3.95;
    c.fadeCurve = "s";
    openDrums (c);
    // A second clip on the track shows where the tail goes: it is appended, so the indices of the
    // other clips stay valid.
    song().tracks[0].audioClips.push_back (clip (20, 1, "songs/media/b.wav"));

    editClip (ctx, 0, 0, clipSplit, 8.05);
    const auto& clips = song().tracks[0].audioClips;
    ASSERT_EQ (clips.size(), 3u);
    // The cut asked for at 8.05 moves to 8.1, a tenth inside the clip. The head's fade-out is
    // shortened to fit its new length.
    EXPECT_NEAR (clips[0].lengthBeats, 0.1, 1e-9);
    EXPECT_NEAR (clips[0].fadeOutBeats, 0.1, 1e-9);
    EXPECT_DOUBLE_EQ (clips[0].fadeInBeats, 1);
    EXPECT_EQ (clips[1].file, "songs/media/b.wav"); // the tail goes last
    EXPECT_DOUBLE_EQ (clips[2].startBeat, 8.1);
    EXPECT_NEAR (clips[2].lengthBeats, 3.9, 1e-9);
    // The tail starts 0.1 beats later in the file, 0.05 seconds at 120 BPM. Its fade-in is zero,
    // so the sound runs on across the cut.
    EXPECT_NEAR (clips[2].offsetSec, 0.05, 1e-9);
    EXPECT_DOUBLE_EQ (clips[2].fadeInBeats, 0);
    EXPECT_DOUBLE_EQ (clips[2].fadeOutBeats, 3.95);
    EXPECT_EQ (clips[2].fadeCurve, "s");
    EXPECT_EQ (lastReceipt()["summary"].toString(), "clip_split on Drums");
    EXPECT_TRUE (statuses.isEmpty());

    // The same limit at the other edge: the tail ends at beat 12, so a cut at 50 becomes 11.9.
    editClip (ctx, 0, 2, clipSplit, 50);
    EXPECT_DOUBLE_EQ (song().tracks[0].audioClips[3].startBeat, 11.9);

    editClip (ctx, 0, 0, 42, 1); // an unknown code changes nothing but still files
    EXPECT_EQ (lastReceipt()["tool"].toString(), "clip.edit");
    EXPECT_EQ (lastReceipt()["summary"].toString(), "edit on Drums");
}

// A clip too short to leave a tenth of a beat on both sides of the cut is
// not split (the head came out longer than the clip and the tail negative,
// and the file then lost the tail's length); one just long enough splits in
// two pieces of a tenth, and every length on disk is positive and written.
TEST_F (ClipFixture, AClipTooShortForTwoPiecesIsNotSplit)
{
    struct Case
    {
        double length, at;
        const char* status; // "" : it splits
    };
    // Two pieces of a tenth need 0.2 beats. At exactly 0.2 the only possible cut is 8.1, so 8.05
    // moves there; at 0.25 the cut at 8.2 is pulled back to 8.15, leaving 0.15 and 0.10. The
    // position doesn't matter when the clip is too short.
    const Case cases[] {
        { 0.05, 8.02, "can't split a.wav: it is 0.05 beats long, each piece needs 0.10" },
        { 0.05, 8.0, "can't split a.wav: it is 0.05 beats long, each piece needs 0.10" },
        { 0.15, 8.1, "can't split a.wav: it is 0.15 beats long, each piece needs 0.10" },
        { 0.2, 8.05, "" },
        { 0.25, 8.2, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        openDrums (clip (8, c.length));
        const auto steps = undoDepth();
        editClip (ctx, 0, 0, clipSplit, c.at);
        const auto& clips = song().tracks[0].audioClips;
        if (*c.status != 0)
        {
            EXPECT_EQ (lastStatus(), c.status);
            EXPECT_EQ (clips.size(), 1u);
            EXPECT_DOUBLE_EQ (clips[0].lengthBeats, c.length);
            // The length is checked before the undo step is taken, so a refusal leaves no empty
            // step behind.
            EXPECT_EQ (undoDepth(), steps);
            continue;
        }
        ASSERT_EQ (clips.size(), 2u);
        // The slack is for rounding: a piece worked out as 8.1 - 8 need not be exactly 0.1.
        EXPECT_GE (clips[0].lengthBeats, minSplitPiece - 1e-9);
        EXPECT_GE (clips[1].lengthBeats, minSplitPiece - 1e-9);
        EXPECT_NEAR (clips[0].lengthBeats + clips[1].lengthBeats, c.length, 1e-9);
        EXPECT_LE (clips[0].startBeat + clips[0].lengthBeats, clips[1].startBeat + 1e-9);
        // Reads the saved file back, because a length can be right in memory and still be missing
        // from the file.
        const auto disk = onDisk();
        ASSERT_EQ (disk.tracks[0].audioClips.size(), 2u);
        for (const auto& d : disk.tracks[0].audioClips)
            EXPECT_GT (d.lengthBeats, 0.0) << "a length left out on disk plays to the song's end";
    }
}

TEST_F (ClipFixture, OutOfRangeClipsDoNothing)
{
    openDrums();
    // The song has two tracks with one clip on Drums, so each pair misses by one, below or above.
    for (const auto& [t, c] : std::vector<std::pair<int, int>> { { -1, 0 }, { 2, 0 }, { 0, 1 }, { 0, -1 } })
        editClip (ctx, t, c, clipRemove, 0);
    // Unlike deleteBlock, which files a receipt even for stale indices, a clip drag that finds no
    // clip takes no step and files nothing.
    moveClipBlock (ctx, 0, { 4, 5 }, false, 1);
    EXPECT_EQ (undoDepth(), 0u);
    EXPECT_TRUE (receipts().empty());
}

TEST_F (ClipFixture, ClipsDraggedTogetherAcrossTracks)
{
    openDrums();
    song().tracks[0].audioClips.push_back (clip (12, 4));
    selection.clipSelection = { { 0, { 0, 1 } }, { 1, { 0, 1 } } };
    // Only clip 0 is passed in, but it belongs to a selection over two tracks, so all four
    // selected clips are cloned.
    moveClipBlock (ctx, 0, { 0 }, true, 2);
    EXPECT_EQ (lastReceipt()["summary"].toString(), "clip block x4 across 2 tracks");
    EXPECT_EQ (lastReceipt()["tool"].toString(), "hand.clip_clone");
    EXPECT_EQ (song().tracks[0].audioClips.size(), 4u);
    EXPECT_EQ (song().tracks[1].audioClips.size(), 4u);
    // Clones are appended after the originals: index 3 is the copy of the clip at beat 4, moved by
    // 2.
    EXPECT_DOUBLE_EQ (song().tracks[1].audioClips[3].startBeat, 6);
    EXPECT_EQ (selection.clipSelection.at (0), (mivodaw::studio::ClipIndices { 0, 1 })); // the originals stay selected

    selection.clipSelection = { { 1, { 1 } } };
    moveClipBlock (ctx, 1, { 1 }, false, -10);
    // 4 - 10 clamps to 0. With a single track the summary names it instead of counting tracks.
    EXPECT_DOUBLE_EQ (song().tracks[1].audioClips[1].startBeat, 0);
    EXPECT_EQ (lastReceipt()["summary"].toString(), "clip block x1 on Bass");

    // Notes selected too: the whole block moves.
    song().tracks[1].notes = { note (1) };
    selection.noteSelection = { { 1, { 0 } } };
    // Goes down the block's path, so the note moves along with the clip, from 1 to 2, and the
    // receipt is the block's.
    moveClipBlock (ctx, 1, { 1 }, false, 1);
    EXPECT_EQ (lastReceipt()["tool"].toString(), "hand.block_move");
    EXPECT_DOUBLE_EQ (song().tracks[1].notes[0].start, 2);
}
