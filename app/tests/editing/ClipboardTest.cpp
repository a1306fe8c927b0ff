// The block's copy, cut and paste, within a window and between instances.
#include "EditingTestSupport.h"
#include "editing/BlockClipboardEdits.h"
#include "song/NotesClipboard.h"

using namespace mivodaw;
using namespace mivodaw::editing;
using test::clip;
using test::note;

namespace
{
// Starts from four tracks with empty ones between the sources, so a paste that lands on the wrong
// track shows up.
struct ClipboardFixture : test::EditingFixture
{
    void openFour()
    {
        auto s = test::namedTracks ({ "A", "B", "C", "D" }, 8); // 32 beats
        s.tracks[1].notes = { note (4, 1, 60), note (9, 1, 61) };
        s.tracks[3].notes = { note (5, 0.5, 70) };
        s.tracks[2].sourceKind = "audio";
        s.tracks[2].audioClips = { clip (6, 4) };
        open (s);
    }
    // The clipboard that instances share, as opposed to internalCopy, which belongs to one
    // context.
    juce::String clipboardText() const { return studio::clipboard().text(); }
};
} // namespace

TEST_F (ClipboardFixture, NotesComeBackToTheirTracksAtTheSnappedPlayhead)
{
    openFour();
    // Starts are stored relative to the earliest note copied: beats 4 and 5 become 0 and 1.
    selection.noteSelection = { { 1, { 0 } }, { 3, { 0 } } };
    copyToClipboard (ctx);
    EXPECT_EQ (lastStatus(), "copied 2 notes");
    EXPECT_TRUE (clipboardText().startsWith ("{\"mivodaw_notes\": [{\"s\": 0.0, \"l\": 1.0, \"p\": 60, \"v\": 0.8}")) << clipboardText();
    EXPECT_FALSE (clipboardText().contains ("mivodaw_clips"));

    ctx.gridStep = 1.0;
    ctx.transportBeat = 12.4;
    pasteBlock (ctx);
    // 12.4 snaps to 12 on the 1-beat grid. Only the paste point is snapped; the notes keep their
    // distance, so the second lands at 13.
    EXPECT_DOUBLE_EQ (song().tracks[1].notes.back().start, 12);
    EXPECT_DOUBLE_EQ (song().tracks[3].notes.back().start, 13);
    // The pasted notes replace the selection, ready to be moved on.
    EXPECT_EQ (selection.noteSelection, (std::map<int, mivodaw::studio::NoteIndices> { { 1, { 2 } }, { 3, { 1 } } }));
    EXPECT_EQ (lastStatus(), "THE BLOCK: pasted 2 notes at beat 12.00");
    EXPECT_EQ (lastReceipt()["summary"].toString(), "2 notes pasted at beat 12.00");

    // Another instance: the same text, no internal copy; the selected track takes all.
    studio::BlockClipboard otherCopy;
    // Shares the session and the selection but has a copy of its own, still empty, so all it has
    // to go on is the text.
    editing::EditContext other { session, selection, otherCopy };
    other.transportBeat = 0;
    selection.selectedTrack = 2;
    pasteBlock (other);
    // The text doesn't say which track a note came from, so both notes go to the selected one,
    // still a beat apart.
    EXPECT_DOUBLE_EQ (song().tracks[2].notes[0].start, 0);
    EXPECT_DOUBLE_EQ (song().tracks[2].notes[1].start, 1);
    EXPECT_TRUE (otherCopy.clipboardNoteTracks.empty());
}

// The paste point is the transport's beat if it is set and not negative, otherwise the left edge
// of the view, snapped to the grid: 31.3 gives 31.
TEST_F (ClipboardFixture, ThePlayheadWinsWhileALiveEditExists)
{
    openFour();
    selection.noteSelection = { { 1, { 0 } } };
    copyToClipboard (ctx);
    ctx.gridStep = 1.0;
    ctx.viewStartBeat = 31.3;

    // Beat 0 is a real position and must not be mistaken for a missing one.
    ctx.transportBeat = 0.0;
    pasteBlock (ctx);
    EXPECT_DOUBLE_EQ (song().tracks[1].notes.back().start, 0);

    ctx.transportBeat.reset();
    pasteBlock (ctx);
    EXPECT_DOUBLE_EQ (song().tracks[1].notes.back().start, 31);

    // A negative beat counts as no position, so the view's start is used again.
    ctx.transportBeat = -2.0;
    pasteBlock (ctx);
    EXPECT_DOUBLE_EQ (song().tracks[1].notes.back().start, 31);
}

