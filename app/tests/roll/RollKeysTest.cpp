// The roll's keys and wheel: which keys are consumed in which state, the key
// edits' edge cases (paste position, duplicate against repeat, nudge and
// transpose clamps, zoom to fit and back), the copy's clipboard text, and
// the alt+wheel velocity burst on a fake clock.
#include "roll/RollTestSupport.h"
#include "Support/FakeClocks.h"
#include "song/NotesClipboard.h"
#include "studio/Clipboard.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
// The text character is 0, so the roll has just the key code and the ctrl modifier to recognise
// the shortcut by.
juce::KeyPress ctrlKey (int c) { return juce::KeyPress (c, juce::ModifierKeys::ctrlModifier, 0); }
// The key code is the upper-case letter whether or not shift is down, while the text character
// stays as passed: typed ('q') has the code of Q and the text q. Shift is told by the modifier.
juce::KeyPress typed (juce::juce_wchar c, bool shift = false)
{
    return juce::KeyPress ((int) juce::CharacterFunctions::toUpperCase (c), shift ? juce::ModifierKeys::shiftModifier : 0, c);
}
juce::KeyPress plain (int code, bool shift = false) { return juce::KeyPress (code, shift ? juce::ModifierKeys::shiftModifier : 0, 0); }

// The desktop clipboard as a plain string for one test.
struct TextClipboard
{
    // The clipboard is shared by the whole process, so the destructor must hand it back. As a
    // local object this also happens when a failing ASSERT leaves the test early.
    TextClipboard() { studio::clipboard().useStringForTesting(); }
    ~TextClipboard() { studio::clipboard().restoreSystem(); }
};
} // namespace

TEST (RollKeys, WhichKeysAreConsumed)
{
    TextClipboard text;
    auto song = rollSong (4, { { rollNote (0, 1, 60), rollNote (1, 1, 62) } });
    std::vector<SongNote> shared;
    struct Row
    {
        const char* name;
        juce::KeyPress key;
        // The expected results of handleKey with note 0 selected and with nothing selected. A key
        // that needs a selection, such as Delete, is consumed in the first case and refused in the
        // second.
        bool selection, consumedWith, consumedWithout;
    };
    const Row rows[] = {
        { "Q", typed ('q'), true, true, true },
        { "shift+Q", typed ('Q', true), true, true, true },
        { "H", typed ('h'), true, true, true },
        { "P", typed ('p'), true, true, false },
        { "shift+P", typed ('P', true), true, true, false },
        { "F", typed ('f'), true, true, true },
        { "Z", typed ('z'), true, true, true },
        { "ctrl+A", ctrlKey ('A'), true, true, true },
        { "ctrl+I", ctrlKey ('I'), true, true, true },
        { "ctrl+L", ctrlKey ('L'), true, true, true },
        { "ctrl+B", ctrlKey ('B'), true, true, true },
        { "ctrl+C", ctrlKey ('C'), true, true, true },
        { "ctrl+D", ctrlKey ('D'), true, true, false },
        { "ctrl+V with an empty clipboard", ctrlKey ('V'), true, false, false },
        { "ctrl+X is no roll key", ctrlKey ('X'), true, false, false },
        { "ctrl+Up transposes like Up", juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0), true, true, false },
        { "Left", plain (juce::KeyPress::leftKey), true, true, false },
        { "Down", plain (juce::KeyPress::downKey), true, true, false },
        { "Delete", plain (juce::KeyPress::deleteKey), true, true, false },
        { "Backspace", plain (juce::KeyPress::backspaceKey), true, true, false },
        { "Escape", plain (juce::KeyPress::escapeKey), true, true, false },
        { "x is no roll key", typed ('x'), true, false, false },
    };
    // The order of the inner loop matters. The ctrl+C row runs with a selection first and without
    // one second, so its last copy leaves a text without notes on the clipboard. The ctrl+V row
    // further down would otherwise find notes to paste and be consumed.
    for (const auto& row : rows)
        for (const bool withSelection : { true, false })
        {
            // Keys such as Delete edit the bound song, so every run works on a fresh copy and
            // starts from the same two notes.
            auto copy = song;
            // Undoes what an earlier ctrl+C row put in the shared list; the ctrl+V row counts on
            // finding it empty.
            shared.clear();
            TestRoll roll;
            roll.bind (copy);
            roll.sharedClipboard = &shared;
            if (withSelection)
                roll.selection = { 0 };
            EXPECT_EQ (roll.handleKey (row.key), withSelection ? row.consumedWith : row.consumedWithout)
                << row.name << (withSelection ? " with a selection" : " without one");
        }
    // The typing hook comes first; unbound and read-only rolls take no key.
    auto copy = song;
    TestRoll roll;
    roll.bind (copy);
    int hooked = 0;
    // Returns true from its first call on, so the hook claims the key and Q never reaches the
    // roll's own handling. The edit count of 0 below confirms it.
    roll.onKeyPress = [&hooked] (const juce::KeyPress&) { return ++hooked > 0; };
    EXPECT_TRUE (roll.handleKey (typed ('q')));
    EXPECT_EQ (roll.beforeEdits, 0);
    // The hook has to go first, or it would claim the key and hide that the read-only binding
    // refuses it.
    roll.onKeyPress = {};
    roll.bindTrack (&copy, 0, true);
    EXPECT_FALSE (roll.handleKey (typed ('q')));
    TestRoll unbound;
    EXPECT_FALSE (unbound.handleKey (typed ('q')));
}

