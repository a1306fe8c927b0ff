// Hostile values by every way into the song: a file, a block paste, a paste
// and a typed value in the piano roll, a take, a crate loop. Each meets the
// song's limits where it enters (its reach of 100,000 bars, finite starts
// and lengths, the counts of notes and clips): refused whole with one line
// naming the value (the song unchanged, no undo step, nothing saved), or
// taken as the reader and the clipboard's clamps say; what stays saves and
// opens again.
#include "EditingTestSupport.h"
#include "browser/Library.h"
#include "browser/LibraryOps.h"
#include "editing/BlockClipboardEdits.h"
#include "roll/PianoRollEditor.h"
#include "song/LoopPlacing.h"
#include "studio/TakeStand.h"
#include "studio/WindowActions.h"

using namespace mivodaw;

namespace
{
struct HostileFixture : test::EditingFixture
{
    studio::WindowActions actions { studio };

    void openKeys()
    {
        auto s = test::namedTracks ({ "Keys", "Bass" }, 8);
        s.tracks[0].notes = { test::note (0), test::note (2, 1, 64) };
        open (s);
    }
    juce::String songText() const { return songToText (session.song); }

    // The song as a saved file reads it back: equal to the song in memory.
    void savesAndOpensAgain()
    {
        ASSERT_TRUE (session.saveSongAndJournal());
        Song read;
        ASSERT_TRUE (loadSong (session.songFile, read));
        EXPECT_EQ (songToText (read), songText());
    }

    // The roll on the first track, bound as the window binds it.
    std::unique_ptr<PianoRollEditor> roll;
    PianoRollEditor& rollOnKeys()
    {
        roll = std::make_unique<PianoRollEditor>();
        roll->setSize (900, 400);
        roll->sharedClipboard = &internalCopy.clipboardNotes;
        roll->bindTrack (&session.song, 0, false);
        roll->onBeforeEdit = [this] { return actions.pushUndoAction(); };
        roll->onNotesChanged = [this] { actions.markSongEditedAction(); };
        return *roll;
    }
};

juce::String pastedNoteText (const juce::String& s, const juce::String& l, const juce::String& p = "60")
{
    return R"({"mivodaw_notes":[{"s":)" + s + R"(,"l":)" + l + R"(,"p":)" + p + R"(,"v":0.8}]})";
}

juce::String songWithNote (const juce::String& start, const juce::String& len, const juce::String& pitch)
{
    return R"({"version":1,"bpm":120,"lengthBars":8,"tracks":[{"name":"Keys","notes":[{"start":)" + start + R"(,"len":)" + len
           + R"(,"pitch":)" + pitch + R"(,"vel":0.8}]}]})";
}
} // namespace