TEST_F (ClipboardFixture, ClipsFromATrackNoLongerAudioShareOnePasteTrack)
{
    openFour();
    song().tracks[2].audioClips.push_back (clip (12, 2, "songs/media/b.wav"));
    selection.clipSelection = { { 2, { 0, 1 } } };
    copyToClipboard (ctx);
    EXPECT_EQ (lastStatus(), "copied 2 audio clips");
    // Changed after the copy, so the track the clips came from can no longer take them and the
    // paste has to add one.
    song().tracks[2].sourceKind = "faust";

    ctx.transportBeat = 28.0; // the last clip ends at 28 + 8 = 36: past 8 bars
    pasteBlock (ctx);
    // One new track for both clips, not one for each.
    ASSERT_EQ (song().tracks.size(), 5u);
    EXPECT_EQ (song().tracks[4].name, "paste");
    EXPECT_EQ (song().tracks[4].sourceKind, "audio");
    EXPECT_EQ (song().tracks[4].audioClips.size(), 2u);
    // Pasted clips may lengthen the song, unlike notes: an end at beat 36 needs 9 bars of 4.
    EXPECT_EQ (song().lengthBars, 9);
    EXPECT_EQ (rebuilds, 1);
    EXPECT_EQ (selection.clipSelection, (std::map<int, mivodaw::studio::ClipIndices> { { 4, { 0, 1 } } }));
}

TEST_F (ClipboardFixture, NotesClampToTheEndAndNeverLengthenTheSong)
{
    openFour();
    selection.noteSelection = { { 1, { 0, 1 } } };
    copyToClipboard (ctx);
    ctx.transportBeat = 30.0;
    pasteBlock (ctx);
    // The notes would land at 30 and 35; the second is held 0.05 beats before the end at 32.
    EXPECT_DOUBLE_EQ (song().tracks[1].notes[3].start, 32 - 0.05);
    EXPECT_EQ (song().lengthBars, 8);
}

TEST_F (ClipboardFixture, AForeignTextKeepsTheInternalCopy)
{
    openFour();
    selection.noteSelection = { { 3, { 0 } } };
    copyToClipboard (ctx);
    // The texts include the right key with broken JSON after it, and 100000 nested brackets, which
    // a parser that recurses without a limit would not survive. Each must read as no notes and
    // leave the internal copy in use.
    for (const auto& text : { juce::String ("hello from a text editor"), juce::String(),
                              juce::String ("{\"mivodaw_notes\": not json"),
                              "{\"mivodaw_notes\": " + juce::String::repeatedString ("[", 100000) })
    {
        studio::clipboard().copy (text);
        EXPECT_TRUE (parseNotesClipboard (text).empty());
        pasteBlock (ctx);
        EXPECT_EQ (song().tracks[3].notes.back().pitch, 70);
        EXPECT_EQ (internalCopy.clipboardNoteTracks, std::vector<int> { 3 });
    }
}

TEST (NotesClipboardText, ReadsEachNoteWithinItsLimits)
{
    // Missing and extreme values in one text. A missing length becomes 0.05 and a missing chance
    // 1; pitch is held to 0 to 127 and velocity to 0 to 1. The bare 7 is skipped, so three notes
    // remain.
    const auto notes = parseNotesClipboard (R"({"mivodaw_notes": [{"s": 1.5, "p": 200, "v": -1}, {"s": -2, "l": 0, "p": -5, "v": 3, "c": 0.5}, 7, {"l": 2}]})");
    ASSERT_EQ (notes.size(), 3u);
    EXPECT_EQ (notes[0].start, 1.5);
    EXPECT_EQ (notes[0].len, 0.05);
    EXPECT_EQ (notes[0].pitch, 127);
    EXPECT_EQ (notes[0].vel, 0);
    EXPECT_EQ (notes[0].chance, 1);
    // A negative start is kept as read; the parser sets no limit on it.
    EXPECT_EQ (notes[1].start, -2);
    EXPECT_EQ (notes[1].pitch, 0);
    EXPECT_EQ (notes[1].vel, 1);
    EXPECT_EQ (notes[1].chance, 0.5);
    EXPECT_EQ (notes[2].start, 0);
    EXPECT_EQ (notes[2].len, 2);
    // The text must begin with the key exactly as written by the copy; even a space after the
    // brace turns it away. The next check needs the value to be a list.
    EXPECT_TRUE (parseNotesClipboard (R"({ "mivodaw_notes": [{"s": 1}]})").empty());
    EXPECT_TRUE (parseNotesClipboard (R"({"mivodaw_notes": {"s": 1}})").empty());

    const auto clips = parseClipsClipboard (R"({"mivodaw_notes": [], "mivodaw_clips": [{"file": "a.wav", "len": 0, "fi": 1, "fc": "s"}, {"file": ""}, 3]})");
    // The entry with no file name and the bare 3 are dropped.
    ASSERT_EQ (clips.size(), 1u);
    EXPECT_EQ (clips[0].lengthBeats, 0.05);
    EXPECT_EQ (clips[0].fadeInBeats, 1);
    EXPECT_EQ (clips[0].fadeCurve, "s");

    SongNote chancy = test::note (2, 1, 60, 0.5);
    chancy.chance = 0.5;
    SongAudioClip c = test::clip (1, 2);
    c.stretch = "tape";
    // Values that say nothing new are left out: the first note has no "c", as it always plays, and
    // the clip has no fade keys. The text is compared to the letter because other instances read
    // it.
    EXPECT_EQ (blockClipboardText ({ test::note (0), chancy }, { c }),
               "{\"mivodaw_notes\": [{\"s\": 0.0, \"l\": 1.0, \"p\": 60, \"v\": 0.8}, {\"s\": 2.0, \"l\": 1.0, \"p\": 60, \"v\": 0.5, \"c\": 0.5}], "
               "\"mivodaw_clips\": [{\"file\": \"songs/media/a.wav\", \"s\": 1.0, \"len\": 2.0, \"off\": 0.0, \"g\": 0.0, \"bpm\": 0.0, \"st\": \"tape\"}]}");

    // A start that differs by 1e-10 still counts as the same, and the last two fields are not
    // compared. Pitch and the number of notes are.
    EXPECT_TRUE (sameNotes ({ test::note (0) }, { SongNote { 1e-10, 1.0, 60, 0.8, 0.1, "x" } }));
    EXPECT_FALSE (sameNotes ({ test::note (0) }, { test::note (0, 1, 61) }));
    EXPECT_FALSE (sameNotes ({ test::note (0) }, {}));
}