TEST (RollKeys, KeyEditsEdgeCases)
{
    TextClipboard text;
    // Paste snaps the playhead (or the scroll) to the grid, 0.25 at the finest.
    for (const auto& [grid, playhead, scroll, want] : std::vector<std::tuple<double, double, double, double>> {
             { 0.5, 3.1, 0, 3.0 }, { 0.125, 3.1, 0, 3.0 }, { 0.25, -1, 5.13, 5.25 }, { 1, -1, 14.9, 15 } })
    {
        auto song = rollSong (4, { { rollNote (1, 1, 60), rollNote (1.5, 0.5, 64) } });
        std::vector<SongNote> shared;
        TestRoll roll;
        roll.bind (song);
        roll.sharedClipboard = &shared;
        // The step used is the larger of the grid and 0.25. At 3.1 a grid of 0.125 still gives 3.0
        // (12.4 steps, rounded to 12); a true 0.125 step would give 3.125.
        roll.grid = grid;
        roll.selection = { 0, 1 };
        ASSERT_TRUE (roll.handleKey (ctrlKey ('C')));
        // A playhead of -1 means the transport is stopped, and the paste position then comes from
        // the scroll: 5.13 is 20.52 steps of 0.25, rounded to 21, which is 5.25.
        roll.playheadBeat = playhead;
        roll.scrollBeat = scroll;
        ASSERT_TRUE (roll.handleKey (ctrlKey ('V')));
        ASSERT_EQ (roll.notes().size(), 4u);
        EXPECT_NEAR (roll.notes()[2].start, want, 1e-9) << grid << " " << playhead;
        // The copied notes start at 1 and 1.5, and the paste keeps that distance of 0.5 from the
        // snapped position.
        EXPECT_NEAR (roll.notes()[3].start, std::min (want + 0.5, 15.95), 1e-9);
        EXPECT_EQ (roll.selection, (std::set<std::size_t> { 2, 3 }));
        // Copying takes no undo snapshot, and the paste takes one for both notes together.
        EXPECT_EQ (roll.beforeEdits, 1);
    }
    // ctrl+D shifts a 2.5-beat selection by whole beats (3); ctrl+B by 2.5.
    {
        // The selection reaches from 0 to the second note's end at 2.5, not to its start at 2.
        // That length is what both keys shift by, ctrl+D after bringing it to 3.
        auto song = rollSong (4, { { rollNote (0, 0.5, 60), rollNote (2, 0.5, 62) } });
        TestRoll roll;
        roll.bind (song);
        roll.selection = { 0, 1 };
        ASSERT_TRUE (roll.handleKey (ctrlKey ('D')));
        EXPECT_EQ (roll.notes()[2].start, 3.0);
        EXPECT_EQ (roll.selection, (std::set<std::size_t> { 2, 3 }));
        // ctrl+D has moved the selection to its copies. Without going back to the originals,
        // ctrl+B would repeat the copies and its first note would land at 5.5.
        roll.selection = { 0, 1 };
        ASSERT_TRUE (roll.handleKey (ctrlKey ('B')));
        EXPECT_EQ (roll.notes()[4].start, 2.5);
    }
    // ctrl+D past the song end: no copies, no snapshot, the selection cleared.
    {
        // One bar is 4 beats and the note fills 2 to 4, so its copy would start at 4, exactly on
        // the song's end, and is dropped.
        auto song = rollSong (1, { { rollNote (2, 2, 60) } });
        TestRoll roll;
        roll.bind (song);
        roll.selection = { 0 };
        ASSERT_TRUE (roll.handleKey (ctrlKey ('D')));
        EXPECT_EQ (roll.notes().size(), 1u);
        EXPECT_TRUE (roll.selection.empty());
        EXPECT_EQ (roll.beforeEdits, 0);
        // The change callback still fires once although no note was added, because the key was
        // consumed and the selection changed.
        EXPECT_EQ (roll.notesChanged, 1);
    }
    // shift+Left at 0.02 stops at 0; shift+Up at 120 stops at 127; Delete.
    {
        auto song = rollSong (4, { { rollNote (0.02, 1, 120), rollNote (1, 1, 60), rollNote (2, 1, 61) } });
        TestRoll roll;
        roll.bind (song);
        roll.selection = { 0 };
        ASSERT_TRUE (roll.handleKey (plain (juce::KeyPress::leftKey, true)));
        EXPECT_EQ (roll.notes()[0].start, 0.0);
        ASSERT_TRUE (roll.handleKey (plain (juce::KeyPress::upKey, true)));
        EXPECT_EQ (roll.notes()[0].pitch, 127);
        // The two indices are not neighbours, so this also shows that removing one note does not
        // make the other index point at the wrong one: the middle note, pitch 60, must survive.
        roll.selection = { 0, 2 };
        ASSERT_TRUE (roll.handleKey (plain (juce::KeyPress::deleteKey)));
        ASSERT_EQ (roll.notes().size(), 1u);
        EXPECT_EQ (roll.notes()[0].pitch, 60);
        EXPECT_TRUE (roll.selection.empty());
        // Indices held from before the delete would point at other notes or past the end, so the
        // active note is reset along with the selection.
        EXPECT_EQ (roll.activeNote, -1);
    }
}

