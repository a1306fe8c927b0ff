// The roll over the open song, wired as the window wires it: the undo step
// before a gesture's first change, the song marked edited after it (saved
// after the countdown, the engine out of date), an undo in the middle of a
// gesture, and a large song whose other tracks the roll never touches.
#include "RollTestSupport.h"
#include "../editing/EditingTestSupport.h"
#include "../../bench/LargeSong.h"

using namespace mivodaw;
using test::rollNote;
using test::TestRoll;

namespace
{
struct RollSession : test::EditingFixture
{
    TestRoll roll;
    studio::Connection rollHeard;

    // The roll wired to the session as the window does it.
    void wire (int track)
    {
        roll.onBeforeEdit = [this]
        {
            session.pushUndo();
            return true;
        };
        roll.onNotesChanged = [this] { session.markSongEditedAction(); };
        rollHeard = session.listen ([this] (const studio::SongChange& change)
        {
            if (change.remakesLanes())
                roll.songReplaced();
        });
        roll.bind (session.song, track, false, 704, 400);
        roll.zoom = 20;
        roll.scrollY = roll.rowOfPitch[72] * 14.0;
    }

    Song twoTracks()
    {
        Song s;
        s.lengthBars = 16;
        for (const char* name : { "Keys", "Bass" })
        {
            SongTrack t;
            t.name = t.id = name;
            t.sourceRef = "test_sine";
            t.notes = { rollNote (2, 1, 60), rollNote (8, 2, 64) };
            s.tracks.push_back (t);
        }
        return s;
    }
};
} // namespace

TEST_F (RollSession, AHundredStepDragIsOneUndoStep)
{
    open (twoTracks());
    wire (1);
    const auto before = song();
    const auto depth = undoDepth();
    session.saveCountdown = -1;
    session.engineLink().engineUpdatePending = false;

    roll.press ({ roll.at (2.5, 60) });
    for (int step = 1; step <= 100; ++step)
        roll.drag ({ { roll.xOf (2.5 + step * 0.2), roll.yOf (60 - step % 3) } });
    EXPECT_EQ (undoDepth(), depth + 1) << "one step before the first change";
    EXPECT_EQ (session.saveCountdown, -1) << "nothing reported until the release";
    roll.release();
    EXPECT_EQ (undoDepth(), depth + 1);
    EXPECT_EQ (session.saveCountdown, 30) << "saved about a second later";
    EXPECT_TRUE (session.engineLink().engineUpdatePending);
    EXPECT_NE (song().tracks[1].notes, before.tracks[1].notes);
    EXPECT_EQ (song().tracks[0], before.tracks[0]);

    session.undo();
    EXPECT_EQ (song().tracks[1].notes, before.tracks[1].notes) << "one undo restores the track";
    EXPECT_EQ (undoDepth(), depth);
    EXPECT_GE (rebuilds, 1);
}

TEST_F (RollSession, AnUndoInTheMiddleOfAGestureEndsIt)
{
    open (twoTracks());
    wire (0);
    const auto before = song().tracks[0].notes;
    roll.press ({ roll.at (2.5, 60) });
    roll.drag ({ { roll.xOf (5), roll.yOf (62) } });
    ASSERT_NE (song().tracks[0].notes, before);
    const auto depth = undoDepth();
    session.undo();
    ASSERT_EQ (song().tracks[0].notes, before);
    session.saveCountdown = -1;

    // The rest of the gesture changes nothing more and reports nothing.
    roll.drag ({ { roll.xOf (9), roll.yOf (65) } });
    roll.drag ({ { roll.xOf (12), roll.yOf (66) } });
    roll.release();
    EXPECT_EQ (song().tracks[0].notes, before);
    EXPECT_EQ (undoDepth(), depth - 1);
    EXPECT_TRUE (session.history.canRedo()) << "the redo step is still there";
    EXPECT_EQ (session.saveCountdown, -1);
    EXPECT_EQ (roll.dragMode, 0);

    // An erase drag cut short the same way.
    roll.press ({ roll.at (2.5, 60), false, true });
    ASSERT_EQ (song().tracks[0].notes.size(), 1u);
    session.undo();
    roll.drag ({ roll.at (8.5, 64), false, true });
    roll.release();
    EXPECT_EQ (song().tracks[0].notes, before);
}

TEST_F (RollSession, ALargeSongsOtherTracksAreNeverTouched)
{
    session.song = bench::makeLargeSong (false);
    const int bound = 17;
    wire (bound);
    const auto before = session.song;
    const auto& notes = session.song.tracks[(size_t) bound].notes;
    ASSERT_EQ (notes.size(), (size_t) bench::notesPerTrack);

    // Two gestures: a move of a selected block, then an erase.
    roll.scrollBeat = 100;
    roll.selection.clear();
    int grabbed = -1;
    const juce::Rectangle<float> inside (100, 20, 400, 200); // well inside the grid
    for (size_t i = 0; i < notes.size() && grabbed < 0; ++i)
        if (inside.contains (roll.noteBounds (notes[i]).getCentre()) && roll.noteBounds (notes[i]).getWidth() > 6)
            grabbed = (int) i;
    ASSERT_GE (grabbed, 0);
    const auto grab = roll.noteBounds (notes[(size_t) grabbed]).getCentre().toInt();
    roll.dragFrom (grab, { grab + juce::Point<int> (60, 28) });
    const auto erase = roll.noteBounds (notes[(size_t) grabbed]).getCentre().toInt();
    roll.click (erase, test::rightButton());
    EXPECT_EQ (notes.size(), (size_t) bench::notesPerTrack - 1);

    for (size_t t = 0; t < before.tracks.size(); ++t)
        if ((int) t != bound)
        {
            ASSERT_EQ (session.song.tracks[t], before.tracks[t]) << t;
        }
    // Each gesture's undo step holds the bound track anew and shares the rest.
    const auto& steps = session.history.undoTexts;
    ASSERT_GE (steps.size(), 2u);
    const auto& a = *steps[steps.size() - 2];
    const auto& b = *steps.back();
    for (size_t t = 0; t < before.tracks.size(); ++t)
        EXPECT_EQ (a.sharesTrack (b, t), (int) t != bound) << t;
}
