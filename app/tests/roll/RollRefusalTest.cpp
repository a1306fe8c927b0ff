// An edit the roll's owner refuses at its start (a take on the stand) changes
// nothing, for every door of the roll: each mouse gesture (asked once, at its
// first change, and nothing moves while the drag goes on), the drum grid's
// cells and velocity drags, the keys, the note operations and typed values.
#include "RollTestSupport.h"
#include "song/SongFile.h"

using namespace mivodaw;
using test::rightButton;
using test::rollNote;
using test::rollSong;
using test::TestRoll;

namespace
{
struct RefusalCase
{
    const char* door;
    bool drum = false;
    std::function<void (TestRoll&)> act;
};

// A press, drag steps and the release; while the owner refuses, the notes
// are checked against `song` after every step.
void gesture (TestRoll& roll, const Song& song, juce::Point<int> from, std::initializer_list<juce::Point<int>> path, roll::Pointer mods = {})
{
    mods.at = from;
    roll.press (mods);
    if (roll.refuseEdits)
    {
        EXPECT_EQ (songToText (*roll.song), songToText (song)) << "at the press";
    }
    for (const auto& p : path)
    {
        mods.at = p;
        roll.drag (mods);
        if (roll.refuseEdits)
        {
            EXPECT_EQ (songToText (*roll.song), songToText (song)) << "while dragging";
        }
    }
    roll.release();
}

// The roll over a song in its piano layout (20 px a beat, C5 at the top) or
// its drum grid.
void bindRoll (TestRoll& roll, Song& song, bool drum)
{
    if (drum)
    {
        roll.drumMode = true;
        roll.bind (song, 0, false, 692, 364);
        return;
    }
    roll.bind (song, 0, false, 704, 400);
    roll.zoom = 20;
    roll.scrollY = roll.rowOfPitch[72] * 14.0;
}
} // namespace

TEST (RollRefusal, ARefusedEditChangesNothingThroughAnyDoor)
{
    const Song piano = rollSong (16, { { rollNote (2, 1, 60), rollNote (6, 2, 64), rollNote (10.1, 0.5, 67) } }, "C"); // the last note off the grid
    Song kit;
    kit.lengthBars = 4;
    SongTrack kick;
    kick.name = "Kick";
    kick.sourceRef = "kick_808";
    kick.notes = { rollNote (0, 0.22, 36, 0.5), rollNote (2, 0.22, 36, 0.9) };
    kit.tracks = { kick };
    const auto cell = [] (TestRoll& r, double beat, int lane)
    {
        const auto g = r.stepGridArea();
        return juce::Point<int> { r.xOf (beat) + 2, g.getY() + (int) ((lane + 0.5) * g.getHeight() / (double) r.rows.size()) };
    };

    const std::vector<RefusalCase> cases {
        { "move a note", false, [&] (TestRoll& r) { gesture (r, piano, r.at (2.2, 60), { { r.xOf (4.1), r.yOf (60) }, { r.xOf (5.1), r.yOf (62) } }); } },
        { "resize its end", false, [&] (TestRoll& r) { gesture (r, piano, r.at (2.8, 60), { { r.xOf (3.3), r.yOf (60) } }); } },
        { "resize its start", false, [&] (TestRoll& r) { gesture (r, piano, r.at (6.05, 64), { r.at (7.0, 64) }); } },
        { "a new note", false, [&] (TestRoll& r) { gesture (r, piano, r.at (14.0, 62), { r.at (15.0, 62) }); } },
        { "brush new notes", false, [&] (TestRoll& r)
          {
              r.keysDown.insert ('B');
              gesture (r, piano, r.at (14.0, 62), { r.at (15.0, 62), r.at (16.0, 62) });
          } },
        { "erase a note", false, [&] (TestRoll& r) { gesture (r, piano, r.at (2.5, 60), { r.at (6.5, 64) }, rightButton()); } },
        { "erase by dragging", false, [&] (TestRoll& r) { gesture (r, piano, r.at (4.0, 62), { r.at (2.5, 60), r.at (6.5, 64) }, rightButton()); } },
        { "the velocity lane", false, [&] (TestRoll& r) { gesture (r, piano, { r.xOf (2.0) + 1, r.viewHeight - 20 }, { { r.xOf (2.0) + 1, r.viewHeight - 40 } }); } },
        { "a chip scrub", false, [&] (TestRoll& r)
          {
              r.selection = { 0 };
              r.infoChips[1] = { 300, 6, 50, 15 };
              gesture (r, piano, { 310, 10 }, { { 400, 10 }, { 500, 10 } });
          } },
        { "the knife", false, [&] (TestRoll& r)
          {
              r.keysDown.insert ('K');
              gesture (r, piano, r.at (2.5, 60), {});
          } },
        { "a drum hit", true, [&] (TestRoll& r) { gesture (r, kit, cell (r, 1.5, 0), { { cell (r, 1.5, 0).x, cell (r, 1.5, 0).y - 30 } }); } },
        { "a drum velocity drag", true, [&] (TestRoll& r) { gesture (r, kit, cell (r, 0.0, 0), { { cell (r, 0.0, 0).x, cell (r, 0.0, 0).y - 30 } }); } },
        { "a drum cell cleared", true, [&] (TestRoll& r) { gesture (r, kit, cell (r, 0.0, 0), {}, rightButton()); } },
        { "transpose", false, [] (TestRoll& r) { r.selection = { 0 }; r.transposeNotes (1); } },
        { "nudge", false, [] (TestRoll& r) { r.selection = { 0 }; r.nudgeNotes (true, false); } },
        { "delete", false, [] (TestRoll& r) { r.selection = { 0 }; r.deleteSelectedNotes(); } },
        { "duplicate", false, [] (TestRoll& r) { r.selection = { 0 }; r.duplicateNotes(); } },
        { "paste", false, [] (TestRoll& r)
          {
              r.ownClipboard = { rollNote (0, 1, 72) };
              EXPECT_TRUE (r.pasteNotes()) << "the roll's key, refused";
          } },
        { "the velocity wheel", false, [] (TestRoll& r) { r.selection = { 0 }; r.velWheelNotch (1, false, r.at (2.5, 60)); } },
        { "quantize", false, [] (TestRoll& r) { r.quantizeNotes (1.0); } },
        { "legato", false, [] (TestRoll& r) { r.legato(); } },
        { "a typed pitch", false, [] (TestRoll& r) { r.selection = { 0 }; r.applyPropText (0, "C#4"); } },
        { "a typed length", false, [] (TestRoll& r) { r.selection = { 0 }; r.applyPropText (3, "2"); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.door);
        const auto& original = c.drum ? kit : piano;
        Song song = original;
        TestRoll roll;
        bindRoll (roll, song, c.drum);
        roll.refuseEdits = true;
        c.act (roll);
        EXPECT_EQ (songToText (song), songToText (original));
        EXPECT_EQ (roll.beforeEdits, 1) << "asked once, at the start";
        EXPECT_EQ (roll.notesChanged, 0) << "nothing reported changed";

        // The same door with the owner agreeing changes the notes.
        Song agreedSong = original;
        TestRoll agreed;
        bindRoll (agreed, agreedSong, c.drum);
        c.act (agreed);
        EXPECT_GE (agreed.beforeEdits, 1);
        EXPECT_NE (songToText (agreedSong), songToText (original)) << "the door edits when it may";
    }
}