TEST (RollKeys, ZoomFitsAndReturns)
{
    auto song = rollSong (4, { { rollNote (2, 0.1, 60), rollNote (4, 8, 64) } });
    TestRoll roll;
    roll.bind (song);
    const double width = roll.noteArea().getWidth();
    roll.scrollBeat = 1.5;
    roll.zoom = 60;
    roll.selection = { 0 };
    ASSERT_TRUE (roll.handleKey (typed ('z')));
    EXPECT_NEAR (roll.scrollBeat, 2 - 0.015, 1e-9);
    // The 0.1-beat note is treated as 0.25 beats long, with 6 % of that (0.015) on both sides:
    // 0.25 + 0.03 = 0.28 beats across. The zoom is capped at 240 px per beat, which takes effect
    // once the note area is wider than 67.2 px.
    const double close = juce::jlimit (0.02, 240.0, width / 0.28);
    EXPECT_NEAR (roll.zoom, close, 1e-9);
    EXPECT_TRUE (roll.zoomedByKey);
    roll.handleKey (typed ('z'));
    EXPECT_NEAR (roll.scrollBeat, 1.5, 1e-9) << "Z again returns";
    EXPECT_NEAR (roll.zoom, 60, 1e-9);
    // A wheel turn in between makes the next Z fit again.
    roll.handleKey (typed ('z'));
    roll.wheel (roll.noteArea().getCentre(), 0, 0.1, true, false, false);
    // Without the wheel turn this press would be the way back to a zoom of 60.
    roll.handleKey (typed ('z'));
    EXPECT_NEAR (roll.zoom, close, 1e-9);
    // A wider selection gets a 6 % margin.
    roll.zoomedByKey = false;
    roll.selection = { 1 };
    roll.handleKey (typed ('z'));
    EXPECT_NEAR (roll.scrollBeat, 4 - 0.48, 1e-9);
    // The note is 8 beats long, so the margin is 0.48 at either end and 8 + 0.96 = 8.96 beats fill
    // the width.
    EXPECT_NEAR (roll.zoom, width / 8.96, 1e-9);
    // shift+Z: a 2-bar song fits [0, 8] with 0.48 margins; a 1-bar song 4.48 beats.
    for (const auto& [bars, shown] : std::vector<std::pair<double, double>> { { 2, 8.96 }, { 1, 4.48 } })
    {
        auto s = rollSong (bars, { { rollNote (0, 1, 60) } });
        TestRoll r;
        r.bind (s);
        r.scrollBeat = 3;
        ASSERT_TRUE (r.handleKey (typed ('Z', true)));
        // With its margin the view would start before beat 0, and the scroll does not go below 0.
        EXPECT_EQ (r.scrollBeat, 0.0);
        EXPECT_NEAR (r.zoom, r.noteArea().getWidth() / shown, 1e-9) << bars;
        // shift+Z does not arm the way back, so a Z after it fits the selection instead of
        // returning.
        EXPECT_FALSE (r.zoomedByKey);
    }
    // A note area of 39 px or less: consumed, nothing moves.
    TestRoll narrow;
    // The key strip and the overview strip take 64 px together, so a roll 60 px wide has no room
    // left for notes.
    narrow.bind (song, 0, false, 60, 300);
    narrow.zoom = 7;
    EXPECT_TRUE (narrow.handleKey (typed ('Z', true)));
    EXPECT_EQ (narrow.zoom, 7);
}

