// The roll's mouse editing in its piano layouts, through plain pointer
// states: what a press decides, erasing, the edge zones, moving and resizing
// (snapped, by rows), the knife, the marquee, the chips' scrub, the overview
// strip, the key strip, the double-click, and the reports each gesture makes.
#include "RollTestSupport.h"

using namespace mivodaw;
using roll::PressKind;
using test::leftButton;
using test::rightButton;
using test::rollNote;
using test::rollSong;
using test::TestRoll;

namespace
{
// A 16-bar song (64 beats), one track; 20 px per beat on a 640 px grid.
struct MouseRig
{
    Song song = rollSong (16, { { rollNote (2, 1, 60), rollNote (6, 2, 64), rollNote (10, 0.5, 67) } }, "C");
    TestRoll roll;

    MouseRig()
    {
        roll.bind (song, 0, false, 704, 400);
        roll.zoom = 20;
        roll.scrollY = roll.rowOfPitch[72] * 14.0; // C5 at the top: C4 at 12 rows down
    }
};
} // namespace

TEST (RollMouse, WhatAPressDecides)
{
    struct Case
    {
        const char* what;
        std::function<void (TestRoll&)> setUp;
        juce::Point<int> at;
        roll::Pointer mods;
        PressKind kind;
        int index = -1, mode = 0;
    };
    MouseRig rig;
    const auto noteMiddle = rig.roll.at (2.5, 60);
    const auto rightEdge = rig.roll.at (2.8, 60);
    const auto leftEdge = rig.roll.at (6.02, 64); // a 19 px note has no left zone; a 39 px one has
    const auto empty = rig.roll.at (4.1, 62);
    const std::vector<Case> cases {
        { "the overview strip", {}, { 700, 50 }, leftButton(), PressKind::overview },
        { "the key strip", {}, { 20, 50 }, leftButton(), PressKind::keyFly },
        { "a note's body", {}, noteMiddle, leftButton(), PressKind::grabNote, 0, 1 },
        { "its right edge", {}, rightEdge, leftButton(), PressKind::grabNote, 0, 2 },
        { "its left edge", {}, leftEdge, leftButton(), PressKind::grabNote, 1, 3 },
        { "shift on a note", {}, noteMiddle, leftButton (true), PressKind::toggleNote, 0 },
        { "K held on a note", [] (TestRoll& r) { r.keysDown.insert ('K'); }, noteMiddle, leftButton(), PressKind::knife, 0 },
        { "K held, right button: still an erase", [] (TestRoll& r) { r.keysDown.insert ('K'); }, noteMiddle, rightButton(), PressKind::eraseNote, 0 },
        { "right-click on a note", {}, noteMiddle, rightButton(), PressKind::eraseNote, 0 },
        { "ctrl + right-click on a note", {}, noteMiddle, rightButton (true), PressKind::opsMenu, 0 },
        { "ctrl on empty grid", {}, empty, leftButton (false, true), PressKind::marquee },
        { "ctrl + right on empty grid", {}, empty, rightButton (true), PressKind::marquee },
        { "right on empty grid", {}, empty, rightButton(), PressKind::eraseDrag },
        { "left on empty grid", {}, empty, leftButton(), PressKind::newNote },
        { "the velocity lane", {}, { 300, 380 }, leftButton(), PressKind::velocityLane },
        { "the velocity lane, right button", {}, { 300, 380 }, rightButton(), PressKind::velocityLane },
        { "a chip", [] (TestRoll& r) { r.chaseChip = { 100, 6, 40, 15 }; }, { 110, 10 }, leftButton(), PressKind::chaseChip },
        { "a chip, right button", [] (TestRoll& r) { r.chaseChip = { 100, 6, 40, 15 }; }, { 110, 10 }, rightButton(), PressKind::eraseDrag },
        { "a selection chip", [] (TestRoll& r) { r.infoChips[2] = { 100, 6, 40, 15 }; }, { 110, 10 }, leftButton(), PressKind::selectionChip, 2 },
        { "the key chip without a scale", [] (TestRoll& r) { r.keyChip = { 100, 6, 40, 15 }; r.scaleKnown = false; }, { 110, 10 }, leftButton(),
          PressKind::newNote },
        { "read-only: a left click", [] (TestRoll& r) { r.readOnly = true; }, noteMiddle, leftButton(), PressKind::nothing },
        { "read-only: the key strip sounds nothing", [] (TestRoll& r) { r.readOnly = true; }, { 20, 50 }, leftButton(), PressKind::nothing },
        { "read-only: the overview still scrolls", [] (TestRoll& r) { r.readOnly = true; }, { 700, 50 }, leftButton(), PressKind::overview },
        { "unbound", [] (TestRoll& r) { r.song = nullptr; }, noteMiddle, leftButton(), PressKind::nothing },
        { "the drum layout", [] (TestRoll& r) { r.drumMode = true; }, noteMiddle, leftButton(), PressKind::stepGrid },
        { "the drum layout, read-only", [] (TestRoll& r) { r.drumMode = true; r.readOnly = true; }, noteMiddle, leftButton(), PressKind::nothing },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MouseRig r;
        if (c.setUp)
            c.setUp (r.roll);
        auto p = c.mods;
        p.at = c.at;
        const auto d = r.roll.decidePress (p);
        EXPECT_EQ ((int) d.kind, (int) c.kind);
        EXPECT_EQ (d.index, c.index);
        EXPECT_EQ (d.mode, c.mode);
        EXPECT_EQ (r.song.tracks[0].notes.size(), 3u) << "deciding changes nothing";
    }
}

