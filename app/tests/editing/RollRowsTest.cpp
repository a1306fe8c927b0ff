// The piano roll's rows: one per pitch of the bound track's notes and the
// take's notes of it, the pitch-to-row table (pitches outside 0..127 get no
// entry), the held-back take notes by key, and the roll's picture with a held
// note marked on its row. Pictures go to MIVODAW_SHOT_DIR when it is set.
#include "EditingTestSupport.h"
#include "../mainwindow/MainWindowTestSupport.h"
#include "roll/PianoRollEditor.h"
#include "theme/Palette.h"

using namespace mivodaw;

namespace
{
SongNote rowNote (double start, int pitch) { return { start, 1.0, pitch, 0.8, 1.0, {} }; }

std::vector<SongNote> notesAt (std::initializer_list<int> pitches)
{
    std::vector<SongNote> out;
    double start = 0.0;
    for (const int p : pitches)
        out.push_back (rowNote (start++, p));
    return out;
}

// The table's entries that are set, as "pitch:row" texts in pitch order.
juce::String tableText (const roll::PitchRows& table)
{
    juce::StringArray set;
    for (size_t p = 0; p < table.size(); ++p)
        if (table[p] >= 0)
            set.add (juce::String ((int) p) + ":" + juce::String (table[p]));
    return set.joinIntoString (" ");
}

juce::String rowsText (const std::vector<int>& rows)
{
    juce::StringArray out;
    for (const int r : rows)
        out.add (juce::String (r));
    return out.joinIntoString (" ");
}
} // namespace

TEST (RollRows, FromTheNotesAndTheTakesNotes)
{
    struct Case
    {
        const char* what;
        std::vector<SongNote> notes;
        std::optional<TrackChanges> ghosts;
        const char* rows;
        const char* table;
    };
    TrackChanges layer; // a take layer: every note comes through the record
    layer.added = notesAt ({ 50, 38, 50 });
    TrackChanges edit;
    edit.added = notesAt ({ 72 });
    edit.removed = notesAt ({ 48 });
    TrackChanges outside;
    outside.added = notesAt ({ 128, 200 });
    const Case cases[] = {
        { "an empty track", {}, std::nullopt, "60", "60:0" },
        { "an empty record", {}, TrackChanges {}, "60", "60:0" },
        { "one row per pitch, highest first", notesAt ({ 64, 60, 64, 67 }), std::nullopt, "67 64 60", "60:2 64:1 67:0" },
        { "added and removed take notes", notesAt ({ 60 }), edit, "72 60 48", "48:2 60:1 72:0" },
        { "a layer's notes", {}, layer, "50 38", "38:1 50:0" },
        { "the lowest and highest pitches", notesAt ({ 0, 127 }), std::nullopt, "127 0", "0:1 127:0" },
        { "pitches outside 0..127 have rows but no entry", notesAt ({ -3, 60 }), outside, "200 128 60 -3", "60:2" },
    };
    for (const auto& c : cases)
    {
        const auto rows = roll::rowsForNotes (c.notes, c.ghosts ? &*c.ghosts : nullptr);
        EXPECT_EQ (rowsText (rows), c.rows) << c.what;
        EXPECT_EQ (tableText (roll::pitchRowTable (rows)), c.table) << c.what;
    }
    // Two rows of one pitch: the later row wins.
    EXPECT_EQ (tableText (roll::pitchRowTable ({ 60, 62, 60 })), "60:2 62:1");
    EXPECT_EQ (tableText (roll::pitchRowTable ({})), "");
}