TEST_F (ClipboardFixture, ANoteWithoutALengthPastesAt005AndAlwaysPlays)
{
    openFour();
    studio::clipboard().copy (R"({"mivodaw_notes": [{"s": 0, "p": 64, "v": 0.7}]})");
    ctx.transportBeat = 2.0;
    pasteBlock (ctx);
    // The text names no track and the test selects none, so the note lands on the first one.
    const auto& n = song().tracks[0].notes.back();
    EXPECT_DOUBLE_EQ (n.len, 0.05);
    EXPECT_DOUBLE_EQ (n.chance, 1);
    EXPECT_DOUBLE_EQ (n.start, 2);
}

TEST_F (ClipboardFixture, LoopCutsClipsIntoBracedSnippets)
{
    openFour();
    auto c = clip (2, 8);
    c.sourceBpm = 120;
    c.fadeInBeats = c.fadeOutBeats = 1;
    song().tracks[2].audioClips = { c, clip (4.5, 1) , clip (20, 2) };
    // Copying under a loop cuts clips at its edges. The first runs from 2 to 10 and is cut to 4 to
    // 8.
    ctx.loopRange = std::pair<double, double> { 4.0, 8.0 };
    selection.clipSelection = { { 2, { 0, 1, 2 } } };
    copyToClipboard (ctx);
    ASSERT_EQ (internalCopy.clipboardClips.size(), 2u); // the clip at 20 lies outside
    const auto& cut = internalCopy.clipboardClips[0];
    EXPECT_DOUBLE_EQ (cut.lengthBeats, 4);
    // Two beats were cut from the front, 1 second at 120 BPM. Both fades go to zero because both
    // of the clip's own ends are gone.
    EXPECT_DOUBLE_EQ (cut.offsetSec, 1.0);
    EXPECT_DOUBLE_EQ (cut.fadeInBeats, 0);
    EXPECT_DOUBLE_EQ (cut.fadeOutBeats, 0);
    EXPECT_DOUBLE_EQ (cut.startBeat, 0);
    // This one lies wholly inside the loop, so it keeps its length and only its start is made
    // relative: 4.5 - 4.
    EXPECT_DOUBLE_EQ (internalCopy.clipboardClips[1].startBeat, 0.5);
    EXPECT_EQ (lastStatus(), "copied 2 audio clips (braced snippet)");

    selection.clipSelection = { { 2, { 2 } } };
    statuses.clear();
    copyToClipboard (ctx); // nothing qualifies: nothing copied, nothing said
    EXPECT_TRUE (statuses.isEmpty());
    // The earlier copy is gone too: a copy that finds nothing leaves the internal copy empty.
    EXPECT_TRUE (internalCopy.empty());
}

TEST (PasteAvailability, FollowsTheFocusTheRollAndTheClipboards)
{
    studio::BlockClipboard empty, full;
    full.clipboardNotes = { test::note (0) };
    const juce::String block = R"({"mivodaw_notes": []})";
    // Either of the first two flags forbids pasting, even with both sources filled.
    EXPECT_FALSE (canPasteAction (true, false, full, block));
    EXPECT_FALSE (canPasteAction (false, true, full, block));
    // Either source is enough by itself: an internal copy next to foreign text, or a block's text
    // next to an empty copy. The text is judged by its exact beginning, as the parser does, so the
    // space in the last line turns it away.
    EXPECT_TRUE (canPasteAction (false, false, full, "x"));
    EXPECT_TRUE (canPasteAction (false, false, empty, block));
    EXPECT_FALSE (canPasteAction (false, false, empty, "{ \"mivodaw_notes\": []}"));
}