// The paste of "l": 1e+308 in the piano roll was accepted and autosaved, and
// the song was then refused at every start. The roll changes the song in
// place: the edit is taken back whole at its end.
TEST_F (HostileFixture, ThePianoRollsPasteAndTypedValuesMeetTheSongsLimits)
{
    struct Case
    {
        const char* what;
        juce::String clipboard; // pasted with ctrl+V; empty: the typed length below
        juce::String typedLength;
        const char* status; // "": it lands
        double landedLength = 0.0;
        int landedPitch = 60;
    };
    const Case cases[] {
        { "a pasted note 1e308 long", pastedNoteText ("0", "1e308"), {},
          "note edit refused: track 'Keys' note 3 length 1e+308 beats is past the limit of 100000 bars" },
        { "a pasted note as long as a number gets", pastedNoteText ("0", "1e999"), {},
          "note edit refused: track 'Keys' note 3 length 1.797693135e+308 beats is past the limit of 100000 bars" },
        { "a pasted note 1e9 long", pastedNoteText ("0", "1e9"), {},
          "note edit refused: track 'Keys' note 3 length 1000000000 beats is past the limit of 100000 bars" },
        { "a pasted note of no length takes the shortest", pastedNoteText ("0", "0"), {}, "", 0.05 },
        { "a pasted note 1e-9 long takes the shortest", pastedNoteText ("0", "1e-9"), {}, "", 0.05 },
        // The clipboard's clamps: the pitch into 0..127, the start into the song.
        { "a pasted pitch of 2^31", pastedNoteText ("0", "1", "2147483648"), {}, "", 1.0, -1 },
        { "a pasted pitch of -1e9", pastedNoteText ("0", "1", "-1000000000"), {}, "", 1.0, 0 },
        { "a pasted pitch of 300", pastedNoteText ("0", "1", "300"), {}, "", 1.0, 127 },
        { "a pasted note at beat -1e308", pastedNoteText ("-1e308", "1"), {}, "", 1.0 },
        // The value editor keeps a typed length inside the song (the roll's own clamp);
        // what it does not read as a length changes nothing.
        { "a typed length of 1e308", {}, "1e308", "", 1.0 },
        { "a typed length past the reach", {}, "500000", "", 32.0 },
        { "a typed length inside the song", {}, "3", "", 3.0 },
        { "a typed length that is no number", {}, "nan", "", 1.0 },
        { "a typed length of minus infinity", {}, "-inf", "", 1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openKeys();
        auto& r = rollOnKeys();
        const auto before = songText();
        const auto steps = undoDepth();
        const auto file = session.songFile.loadFileAsString();
        if (c.clipboard.isNotEmpty())
        {
            studio::clipboard().copy (c.clipboard);
            r.playheadBeat = 0;
            EXPECT_TRUE (r.pasteNotes());
        }
        else
        {
            r.selection = { 0 };
            r.applyPropText (3, c.typedLength);
        }
        if (juce::String (c.status).isNotEmpty())
        {
            EXPECT_EQ (lastStatus(), c.status);
            EXPECT_EQ (songText(), before);
            EXPECT_EQ (undoDepth(), steps);
            EXPECT_EQ (session.saveCountdown, -1) << "nothing to save";
            EXPECT_EQ (session.songFile.loadFileAsString(), file);
            continue;
        }
        const auto& notes = session.song.tracks[0].notes;
        const auto& landed = c.clipboard.isNotEmpty() ? notes.back() : notes.front();
        EXPECT_EQ (landed.len, c.landedLength);
        if (c.landedPitch >= 0)
        {
            EXPECT_EQ (landed.pitch, c.landedPitch);
        }
        EXPECT_TRUE (landed.pitch >= 0 && landed.pitch <= 127);
        EXPECT_TRUE (std::isfinite (landed.start) && landed.start >= 0.0);
        if (songText() == before)
        {
            EXPECT_EQ (undoDepth(), steps) << "nothing changed, no undo step";
            continue;
        }
        EXPECT_EQ (undoDepth(), steps + 1);
        savesAndOpensAgain();
    }
}

// A file, a take and a block paste of the same values: the reader takes
// values as they are and refuses what reaches past the song's limits, the
// take is read by the same reader, the block paste refuses before it
// changes anything.
TEST_F (HostileFixture, AFileATakeAndABlockPasteMeetTheSameLimits)
{
    struct Case
    {
        const char* what;
        const char* start;
        const char* len;
        const char* pitch;
        bool read;          // the reader takes it
        bool pasted;        // the block paste lands it (the note's start is kept in the song)
    };
    const Case cases[] {
        { "length 1e308", "0", "1e308", "60", false, false },
        { "length -1e308", "0", "-1e308", "60", false, true }, // the paste takes at least 0.05
        { "start 1e308", "1e308", "1", "60", false, true },
        { "start -1e308", "-1e308", "1", "60", false, true },
        { "length as long as a number gets", "0", "1e999", "60", false, false },
        { "length past the reach", "0", "400001", "60", false, false },
        { "length 0", "0", "0", "60", true, true },
        { "length 1e-9", "0", "1e-9", "60", true, true },
        { "pitch -1e9", "0", "1", "-1000000000", true, true },
        { "pitch 2^31", "0", "1", "2147483648", true, true },
        { "pitch 300", "0", "1", "300", true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A file.
        const auto file = root.getChildFile ("songs/hostile.json");
        file.replaceWithText (songWithNote (c.start, c.len, c.pitch));
        Song read;
        juce::String refusal;
        EXPECT_EQ (loadSong (file, read, refusal), c.read) << refusal;
        if (c.read)
        {
            // Taken as it is, and saved and read the same again.
            const auto again = root.getChildFile ("songs/hostile_again.json");
            ASSERT_TRUE (saveSong (read, again));
            Song reread;
            ASSERT_TRUE (loadSong (again, reread));
            EXPECT_EQ (songToText (reread), songToText (read));
        }
        else
        {
            EXPECT_TRUE (refusal.contains ("past the limit of 100000 bars")) << refusal;
        }

        // A take written by the producer, through the same reader.
        const auto takeFile = root.getChildFile ("songs/_prop_hostile.json");
        ASSERT_TRUE (file.copyFileTo (takeFile));
        Song take;
        EXPECT_EQ (studio::readTakeFile (takeFile, take), c.read);

        // A block paste of the same note.
        openKeys();
        const auto before = songText();
        const auto steps = undoDepth();
        internalCopy = {};
        studio::clipboard().copy (pastedNoteText (c.start, c.len, c.pitch));
        selection.selectedTrack = 0;
        editing::pasteBlock (ctx);
        if (! c.pasted)
        {
            EXPECT_EQ (songText(), before);
            EXPECT_EQ (undoDepth(), steps);
            EXPECT_TRUE (lastStatus().startsWith ("paste refused: a pasted note")) << lastStatus();
            continue;
        }
        EXPECT_EQ (undoDepth(), steps + 1);
        savesAndOpensAgain();
    }
}

// The 0.0001-bar crate loop was tiled 80,000 times per track (5.6 million
// notes) while the log said "loop placed". A loop shorter than a sixteenth
// is refused, and so is one whose tiles would pass the song's note limit,
// both before anything is written; a loop that fits lands.
TEST_F (HostileFixture, ALoopPlacementIsBoundedBeforeItStarts)
{
    browser::LibraryOps ops { studio, root };
    browser::crateFolder (root).createDirectory();
    const auto crate = [this] (const char* name, double bars, int notesPerBar)
    {
        Song loop;
        loop.lengthBars = bars;
        SongTrack t;
        t.id = t.name = "hats";
        t.sourceRef = "test_sine";
        for (int i = 0; i < notesPerBar; ++i)
            t.notes.push_back ({ 4.0 * bars * i / notesPerBar, 0.01, 42, 0.7, 1.0, {} });
        loop.tracks.push_back (t);
        const auto f = browser::crateFolder (root).getChildFile (juce::String (name) + ".json");
        EXPECT_TRUE (saveSong (loop, f));
        return f;
    };

    struct Case
    {
        const char* what;
        juce::File loop;
        double songBars;
        const char* status; // "": it lands
    };
    const Case cases[] {
        { "a loop of 0.0001 bars", crate ("tiny", 0.0001, 1), 8.0,
          "place a loop refused: the loop is 0.0004 beats long, shorter than a sixteenth note" },
        { "a loop of a 32nd note", crate ("short", 1.0 / 32.0, 1), 8.0,
          "place a loop refused: the loop is 0.125 beats long, shorter than a sixteenth note" },
        { "10 million notes by tiling", crate ("dense", 1.0, 100), 100000.0,
          "place a loop refused: its tiles would take the song past 2000000 notes" },
        { "a sixteenth tiled across 8 bars", crate ("sixteenth", 1.0 / 16.0, 1), 8.0, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto s = test::namedTracks ({ "Keys" }, c.songBars);
        open (s);
        const auto before = songText();
        const auto steps = undoDepth();
        const bool placed = ops.placeIntoSong (c.loop);
        if (juce::String (c.status).isNotEmpty())
        {
            EXPECT_FALSE (placed);
            EXPECT_EQ (lastStatus(), c.status);
            EXPECT_EQ (songText(), before);
            EXPECT_EQ (undoDepth(), steps);
            EXPECT_FALSE (activitySink().recordedTexts().contains ("[ui] loop placed as new tracks, tiled across the song - edit like anything else"));
            if (c.songBars < 10.0)
            {
                // Nor does it become a launcher slot the reader would refuse.
                EXPECT_FALSE (ops.toLauncherScene (c.loop));
                EXPECT_TRUE (lastStatus().startsWith ("loop to a launcher scene refused: the loop is ")) << lastStatus();
                EXPECT_EQ (songText(), before);
            }
            continue;
        }
        EXPECT_TRUE (placed);
        ASSERT_EQ (session.song.tracks.size(), 2u);
        EXPECT_EQ (session.song.tracks[1].notes.size(), 128u); // a sixteenth's note in every sixteenth of 8 bars
        savesAndOpensAgain();
    }
}