TEST (RollMouse, ErasingWithTheRightButton)
{
    // A drag across two notes: both go, one undo step, one report at the release.
    MouseRig rig;
    auto& roll = rig.roll;
    roll.notes().push_back (rollNote (4, 1, 60));
    roll.selection = { 1 };
    roll.dragFrom (roll.at (2.5, 60), { roll.at (3.5, 60), roll.at (4.5, 60), roll.at (5.5, 60) }, rightButton());
    EXPECT_EQ (roll.notes().size(), 2u);
    EXPECT_EQ (roll.beforeEdits, 1);
    EXPECT_EQ (roll.notesChanged, 1);
    EXPECT_TRUE (roll.selection.empty());
    EXPECT_EQ (roll.activeNote, -1);

    // A drag that starts on empty grid and crosses no note: nothing at all.
    roll.dragFrom (roll.at (20, 60), { roll.at (21, 60), roll.at (22, 61) }, rightButton());
    EXPECT_EQ (roll.beforeEdits, 1);
    EXPECT_EQ (roll.notesChanged, 1);
    EXPECT_EQ (roll.notes().size(), 2u);

    // ctrl + right-click: the note-operation menu, nothing erased.
    roll.click (roll.at (6.5, 64), rightButton (true));
    EXPECT_EQ (roll.menus, std::vector<int> { 0 });
    EXPECT_EQ (roll.notes().size(), 2u);
    EXPECT_EQ (roll.beforeEdits, 1);
}

TEST (RollMouse, EdgeZonesByTheNotesWidth)
{
    // At 20 px per beat: notes 10, 18 and 40 px wide (length x 20 - 1).
    struct Case
    {
        double len;
        double leftZone, rightZone; // px
    };
    const Case cases[] = { { 0.55, 0, 0 }, { 0.95, 0, 6.3 }, { 2.05, 9, 12 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.len);
        auto song = rollSong (16, { { rollNote (2, c.len, 60) } });
        TestRoll roll;
        roll.bind (song, 0, false, 704, 400);
        roll.zoom = 20;
        const float x0 = roll.beatToX (2.0), w = (float) (20 * c.len - 1);
        const int y = roll.yOf (60);
        double right = 0, left = 0;
        for (float dx = 0.5f; dx < w; dx += 0.5f)
        {
            bool r = false, l = false;
            ASSERT_EQ (roll.noteAt ({ (int) std::floor (x0 + dx), y }, r, &l), 0) << dx;
            right += r ? 0.5 : 0.0;
            left += l ? 0.5 : 0.0;
        }
        EXPECT_NEAR (right, c.rightZone, 1.01);
        EXPECT_NEAR (left, c.leftZone, 1.01);
        EXPECT_EQ (roll.overEdgeZone ({ (int) (x0 + w - 1), y }), c.rightZone > 0);
    }
}

