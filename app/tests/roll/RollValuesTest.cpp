// Typed values for the selected notes: one table of texts per chip and what
// each does (or, for text that does not read, that nothing is called), and
// the value editor itself opened by a double click on a chip.
#include "roll/RollTestSupport.h"

using namespace mivodaw;
using namespace mivodaw::test;

// Three parts: the table, run on a fresh song and roll per row so no edit carries over; a round
// trip of the editor's own length text; and a block move of two selected notes.
TEST (RollValues, TypedTextsPerChip)
{
    struct Row
    {
        // 0 is pitch, 1 velocity, 2 position and 3 length; 7 stands for a chip outside these four.
        int chip;
        juce::String text;
        // Sets the song's end at four beats a bar, which limits starts and lengths: "12" in 2 bars
        // lands at 7.95, just inside beat 8, and "4" typed for a note at beat 15 of 16 leaves a
        // length of 1.
        double bars;
        double start, len; // the selected note
        // Whether onNotesChanged is expected to fire, once.
        bool changes;
        double want; // pitch, velocity, the earliest start or the length
    };
    const juce::String huge = juce::String::repeatedString ("1", 1 << 20);
    // Positions count bars and beats from 1, so "3.2" is 2 * 4 + 1 = beat 9, and a third part adds
    // sixteenths: "3.2.3" is 9 + 2 * 0.25 = 9.5. A bare "12" is a beat counted from 0. Length
    // fractions are of a whole note, so "3/8" is 1.5 beats. Velocity is typed out of 127 and
    // raised to at least 0.05: 5 / 127 is about 0.039, hence 0.05.
    const Row rows[] = {
        { 0, "C#4", 4, 1, 1, true, 61 },      { 0, "200", 4, 1, 1, true, 127 },     { 0, "H2", 4, 1, 1, false, 0 },
        { 0, "", 4, 1, 1, false, 0 },         { 1, "100", 4, 1, 1, true, 100 / 127.0 }, { 1, "5", 4, 1, 1, true, 0.05 },
        { 1, "0", 4, 1, 1, true, 0.05 },      { 1, "loud", 4, 1, 1, false, 0 },     { 1, "", 4, 1, 1, false, 0 },
        { 1, "-3", 4, 1, 1, false, 0 },       { 2, "3.2", 4, 1, 1, true, 9 },       { 2, "3.2.3", 4, 1, 1, true, 9.5 },
        { 2, "2.0", 4, 1, 1, false, 0 },      { 2, "12b", 4, 1, 1, true, 12 },      { 2, "12", 4, 1, 1, true, 12 },
        { 2, "12", 2, 1, 1, true, 7.95 },     { 2, "3..2", 4, 1, 1, false, 0 },     { 2, "-3", 4, 1, 1, false, 0 },
        { 2, "1.2.3.4", 4, 1, 1, false, 0 },  { 2, "", 4, 1, 1, false, 0 },         { 3, "1/8", 4, 1, 1, true, 0.5 },
        { 3, "3/8", 4, 1, 1, true, 1.5 },     { 3, "0/4", 4, 1, 1, false, 0 },      { 3, "1/0", 4, 1, 1, false, 0 },
        { 3, "0.01", 4, 1, 1, true, 0.05 },   { 3, "4", 4, 15, 0.5, true, 1 },      { 3, "2 beat x4", 4, 1, 1, true, 8 },
        { 3, "1 beat x4", 4, 1, 1, true, 4 }, { 3, "-3", 4, 1, 1, false, 0 },       { 3, "3..2", 4, 1, 1, false, 0 },
        { 3, huge, 4, 1, 1, false, 0 },       { 0, huge, 4, 1, 1, false, 0 },       { 7, "3", 4, 1, 1, true, 0 },
    };
    for (const auto& row : rows)
    {
        auto song = rollSong (row.bars, { { rollNote (row.start, row.len, 64, 0.5), rollNote (row.start + 0.5, 0.25, 60, 0.5) } });
        // A copy, since the roll edits the bound song in place.
        const auto before = song.tracks[0].notes;
        TestRoll roll;
        roll.bind (song);
        roll.selection = { 0, 9 }; // a stale index is skipped
        roll.applyPropText (row.chip, row.text);
        const auto& note = roll.notes()[0];
        // Cut to 12 characters so that the million-digit rows don't flood a failure message.
        const auto name = juce::String (row.chip) + " " + row.text.substring (0, 12);
        EXPECT_EQ (roll.notesChanged, row.changes ? 1 : 0) << name;
        // Chip 7 takes this branch as well, so its `want` is never compared.
        if (! row.changes || row.chip > 3)
        {
            EXPECT_EQ (roll.notes(), before) << name;
            EXPECT_EQ (roll.beforeEdits, 0) << name;
            continue;
        }
        EXPECT_EQ (roll.beforeEdits, 1) << name;
        const double got = row.chip == 0 ? note.pitch : row.chip == 1 ? note.vel : row.chip == 2 ? note.start : note.len;
        EXPECT_NEAR (got, row.want, 1e-9) << name;
        EXPECT_EQ (roll.notes()[1], before[1]) << name << ": an unselected note stays";
    }
    // Return on the editor's own text of a 4- or 8-beat length changes nothing.
    for (const double len : { 4.0, 8.0 })
    {
        // 8 bars are 32 beats, so even the 8-beat note stays clear of the song's end and isn't
        // shortened.
        auto song = rollSong (8, { { rollNote (1, len, 64) } });
        TestRoll roll;
        roll.bind (song);
        roll.selection = { 0 };
        roll.applyPropText (3, roll.valueEditorText (3));
        EXPECT_EQ (roll.notes()[0].len, len) << roll.valueEditorText (3);
    }
    // A position moves the selection as one block, never below beat 0.
    auto song = rollSong (4, { { rollNote (4, 1, 60), rollNote (6, 1, 62) } });
    TestRoll roll;
    roll.bind (song);
    roll.selection = { 0, 1 };
    // The earliest selected start, 4, goes to 0 and the other note shifts by the same -4, from 6
    // to 2, keeping the gap.
    roll.applyPropText (2, "0");
    EXPECT_EQ (roll.notes()[0].start, 0.0);
    EXPECT_EQ (roll.notes()[1].start, 2.0);
}