TEST (RollRows, HeldTakeNotesByKey)
{
    TrackChanges record;
    record.added = { rowNote (0, 60), rowNote (1, 62), rowNote (2, 64) };
    const std::map<juce::String, std::set<juce::String>> held {
        { "Bass", { noteKey (record.added[2]), noteKey (record.added[0]), noteKey (rowNote (9, 70)) } },
        { "Keys", { noteKey (record.added[1]) } },
    };
    EXPECT_EQ (roll::heldAddedNotes (&record, "Bass", held), (std::set<size_t> { 0, 2 }));
    EXPECT_EQ (roll::heldAddedNotes (&record, "Keys", held), (std::set<size_t> { 1 }));
    EXPECT_TRUE (roll::heldAddedNotes (&record, "Lead", held).empty());
    EXPECT_TRUE (roll::heldAddedNotes (&record, "", held).empty());
    EXPECT_TRUE (roll::heldAddedNotes (nullptr, "Bass", held).empty());

    // A proposal that adds one key twice: both are held back.
    TrackChanges twice;
    twice.added = { rowNote (3, 60), rowNote (3, 60), rowNote (4, 61) };
    EXPECT_EQ (roll::heldAddedNotes (&twice, "Bass", { { "Bass", { noteKey (twice.added[0]) } } }), (std::set<size_t> { 0, 1 }));

    // Keys read only as noteKey writes them; a note before beat 0 has a negative key.
    auto early = rowNote (0, 65);
    early.start = -0.5;
    twice.added.push_back (early);
    EXPECT_EQ (roll::heldAddedNotes (&twice, "Bass", { { "Bass", { noteKey (early) } } }), (std::set<size_t> { 3 }));
    const auto key = noteKey (twice.added[2]);
    for (const juce::String& bad : { "0" + key, "+" + key, key + ":1", key.upToLastOccurrenceOf (":", false, false), key + " ",
                                    key.replace (":", ";"), juce::String ("-0:61:250:80"), juce::String ("a:b:c:d"), juce::String(),
                                    juce::String ("99999999999999999999:61:250:80"), juce::String ("1:99999999999:2:3") })
        EXPECT_TRUE (roll::heldAddedNotes (&twice, "Bass", { { "Bass", { bad } } }).empty()) << bad;
}

namespace
{
struct RollPicture : test::EditingFixture
{
    PianoRollEditor roll;
    Song song;
    TrackChanges record;

    RollPicture()
    {
        song.lengthBars = 2; // 8 beats
        SongTrack t;
        t.name = "Bass";
        t.notes = { rowNote (0, 40), rowNote (2, 43), rowNote (4, 45) };
        song.tracks.push_back (t);
        // The take moves the note at beat 4 and adds two more.
        record.removed = { rowNote (4, 45) };
        record.added = { rowNote (4, 47), rowNote (6, 50), rowNote (7, 43) };
        roll.setSize (452, 240);
        roll.proposal = [this] { return &record; };
        roll.bindTrack (&song, 0, true);
    }

    // The colour in the middle of the held-note mark's place on a row.
    juce::Colour markPixel (const juce::Image& image, int pitch) const
    {
        const int row = roll.rowOfPitch[(size_t) pitch];
        const int y = (int) ((float) row * roll.rowHeight() - (float) roll.scrollY + roll.rowHeight() * 0.5f);
        return image.getPixelAt (roll.keyStripWidth() - 3, y);
    }
};
} // namespace

TEST_F (RollPicture, HeldTakeNotesAreMarkedOnTheirRows)
{
    EXPECT_EQ (roll.rows.size(), 128u); // the piano layout: every pitch
    EXPECT_EQ (roll.boundTrackName(), "Bass");

    auto before = test::shoot (roll, "roll_rows.png"); // the first paint fits the rows to the notes
    for (const int pitch : { 50, 47, 45, 43, 40 })
        EXPECT_NE (markPixel (before, pitch), theme::pink) << pitch;

    // Holding back the note at 50 and the one at 43 marks those two rows.
    EXPECT_TRUE (roll.setHeldBack ({ 1, 2 }));
    EXPECT_FALSE (roll.setHeldBack ({ 1, 2 })); // the same set: nothing to repaint
    auto held = test::shoot (roll, "roll_held_notes.png");
    for (const int pitch : { 50, 43 })
        EXPECT_EQ (markPixel (held, pitch), theme::pink) << pitch;
    for (const int pitch : { 47, 45, 40 })
        EXPECT_NE (markPixel (held, pitch), theme::pink) << pitch;

    // A held index past the record's notes marks nothing.
    roll.setHeldBack ({ 9 });
    auto none = test::shoot (roll, "roll_held_none.png");
    for (const int pitch : { 50, 47, 45, 43, 40 })
        EXPECT_NE (markPixel (none, pitch), theme::pink) << pitch;

    // An index past the tracks: no rows, nothing drawn but the ground.
    roll.bindTrack (&song, 5, true);
    EXPECT_TRUE (roll.rows.empty());
    EXPECT_EQ (tableText (roll.rowOfPitch), "");
    EXPECT_EQ (roll.boundTrackName(), "");
}