TEST (RollKeys, CopyWritesTheClipboardTextAndPasteReadsAnotherInstances)
{
    TextClipboard text;
    auto song = rollSong (4, { { rollNote (4, 1, 60, 0.5, 0.5), rollNote (4.5, 0.5, 64), rollNote (6, 1, 67) } });
    std::vector<SongNote> shared;
    TestRoll roll;
    roll.bind (song);
    roll.sharedClipboard = &shared;
    int copied = 0;
    roll.onNotesCopied = [&copied] { ++copied; };
    roll.selection = { 0, 1, 2 };
    roll.handleKey (ctrlKey ('C'));
    EXPECT_EQ (copied, 1);
    const auto written = studio::clipboard().text();
    EXPECT_TRUE (written.startsWith ("{\"mivodaw_notes\""));
    EXPECT_TRUE (written.contains ("\"c\": 0.5") || written.contains ("\"c\":0.5")) << written;
    // The first and last occurrence being the same means that one note, the one with a chance of
    // 0.5, carries the field.
    EXPECT_EQ (written.indexOf ("\"c\""), written.lastIndexOf ("\"c\"")) << "a chance of 1 writes no \"c\"";
    const auto back = parseNotesClipboard (written);
    ASSERT_EQ (back.size(), 3u);
    // Starts are written relative to the earliest copied note: 4, 4.5 and 6 become 0, 0.5 and 2.
    EXPECT_EQ (back[2].start, 2.0);
    // ctrl+C with nothing selected empties the clipboard and still publishes.
    roll.selection.clear();
    roll.handleKey (ctrlKey ('C'));
    EXPECT_TRUE (shared.empty());
    EXPECT_EQ (copied, 2);
    EXPECT_EQ (parseNotesClipboard (studio::clipboard().text()).size(), 0u);
    // Another instance's text: pasted here, replacing the shared list.
    studio::clipboard().copy ("{\"mivodaw_notes\": [{\"s\": 0, \"l\": 2, \"p\": 200, \"v\": 0.9}]}");
    roll.playheadBeat = 8;
    ASSERT_TRUE (roll.handleKey (ctrlKey ('V')));
    // Taking over another instance's notes replaces the shared list, so the copy callback fires
    // for this paste too.
    EXPECT_EQ (copied, 3);
    ASSERT_EQ (roll.notes().size(), 4u);
    // The text asks for pitch 200, which is clamped to the top of the range. Its start of 0 counts
    // from the playhead at 8.
    EXPECT_EQ (roll.notes()[3].pitch, 127);
    EXPECT_EQ (roll.notes()[3].start, 8.0);
    // Foreign or huge text pastes nothing from the desktop.
    for (const auto& t : { juce::String ("hello"), juce::String ("{\"mivodaw_notes\": [") + juce::String::repeatedString ("[", 100000) })
    {
        // The previous paste left its notes in the shared list; they would be pasted again and
        // hide how the text itself is treated. The second text begins like a valid one but nests
        // 100000 brackets, and must be turned down without a crash.
        shared.clear();
        studio::clipboard().copy (t);
        EXPECT_FALSE (roll.handleKey (ctrlKey ('V')));
        EXPECT_EQ (roll.notes().size(), 4u);
    }
}