TEST (RollMouse, MovingAndResizing)
{
    // Grabbed anywhere, the note's middle follows the mouse on the grid:
    // a 1-beat note at 2.0, the mouse at 4.1 gives 3.5 (4.1 - 0.5 rounded).
    {
        MouseRig rig;
        auto& roll = rig.roll;
        roll.dragFrom (roll.at (2.2, 60), { { roll.xOf (4.1), roll.yOf (60) } });
        EXPECT_DOUBLE_EQ (roll.notes()[0].start, 3.5);
        EXPECT_EQ (roll.notes()[0].pitch, 60);
        EXPECT_EQ (roll.beforeEdits, 1);
        EXPECT_EQ (roll.notesChanged, 1);
        EXPECT_EQ (roll.previews.front(), (std::pair<int, int> { 60, 102 })) << "the grabbed note sounds";
        EXPECT_EQ (roll.previewStops, 1);
    }
    // Folded to C major, one row down from E is D (rows, not semitones);
    // the whole selection moves along.
    {
        MouseRig rig;
        auto& roll = rig.roll;
        roll.scaleMode = 2;
        roll.refreshNotes();
        roll.clampVerticalScroll();
        roll.selection = { 0, 1 };
        const auto from = roll.at (6.5, 64);
        roll.dragFrom (from, { { from.x, from.y + (int) roll.rowHeight() } });
        EXPECT_EQ (roll.notes()[1].pitch, 62);
        EXPECT_EQ (roll.notes()[0].pitch, 59) << "C goes down a row to B";
    }
    // Resizing the end: steps of half the grid, never below it; without a
    // grid the length follows the mouse down to 0.05.
    {
        MouseRig rig;
        auto& roll = rig.roll;
        const auto edge = roll.at (2.8, 60);
        for (const auto& [beat, len] : std::initializer_list<std::pair<double, double>> { { 3.3, 1.25 }, { 3.2, 1.25 }, { 2.0, 0.125 }, { 1.0, 0.125 } })
        {
            roll.dragFrom (edge, { { roll.xOf (beat), roll.yOf (60) } });
            EXPECT_NEAR (roll.notes()[0].len, len, 1e-9) << beat;
            roll.notes()[0].len = 1;
        }
        roll.grid = 0;
        roll.dragFrom (edge, { { roll.xOf (2.0) - 30, roll.yOf (60) } });
        EXPECT_NEAR (roll.notes()[0].len, 0.05, 1e-9);
    }
    // Resizing the start past the end leaves a 0.05-beat note ending where it ended.
    {
        MouseRig rig;
        auto& roll = rig.roll;
        roll.dragFrom (roll.at (6.05, 64), { roll.at (7.0, 64), roll.at (12.0, 64) });
        EXPECT_NEAR (roll.notes()[1].start, 7.95, 1e-9);
        EXPECT_NEAR (roll.notes()[1].len, 0.05, 1e-9);
    }
    // A drag with no gesture under way changes and reports nothing.
    {
        MouseRig rig;
        auto& roll = rig.roll;
        roll.drag ({ roll.at (5, 60) });
        roll.release();
        EXPECT_EQ (roll.beforeEdits + roll.notesChanged, 0);
    }
}

TEST (RollMouse, TheKnife)
{
    struct Case
    {
        double at;
        bool cut;
        double first, second;
    };
    for (const auto& c : { Case { 1.6, true, 0.5, 0.5 }, Case { 1.99, false, 1, 0 }, Case { 1.01, false, 1, 0 }, Case { 1.3, true, 0.25, 0.75 } })
    {
        SCOPED_TRACE (c.at);
        auto song = rollSong (4, { { rollNote (1, 1, 60, 0.7, 0.9, "pat:p:0:1") } });
        TestRoll roll;
        roll.bind (song, 0, false, 704, 400);
        roll.zoom = 400; // a pixel is 1/400 beat: the cut lands where the beat says
        roll.scrollY = roll.rowOfPitch[72] * 14.0;
        roll.scrollBeat = 1; // the note fills the grid
        roll.keysDown.insert ('K');
        roll.click ({ roll.xOf (c.at), roll.yOf (60) });
        if (! c.cut)
        {
            EXPECT_EQ (roll.notes().size(), 1u);
            EXPECT_EQ (roll.beforeEdits + roll.notesChanged, 0);
            continue;
        }
        ASSERT_EQ (roll.notes().size(), 2u);
        EXPECT_NEAR (roll.notes()[0].len, c.first, 1e-9);
        EXPECT_NEAR (roll.notes()[1].start, 1 + c.first, 1e-9);
        EXPECT_NEAR (roll.notes()[1].len, c.second, 1e-9);
        EXPECT_EQ (roll.notes()[1].id, "pat:p:0:1");
        EXPECT_DOUBLE_EQ (roll.notes()[1].chance, 0.9);
        EXPECT_EQ (roll.selection, (std::set<std::size_t> { 0, 1 }));
        EXPECT_EQ (roll.beforeEdits, 1);
        EXPECT_EQ (roll.notesChanged, 1);
    }
}

