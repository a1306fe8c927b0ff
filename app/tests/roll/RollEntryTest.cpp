// How notes enter the roll: a click in a grid cell (floor, not round), the
// brush, the pitch lock (scale and chord), the chord stamps, the velocity
// lanes, and the drum layout's step grid with its kit of tracks.
#include "RollTestSupport.h"
#include "song/ChordSymbols.h"

using namespace mivodaw;
using test::leftButton;
using test::rightButton;
using test::rollNote;
using test::rollSong;
using test::TestRoll;

namespace
{
SongChord chord (double bar, const char* symbol)
{
    SongChord c;
    c.bar = bar;
    c.chord = symbol;
    parseChordSymbol (c.chord, c.root, c.pitchMask);
    return c;
}

// A 4-bar song (16 beats) in C major; 40 px per beat, C5 at the top.
struct EntryRig
{
    Song song = rollSong (4, { { rollNote (12, 1, 48) } }, "C");
    TestRoll roll;

    EntryRig()
    {
        roll.bind (song, 0, false, 704, 400);
        roll.scrollY = roll.rowOfPitch[72] * 14.0;
    }
    // Exactly at a beat (no pixel added), in a pitch's row.
    juce::Point<int> cell (double beat, int pitch) const { return { roll.xOf (beat), roll.yOf (pitch) }; }
};
} // namespace