TEST (RollValues, ADoubleClickOnAChipOpensTheEditorAndReturnApplies)
{
    PianoRollEditor component;
    component.setSize (900, 400);
    auto song = rollSong (16, { { rollNote (1, 1, 64) } });
    component.bindTrack (&song, 0, false);
    int before = 0, changed = 0;
    component.onBeforeEdit = [&before]
    {
        // True lets the edit go ahead; false would refuse it.
        ++before;
        return true;
    };
    component.onNotesChanged = [&changed] { ++changed; };
    component.selection = { 0 };
    juce::Image image (juce::Image::ARGB, 900, 400, true);
    {
        juce::Graphics g (image);
        // The chip's rectangle is read after this paint, so the click below lands where the chip
        // was drawn.
        component.paintEntireComponent (g, false);
    }
    const auto chip = component.infoChips[0];
    ASSERT_FALSE (chip.isEmpty());
    component.doubleClick ({ chip.getCentre().toInt() });
    ASSERT_NE (component.propEditor, nullptr);
    EXPECT_TRUE (component.propEditor->isVisible());
    // Pitch 64 in the naming that makes C#4 61.
    EXPECT_EQ (component.propEditor->getText(), "E4");
    EXPECT_EQ (component.propEditorChip, 0);
    EXPECT_EQ (component.propEditor->getBounds(), chip.toNearestInt().expanded (6, 2));
    component.propEditor->setText ("C#4");
    // Called directly, so the test needs no keyboard focus or key event.
    component.propReturnAction();
    EXPECT_EQ (song.tracks[0].notes[0].pitch, 61);
    EXPECT_EQ (before, 1);
    EXPECT_EQ (changed, 1);
    EXPECT_FALSE (component.propEditor->isVisible());
    EXPECT_EQ (component.propEditorChip, -1);
    // Escape closes it without applying.
    component.doubleClick ({ chip.getCentre().toInt() });
    // A0 would be pitch 21, so a pitch still at 61 shows the text was dropped.
    component.propEditor->setText ("A0");
    component.propEscapeAction();
    EXPECT_EQ (song.tracks[0].notes[0].pitch, 61);
    EXPECT_FALSE (component.propEditor->isVisible());
}