TEST (RollMouse, TheMarqueeAndTheDoubleClick)
{
    MouseRig rig;
    auto& roll = rig.roll;
    // ctrl + drag over the first two notes' boxes (strict overlap).
    const auto a = roll.at (1.0, 66), b = roll.at (6.1, 59);
    roll.press ({ a, true, false, false, true });
    roll.drag ({ b, true, false, false, true });
    EXPECT_EQ (roll.selection, (std::set<std::size_t> { 0, 1 }));
    EXPECT_EQ (roll.activeNote, 0);
    EXPECT_EQ (roll.dragMode, 5);
    roll.drag ({ a, true, false, false, true });
    EXPECT_TRUE (roll.selection.empty()) << "an empty rectangle selects nothing";
    roll.release();
    EXPECT_EQ (roll.beforeEdits + roll.notesChanged, 0);

    // Double-click: every note of that pitch; with ctrl only those in the region.
    roll.notes().push_back (rollNote (20, 1, 60));
    roll.notes().push_back (rollNote (40, 1, 60));
    roll.doubleClick ({ roll.at (2.5, 60) });
    EXPECT_EQ (roll.selection, (std::set<std::size_t> { 0, 3, 4 }));
    roll.doubleClick ({ roll.at (2.5, 60), true, false, false, true });
    EXPECT_EQ (roll.selection, (std::set<std::size_t> { 0, 3, 4 })) << "no region: all of them";
    roll.setRegion (16, 32);
    roll.doubleClick ({ roll.at (2.5, 60), true, false, false, true });
    EXPECT_EQ (roll.selection, (std::set<std::size_t> { 3 }));
    // In the key strip: that row's pitch.
    roll.doubleClick ({ { 10, roll.yOf (64) } });
    EXPECT_EQ (roll.selection, (std::set<std::size_t> { 1 }));
    // On a selection chip: its value editor.
    roll.infoChips[3] = { 200, 6, 40, 15 };
    roll.doubleClick ({ { 210, 10 } });
    EXPECT_EQ (roll.valueEditors, std::vector<int> { 3 });
}

TEST (RollMouse, ScrubbingTheSelectionChips)
{
    struct Case
    {
        int chip, dx;
        int pitch;
        double vel, start, len;
    };
    // From a note C4 0.5 at beat 2, 1 beat long, on a 0.25 grid.
    const Case cases[] = {
        { 0, 7, 60, 0.5, 2, 1 },  { 0, 8, 61, 0.5, 2, 1 },     { 0, -16, 58, 0.5, 2, 1 }, { 0, 9000, 127, 0.5, 2, 1 },
        { 1, 381, 60, 1, 2, 1 },  { 1, -381, 60, 0.05, 2, 1 }, { 1, 38, 60, 0.5 + 38 / 381.0, 2, 1 },
        { 2, 24, 60, 0.5, 2.25, 1 }, { 2, 11, 60, 0.5, 2, 1 }, { 2, -9999, 60, 0.5, 0, 1 },
        { 3, 36, 60, 0.5, 2, 1.5 }, { 3, -9999, 60, 0.5, 2, 0.05 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.chip) + " by " + juce::String (c.dx));
        auto song = rollSong (4, { { rollNote (2, 1, 60, 0.5) } });
        TestRoll roll;
        roll.bind (song, 0, false, 704, 400);
        roll.selection = { 0 };
        roll.infoChips[(size_t) c.chip] = { 300, 6, 50, 15 };
        roll.press ({ { 310, 10 } });
        EXPECT_EQ (roll.dragMode, 9);
        roll.drag ({ { 310 + c.dx / 2, 10 } });
        roll.drag ({ { 310 + c.dx, 10 } });
        roll.release();
        const auto& n = roll.notes()[0];
        EXPECT_EQ (n.pitch, c.pitch);
        EXPECT_NEAR (n.vel, c.vel, 1e-9);
        EXPECT_NEAR (n.start, c.start, 1e-9);
        EXPECT_NEAR (n.len, c.len, 1e-9);
        const bool changed = n != rollNote (2, 1, 60, 0.5);
        EXPECT_EQ (roll.beforeEdits, changed ? 1 : 0);
        EXPECT_EQ (roll.notesChanged, changed ? 1 : 0);
    }
}