TEST (RollEntry, AClickPlacesANoteInTheCellUnderTheMouse)
{
    struct Case
    {
        const char* what;
        double grid, beat;
        int pitch;
        double start, len;
    };
    const Case cases[] = {
        { "floor, not round", 0.5, 2.9, 60, 2.5, 0.5 },
        { "near the end, a 1-beat grid", 1, 15.7, 60, 15, 1 },
        { "no grid counts as sixteenths", 0, 15.9, 60, 15.75, 0.25 },
        { "a bar grid", 4, 9.5, 64, 8, 4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EntryRig rig;
        auto& roll = rig.roll;
        roll.grid = c.grid;
        roll.click (rig.cell (c.beat, c.pitch));
        ASSERT_EQ (roll.notes().size(), 2u);
        const auto& n = roll.notes().back();
        EXPECT_DOUBLE_EQ (n.start, c.start);
        EXPECT_DOUBLE_EQ (n.len, c.len);
        EXPECT_EQ (n.pitch, c.pitch);
        EXPECT_DOUBLE_EQ (n.vel, 0.8);
        EXPECT_EQ (roll.selection, std::set<std::size_t> { 1 });
        EXPECT_EQ (roll.beforeEdits, 1);
        EXPECT_EQ (roll.notesChanged, 1) << "reported at the press; the release had nothing more";
        EXPECT_EQ (roll.previews.front(), (std::pair<int, int> { c.pitch, 102 }));
    }

    // A click then a drag: the new note follows the mouse, one undo step.
    EntryRig rig;
    auto& roll = rig.roll;
    roll.dragFrom (rig.cell (2.1, 60), { rig.cell (5.2, 62) });
    ASSERT_EQ (roll.notes().size(), 2u);
    EXPECT_DOUBLE_EQ (roll.notes()[1].start, 5.0);
    EXPECT_EQ (roll.notes()[1].pitch, 62);
    EXPECT_EQ (roll.beforeEdits, 1);
    EXPECT_EQ (roll.notesChanged, 2);
}

TEST (RollEntry, ThePitchLock)
{
    struct Case
    {
        const char* what;
        const char* key;
        bool scaleLock, chordLock;
        std::vector<SongChord> chords;
        int row, placed;
    };
    const Case cases[] = {
        { "no lock", "C", false, false, {}, 61, 61 },
        { "the scale lock: C# to C, the lower of two", "C", true, false, {}, 61, 60 },
        { "the scale lock without a known key", "maj", true, false, {}, 61, 61 },
        { "the chord lock: B4 under Am to C5", "C", false, true, { chord (1, "Am") }, 71, 72 },
        { "the chord lock, a chord tone stays", "C", false, true, { chord (1, "Am") }, 69, 69 },
        { "the chord lock before any chord: the scale", "C", false, true, { chord (3, "Am") }, 61, 60 },
        { "the chord lock, the later chord in force", "C", false, true, { chord (1, "Am"), chord (1.5, "F#") }, 71, 70 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EntryRig rig;
        rig.song.key = c.key;
        rig.song.chords = c.chords;
        auto& roll = rig.roll;
        roll.bindTrack (&rig.song, 0, false);
        roll.scrollY = roll.rowOfPitch[72] * 14.0;
        roll.scaleLock = c.scaleLock;
        roll.chordLock = c.chordLock;
        roll.click (rig.cell (2.1, c.row));
        EXPECT_EQ (roll.notes().back().pitch, c.placed);
    }
    // Candidates outside 0..127 are never taken.
    EntryRig rig;
    rig.song.key = "C#";
    rig.roll.bindTrack (&rig.song, 0, false);
    rig.roll.scaleLock = true;
    EXPECT_EQ (rig.roll.lockPitch (127, 0), 126) << "G9 is not in C# major; F#9 is";
    EXPECT_EQ (rig.roll.lockPitch (0, 0), 0) << "C is B# in C# major";
}

TEST (RollEntry, ChordStamps)
{
    struct Case
    {
        const char* what;
        int stamp;
        std::vector<SongChord> chords;
        int at;
        std::vector<int> pitches;
    };
    const Case cases[] = {
        { "maj", 1, {}, 60, { 60, 64, 67 } },
        { "m7", 4, {}, 57, { 57, 60, 64, 67 } },
        { "add9", 8, {}, 60, { 60, 64, 67, 74 } },
        { "the spine: F voiced below 72", 9, { chord (1, "F") }, 72, { 72, 69, 65 } },
        { "the spine: the chord tones only down to the bass", 9, { chord (1, "Am7") }, 76, { 76, 72, 69 } },
        { "the spine: three tones, then the root", 9, { chord (1, "Am7") }, 80, { 80, 79, 76, 72, 69 } },
        { "the spine without a chord: the note alone", 9, {}, 60, { 60 } },
        { "no stamp", 0, {}, 60, { 60 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto song = rollSong (4, { {} }, "C");
        song.chords = c.chords;
        TestRoll roll;
        roll.bind (song, 0, false, 704, 400);
        roll.scrollY = roll.rowOfPitch[c.at + 12] * 14.0;
        roll.stampMode = c.stamp;
        roll.click ({ roll.xOf (2.1), roll.yOf (c.at) });
        std::vector<int> got;
        for (const auto& n : roll.notes())
        {
            got.push_back (n.pitch);
            EXPECT_DOUBLE_EQ (n.start, 2.0);
            EXPECT_DOUBLE_EQ (n.len, 0.25);
        }
        std::sort (got.begin(), got.end());
        auto want = c.pitches;
        std::sort (want.begin(), want.end());
        EXPECT_EQ (got, want);
        EXPECT_EQ (roll.selection.size(), want.size()) << "the stamped notes are selected";
        EXPECT_EQ (roll.previews.size(), 1u) << "only the clicked note sounds";
        // Stamping the same cell again adds only what is not there yet: nothing.
        roll.stampChord (c.at, 2.0, 0.25);
        EXPECT_EQ (roll.notes().size(), want.size());
    }
}

TEST (RollEntry, TheBrushPaintsOneNotePerCell)
{
    EntryRig rig;
    auto& roll = rig.roll;
    roll.keysDown.insert ('B');
    roll.dragFrom (rig.cell (1.0, 60), { rig.cell (1.1, 60), rig.cell (1.3, 60), rig.cell (1.6, 62), rig.cell (1.6, 62), rig.cell (2.0, 64),
                                         { roll.noteArea().getRight() + 4, roll.yOf (60) }, { roll.xOf (3.0), 390 } });
    // 1.0 (C), 1.25 (C), 1.5 (D), 2.0 (E); the points off the grid paint nothing.
    ASSERT_EQ (roll.notes().size(), 5u);
    std::vector<std::pair<double, int>> painted;
    for (size_t i = 1; i < roll.notes().size(); ++i)
        painted.emplace_back (roll.notes()[i].start, roll.notes()[i].pitch);
    EXPECT_EQ (painted, (std::vector<std::pair<double, int>> { { 1.0, 60 }, { 1.25, 60 }, { 1.5, 62 }, { 2.0, 64 } }));
    EXPECT_EQ (roll.selection, (std::set<std::size_t> { 1, 2, 3, 4 }));
    EXPECT_EQ (roll.beforeEdits, 1);
    EXPECT_EQ (roll.notesChanged, 1) << "the release reports the strokes";
    EXPECT_EQ (roll.brushRow, -1);
    // A cell that already holds a note of the locked pitch is left alone.
    roll.dragFrom (rig.cell (3.0, 60), { rig.cell (1.3, 60), rig.cell (1.0, 61) });
    ASSERT_EQ (roll.notes().size(), 7u);
    EXPECT_DOUBLE_EQ (roll.notes()[5].start, 3.0);
    EXPECT_EQ (roll.notes()[6].pitch, 61);
}

TEST (RollEntry, TheVelocityLanes)
{
    // On a roll 400 px high: y 340 gives (400 - 4 - 340) / 56 = 1.0, 368 gives 0.5.
    struct Case
    {
        int y;
        double vel;
    };
    for (const auto& c : { Case { 340, 1.0 }, Case { 368, 0.5 }, Case { 395, 0.05 }, Case { 337, 1.0 }, Case { 380, 0.29 } })
    {
        SCOPED_TRACE (c.y);
        EntryRig rig;
        auto& roll = rig.roll;
        roll.notes() = { rollNote (2, 1, 60, 0.8), rollNote (2.4, 1, 62, 0.8), rollNote (6, 1, 64, 0.8) };
        roll.click ({ roll.xOf (2.1), c.y });
        EXPECT_NEAR (roll.notes()[0].vel, c.vel, 1e-9) << "the note starting nearest";
        EXPECT_DOUBLE_EQ (roll.notes()[1].vel, 0.8);
        EXPECT_EQ (roll.activeNote, 0);
        EXPECT_EQ (roll.beforeEdits, 1);
        EXPECT_EQ (roll.notesChanged, 1);
    }
    // A selected target sets every selected note; a sweep draws a curve; no
    // note within 0.6 beat: nothing at all.
    EntryRig rig;
    auto& roll = rig.roll;
    roll.notes() = { rollNote (2, 1, 60, 0.8), rollNote (3, 1, 62, 0.8), rollNote (6, 1, 64, 0.8) };
    roll.selection = { 0, 2 };
    roll.click ({ roll.xOf (2), 368 });
    EXPECT_DOUBLE_EQ (roll.notes()[2].vel, 0.5);
    EXPECT_DOUBLE_EQ (roll.notes()[1].vel, 0.8);
    roll.selection.clear();
    roll.dragFrom ({ roll.xOf (2), 340 }, { { roll.xOf (3), 368 } });
    EXPECT_DOUBLE_EQ (roll.notes()[0].vel, 1.0);
    EXPECT_DOUBLE_EQ (roll.notes()[1].vel, 0.5);
    const int edits = roll.beforeEdits, reports = roll.notesChanged;
    roll.click ({ roll.xOf (4.5), 368 });
    EXPECT_EQ (roll.beforeEdits, edits);
    EXPECT_EQ (roll.notesChanged, reports);
    // The compact lane (24 px, on a roll at least 150 px tall) spans 16 px.
    auto card = rollSong (4, { { rollNote (2, 1, 60, 0.8) } });
    TestRoll compact;
    compact.compact = true;
    compact.bind (card, 0, false, 300, 160);
    compact.click ({ compact.xOf (2), 160 - 4 - 8 });
    EXPECT_DOUBLE_EQ (compact.notes()[0].vel, 0.5);
}

namespace
{
// A kit of two drum tracks bound to the first: its lanes 42 and 36, then
// the other track's 38.
struct KitRig
{
    Song song;
    TestRoll roll;

    KitRig()
    {
        song.lengthBars = 4;
        SongTrack kick, snare;
        kick.name = "Kick";
        kick.sourceRef = "kick_808";
        kick.notes = { rollNote (0, 0.22, 36, 0.5), rollNote (2, 0.22, 36, 0.9), rollNote (1, 0.22, 42, 0.05), rollNote (3, 0.22, 42, 0.07) };
        snare.name = "Snare";
        snare.sourceRef = "snare_tight";
        snare.notes = { rollNote (1, 0.22, 38, 0.6) };
        song.tracks = { kick, snare };
        roll.drumMode = true;
        roll.bind (song, 0, false, 692, 364); // 640 px of grid, 40 px per beat
    }
    juce::Point<int> cell (double beat, int lane) const
    {
        const auto g = roll.stepGridArea();
        return { roll.xOf (beat) + 2, g.getY() + (int) ((lane + 0.5) * g.getHeight() / (double) roll.rows.size()) };
    }
};
} // namespace

TEST (RollEntry, TheStepGrid)
{
    KitRig rig;
    auto& roll = rig.roll;
    ASSERT_EQ (roll.rows, (std::vector<int> { 42, 36, 38 }));
    ASSERT_EQ (roll.kitTracks, (std::vector<int> { 0, 0, 1 }));
    EXPECT_EQ (roll.stepGridArea(), juce::Rectangle<int> (52, 0, 640, 300)) << "three lanes of 100 px";

    // A hit on an empty cell: 0.22 beat long, the lane's mean velocity (0.06
    // is raised to 0.1), the notes sorted by start.
    roll.click (rig.cell (1.5, 0));
    auto& kick = rig.song.tracks[0].notes;
    ASSERT_EQ (kick.size(), 5u);
    const auto added = std::find_if (kick.begin(), kick.end(), [] (const SongNote& n) { return n.start == 1.5; });
    ASSERT_NE (added, kick.end());
    EXPECT_DOUBLE_EQ (added->len, 0.22);
    EXPECT_EQ (added->pitch, 42);
    EXPECT_DOUBLE_EQ (added->vel, 0.1);
    EXPECT_TRUE (std::is_sorted (kick.begin(), kick.end(), [] (const SongNote& a, const SongNote& b) { return a.start < b.start; }));
    EXPECT_EQ (roll.beforeEdits, 1);
    EXPECT_EQ (roll.notesChanged, 2) << "the hit, then the release of its velocity drag";
    // The next sixteenth: a second hit that does not overlap the first.
    roll.click (rig.cell (1.75, 0));
    EXPECT_EQ (kick.size(), 6u);
    EXPECT_LT (1.5 + 0.22, 1.75);

    // The other track's lane: the hit goes there and the kit hears of it.
    const auto boundBefore = kick;
    roll.click (rig.cell (2.25, 2));
    ASSERT_EQ (rig.song.tracks[1].notes.size(), 2u);
    EXPECT_EQ (rig.song.tracks[1].notes[1].start, 2.25);
    EXPECT_DOUBLE_EQ (rig.song.tracks[1].notes[1].vel, 0.6);
    EXPECT_EQ (kick, boundBefore);
    EXPECT_EQ (roll.kitChanges, (std::vector<int> { 1, 1 }));

    // A right-click takes a hit away; on an empty cell it does nothing.
    const int edits = roll.beforeEdits;
    roll.click (rig.cell (2.25, 2), rightButton());
    EXPECT_EQ (rig.song.tracks[1].notes.size(), 1u);
    roll.click (rig.cell (3.5, 2), rightButton());
    EXPECT_EQ (roll.beforeEdits, edits + 1);

    // Dragging a hit: 100 px up from 0.5 is 1.0, 100 px down is 0.05.
    for (const auto& [dy, vel] : std::initializer_list<std::pair<int, double>> { { -100, 1.0 }, { 100, 0.05 }, { -20, 0.62 } })
    {
        const auto c = rig.cell (0, 1);
        kick[0].vel = 0.5;
        roll.dragFrom (c, { { c.x, c.y + dy } });
        EXPECT_NEAR (kick[0].vel, vel, 1e-9) << dy;
        EXPECT_EQ (kick[0].start, 0.0);
    }
    // The velocity lane: the bound track's note starting nearest, within 24 px.
    kick[0].vel = 0.5;
    roll.dragFrom ({ roll.xOf (0) + 10, 364 - 20 }, { { roll.xOf (0) + 10, 364 - 70 } });
    EXPECT_NEAR (kick[0].vel, 0.8, 1e-9);
    const int before = roll.beforeEdits;
    roll.click ({ roll.xOf (3.6), 364 - 20 });
    EXPECT_EQ (roll.beforeEdits, before) << "no start within 24 px";

    // A row past the last is the last row; read-only or before the song: nothing.
    EXPECT_EQ (roll.addNoteAtCell (99, 0.0), 0);
    EXPECT_EQ (rig.song.tracks[1].notes[0].pitch, 38);
    EXPECT_EQ (rig.song.tracks[1].notes[0].start, 0.0);
    roll.readOnly = true;
    EXPECT_EQ (roll.addNoteAtCell (0, 0.5), -1);
    EXPECT_EQ (roll.removeNoteAtCell (0, 0.0), -1);
    EXPECT_EQ (roll.addNoteAtCell (0, -1.0), -1);
}