TEST (RollKeys, AltWheelBurstsAreOneUndoStepAndRestoreOnTheWayBack)
{
    // The wheel's timing runs on this clock, which moves just when the test adds to now, so the
    // gaps between notches are exact.
    test::FakeClock clock;
    auto song = rollSong (4, { { rollNote (0, 1, 60, 0.5), rollNote (1, 1, 62, 0.8) } });
    TestRoll roll;
    roll.bind (song);
    roll.selection = { 0, 1 };
    const auto inside = roll.noteArea().getCentre();
    for (int i = 0; i < 3; ++i)
    {
        roll.wheel (inside, 0, 0.1, false, false, true);
        clock.now += 150;
    }
    EXPECT_EQ (roll.beforeEdits, 1) << "notches 150 ms apart are one gesture";
    EXPECT_NEAR (roll.notes()[0].vel, 0.5 * 1.05 * 1.05 * 1.05, 1e-9);
    // Three notches give 1.05 cubed, about 1.158. The range shows the lowest and highest velocity
    // on the 127 scale: 0.579 becomes 74 and 0.926 becomes 118.
    EXPECT_EQ (roll.wheelMessage, "vel x1.16   74-118");
    for (int i = 0; i < 3; ++i)
    {
        roll.wheel (inside, 0, -0.1, false, false, true);
        clock.now += 150;
    }
    EXPECT_NEAR (roll.notes()[0].vel, 0.5, 1e-9);
    EXPECT_NEAR (roll.notes()[1].vel, 0.8, 1e-9);
    // The readout stays while notches are recent, then goes.
    roll.wheelMessageTimeout();
    EXPECT_TRUE (roll.wheelMessage.isNotEmpty());
    // The last notch is now 650 ms old; at 150 ms the readout was still up.
    clock.now += 500;
    roll.wheelMessageTimeout();
    EXPECT_TRUE (roll.wheelMessage.isEmpty());
    // 500 ms later: a new gesture (a new undo step) from the current values.
    roll.wheel (inside, 0, 0.1, false, false, true);
    EXPECT_EQ (roll.beforeEdits, 2);
    // However many notches: velocities in 0.05..1, the factor in 0.05..20.
    for (int i = 0; i < 200; ++i)
    {
        roll.wheel (inside, 0, 0.1, false, false, true);
        clock.now += 10;
    }
    EXPECT_EQ (roll.notes()[0].vel, 1.0);
    // The factor reaches 20 after about 62 notches of 1.05 and is held there. Surplus notches are
    // not stored, so turning back takes effect at once.
    EXPECT_EQ (roll.wheelFactor, 20.0);
    for (int i = 0; i < 800; ++i)
    {
        roll.wheel (inside, 0, -0.1, true, false, true);
        clock.now += 10;
    }
    // 0.8 times the lowest factor would be 0.04, so the velocity floor of 0.05 holds it.
    EXPECT_EQ (roll.notes()[1].vel, 0.05);
    EXPECT_EQ (roll.wheelFactor, 0.05);
    // The thousand notches span 10 seconds and still count as one gesture, because the pause is
    // measured from the latest notch and not from the first.
    EXPECT_EQ (roll.beforeEdits, 2);
    // Outside the note area, or with nothing selected, alt+wheel scrolls.
    roll.zoom = 100;
    // At 100 px per beat the 16 beats take 1600 px, which leaves room to scroll. At the fitting
    // zoom the scroll would be held at 0.
    roll.scrollBeat = 4;
    // An x of 2 lies on the key strip, left of the notes. The selection is still there, so the
    // position alone turns the notch into a scroll.
    roll.wheel ({ 2, inside.y }, 0, -0.1, true, false, true);
    EXPECT_GT (roll.scrollBeat, 4.0);
    roll.selection.clear();
    roll.scrollBeat = 4;
    roll.wheel (inside, 0, -0.1, true, false, true);
    EXPECT_GT (roll.scrollBeat, 4.0);
    EXPECT_EQ (roll.beforeEdits, 2);
}