TEST (RollMouse, TheOverviewStripTheKeyStripAndTheChips)
{
    MouseRig rig;
    auto& roll = rig.roll;
    // The overview: the clicked fraction becomes the middle of the view.
    roll.press ({ { 698, 168 } });
    EXPECT_NEAR (roll.scrollY, 128 * 14 * 0.5 - 168, 1e-9);
    roll.drag ({ { 698, 0 } });
    EXPECT_EQ (roll.scrollY, 0.0);
    roll.release();

    // The key strip: the key sounds (soft at its left end), then the rows fly.
    roll.scrollY = 700;
    roll.press ({ { 0, 100 } });
    ASSERT_EQ (roll.previews.size(), 1u);
    EXPECT_EQ (roll.previews[0].first, roll.rows[(size_t) roll.rowAtY (100)]);
    EXPECT_EQ (roll.previews[0].second, 44);
    roll.drag ({ { 0, 150 } });
    EXPECT_EQ (roll.scrollY, 650.0);
    roll.release();
    EXPECT_EQ (roll.previewPitch, -1);
    EXPECT_EQ (roll.previewStops, 1);
    EXPECT_EQ (roll.beforeEdits + roll.notesChanged, 0);

    // Chips: FOLLOW resumes following, CHASE toggles (and jumps to a running
    // playhead), the scale chip cycles TINT, FOLD, ALL, the key chip cycles the lock.
    roll.followChip = { 500, 300, 60, 16 };
    roll.chaseChip = { 100, 6, 40, 15 };
    roll.scaleChip = { 150, 6, 60, 15 };
    roll.keyChip = { 60, 6, 36, 15 };
    roll.follow = false;
    roll.followSuspended = true;
    roll.click ({ 510, 305 });
    EXPECT_TRUE (roll.follow && ! roll.followSuspended);
    roll.playheadBeat = 3;
    roll.click ({ 110, 10 });
    EXPECT_FALSE (roll.chase);
    EXPECT_FALSE (roll.jumpPending);
    roll.click ({ 110, 10 });
    EXPECT_TRUE (roll.chase);
    EXPECT_TRUE (roll.jumpPending);
    for (const int mode : { 2, 0, 1 })
    {
        roll.click ({ 160, 10 });
        EXPECT_EQ (roll.scaleMode, mode);
        EXPECT_EQ (roll.rows.size(), mode == 2 ? 75u : 128u);
    }
    roll.click ({ 70, 10 });
    EXPECT_TRUE (roll.scaleLock);
    roll.click ({ 70, 10 });
    EXPECT_FALSE (roll.scaleLock || roll.chordLock) << "no chords: back to none";
    rig.song.chords = { { 1, 9, 0x211, "Am" } };
    roll.click ({ 70, 10 });
    roll.click ({ 70, 10 });
    EXPECT_TRUE (roll.chordLock && ! roll.scaleLock);
    roll.click ({ 70, 10 });
    EXPECT_FALSE (roll.scaleLock || roll.chordLock);
    EXPECT_EQ (roll.notes().size(), 3u);
}

TEST (RollMouse, StaleIndicesAreSkipped)
{
    MouseRig rig;
    auto& roll = rig.roll;
    // A gesture under way when the notes shrank under it: nothing breaks,
    // only the notes that still exist change.
    roll.selection = { 0, 1, 2 };
    roll.press ({ roll.at (2.5, 60) });
    roll.notes().resize (1);
    roll.drag ({ roll.at (8.5, 62) });
    roll.release();
    EXPECT_EQ (roll.notes().size(), 1u);
    // The song replaced during a gesture ends it without a report.
    roll.press ({ roll.at (8.2, 62) });
    const int reports = roll.notesChanged;
    roll.songReplaced();
    roll.drag ({ roll.at (12, 62) });
    roll.release();
    EXPECT_EQ (roll.notesChanged, reports);
    EXPECT_EQ (roll.dragMode, 0);
    // A selection past the notes gives no value-editor text.
    roll.selection = { 7 };
    EXPECT_EQ (roll.valueEditorText (0), "");
}

TEST (RollMouse, TheValueEditorsFirstText)
{
    auto song = rollSong (4, { { rollNote (2, 0.5, 60, 0.5), rollNote (5.25, 0.5, 60, 0.5), rollNote (7, 1.5, 62, 0.5) } });
    TestRoll roll;
    roll.bind (song);
    roll.selection = { 0, 1 };
    EXPECT_EQ (roll.valueEditorText (0), "C4");
    EXPECT_EQ (roll.valueEditorText (1), "64");
    EXPECT_EQ (roll.valueEditorText (2), "1.3.1");
    EXPECT_EQ (roll.valueEditorText (3), "1/8");
    roll.selection = { 1, 2 };
    EXPECT_EQ (roll.valueEditorText (0), "");
    EXPECT_EQ (roll.valueEditorText (2), "2.2.2");
    EXPECT_EQ (roll.valueEditorText (3), "");
    roll.selection.clear();
    EXPECT_EQ (roll.valueEditorText (2), "");
}
