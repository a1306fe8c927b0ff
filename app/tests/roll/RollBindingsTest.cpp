// The piano roll page bound over the services alone (no window): a note drag
// goes into the song as one undo step; while a take waits on the stand the
// same drag is refused at its start with the take guard's line, and neither
// the song nor the roll's notes move at any step of it. A song replaced
// whole ends the drag under way; the track desk opens the roll on its track
// (read-only on a take layer).
#include "../takes/TakeTestSupport.h"
#include "agentlink/AgentVerbs.h"
#include "editing/TrackDesk.h"
#include "roll/RollBindings.h"
#include "roll/RollPlayhead.h"
#include "studio/ServiceWatches.h"

using namespace mivodaw;

namespace
{
struct RollPage : TakeFixture
{
    PianoRollEditor roll;
    studio::WindowActions actions { studio };
    juce::StringArray shown;
    studio::Connection heard = test::hearStatus (studio.statusLine, [this] (const juce::String& s) { shown.add (s); });

    void openAndBind()
    {
        auto song = test::smallSong();
        song.lengthBars = 16;
        for (auto& t : song.tracks)
            t.notes[0].pitch = 60;
        openSong (song);
        roll::bindPianoRoll (roll, studio, actions, studio.hookRegistry);
        roll.bindTrack (&studio.songSession.song, 1, false);
        roll.resizedTo (704, 400);
        roll.zoom = 20;
        roll.scrollY = roll.rowOfPitch[72] * 14.0;
    }

    juce::Point<int> at (double beat, int pitch) const
    {
        return { (int) std::floor (roll.beatToX (beat)) + 1,
                 (int) (roll.rowHeight() * (float) roll.rowOfPitch[(size_t) pitch] - (float) roll.scrollY + roll.rowHeight() / 2) };
    }

    // Grabs the note at beat 1 and drags it two beats on and two rows up;
    // `eachStep` runs after the press and after every drag step.
    void dragTheNote (const std::function<void()>& eachStep)
    {
        roll.press ({ at (1.5, 60) });
        eachStep();
        for (int step = 1; step <= 4; ++step)
        {
            roll.drag ({ at (1.5 + 0.5 * step, 60 + (step + 1) / 2) });
            eachStep();
        }
        roll.release();
    }
};
} // namespace

TEST_F (RollPage, ANoteDragGoesIntoTheSongAsOneUndoStep)
{
    openAndBind();
    const auto depth = studio.songSession.history.undoTexts.size();
    dragTheNote ([] {});
    const auto& note = studio.songSession.song.tracks[1].notes[0];
    EXPECT_DOUBLE_EQ (note.start, 3.0);
    EXPECT_EQ (note.pitch, 62);
    EXPECT_EQ (studio.songSession.history.undoTexts.size(), depth + 1);
    EXPECT_EQ (studio.songSession.saveCountdown, 30);
}

TEST_F (RollPage, ANoteDragWhileATakeIsPendingIsRefusedBeforeAnythingMoves)
{
    openAndBind();
    auto take = studio.songSession.song;
    take.tracks[0].notes[0].pitch = 50;
    loadTake (take);
    const auto before = songToText (studio.songSession.song);
    const auto notes = studio.songSession.song.tracks[1].notes;
    const auto depth = studio.songSession.history.undoTexts.size();
    shown.clear();

    dragTheNote ([&]
    {
        EXPECT_EQ (songToText (studio.songSession.song), before);
        ASSERT_NE (roll.boundTrack(), nullptr);
        EXPECT_EQ (roll.boundTrack()->notes, notes) << "the roll's notes";
    });
    EXPECT_EQ (songToText (studio.songSession.song), before);
    EXPECT_EQ (studio.songSession.history.undoTexts.size(), depth);
    EXPECT_EQ (shown, juce::StringArray { AgentVerbs::pendingTakeText }) << "the guard's line, once";
    EXPECT_EQ (studio.statusLine.text(), AgentVerbs::pendingTakeText);
    EXPECT_TRUE (studio.takes.hasPendingTake);
}

// An edit the roll makes on another kit track reaches that track's lane
// through the window's operations.
TEST_F (RollPage, AnotherKitTracksEditRedrawsItsLane)
{
    std::vector<int> redrawn;
    actions.redrawLaneHook = [&redrawn] (int track) { redrawn.push_back (track); };
    openAndBind();
    ASSERT_TRUE (roll.onKitTrackChanged != nullptr);
    roll.onKitTrackChanged (0);
    EXPECT_EQ (redrawn, std::vector<int> { 0 });
}

// On the engine's side of the pulse the roll, while it shows, takes the
// playhead while playing (none while stopped) and the engine's loop as its region.
TEST_F (RollPage, TheRollFollowsThePlayheadAndTheLoopWhileItShows)
{
    openAndBind();
    studio::ServiceWatches watches { studio, actions };
    roll::followPlayhead (watches, roll, studio.engine);
    auto& engine = studio.engine;
    engine.loopStart = 4.0;
    engine.loopEnd = 8.0;

    roll.setVisible (false);
    watches.engineSideSteps (1);
    EXPECT_EQ (roll.regionStart, -1.0) << "hidden, the roll is left alone";

    roll.setVisible (true);
    engine.getEdit()->getTransport().setPosition (1.0);
    engine.startPlayback();
    watches.engineSideSteps (2);
    EXPECT_NEAR (roll.playheadBeat, engine.playheadBeat(), 0.5);
    EXPECT_GT (roll.playheadBeat, 1.5);
    EXPECT_EQ (roll.regionStart, 4.0);
    EXPECT_EQ (roll.regionEnd, 8.0);

    engine.getEdit()->getTransport().stop (false, false);
    watches.engineSideSteps (3);
    EXPECT_EQ (roll.playheadBeat, -1.0);
}

// A song replaced whole (the file opened again) ends the gesture under way:
// the rest of the drag moves nothing of the song put in its place.
TEST_F (RollPage, ASongReplacedWholeEndsTheDragUnderWay)
{
    openAndBind();
    roll.press ({ at (1.5, 60) });
    roll.drag ({ at (2.5, 61) });
    ASSERT_NE (roll.dragMode, 0);
    ASSERT_TRUE (studio.songSession.loadSong (studio.songSession.songFile));
    EXPECT_EQ (roll.dragMode, 0);
    const auto reopened = songToText (studio.songSession.song);
    ASSERT_EQ (studio.songSession.song.tracks[1].notes[0].pitch, 60);

    roll.drag ({ at (3.5, 62) });
    roll.release();
    EXPECT_EQ (songToText (studio.songSession.song), reopened);
}

// The track desk's road to the roll: a track of the edited song opens as the
// pointed track with the engine's loop as the roll's region; a take layer
// opens read-only on the one-track preview song, the pointed track and the
// region left as they were.
TEST_F (RollPage, TheTrackDeskOpensTheRollOnItsTrackOrReadOnlyOnATakeLayer)
{
    openAndBind();
    studio.engine.loopStart = 4.0;
    studio.engine.loopEnd = 8.0;
    Song preview;
    juce::StringArray backs;
    editing::TrackDesk desk { studio, actions };
    editing::TrackDeskSeams seams;
    seams.showRoll = [&] (Song* song, int track, bool readOnly, bool drums, const juce::String& back)
    {
        roll::openOnTrack (roll, studio, song, track, readOnly, drums);
        backs.add (back);
    };
    seams.rollPreview = &preview;
    studio::LaneEdits lanes;
    desk.bind (seams, lanes);

    desk.openPianoRoll (0, false);
    EXPECT_EQ (roll.song, &studio.songSession.song);
    EXPECT_EQ (roll.trackIndex, 0);
    EXPECT_FALSE (roll.readOnly);
    EXPECT_EQ (studio.currentSelection.pointedTrack, 0);
    EXPECT_EQ (roll.regionStart, 4.0);
    EXPECT_EQ (roll.regionEnd, 8.0);

    // A take adds a drum layer: the roll shows it alone, read-only, in the drum layout.
    auto take = studio.songSession.song;
    SongTrack layer;
    layer.name = layer.id = "Strings";
    layer.sourceRef = "drum_kit";
    layer.notes.push_back ({ 0.0, 2.0, 50, 0.8, 1.0, {} });
    take.tracks.push_back (layer);
    loadTake (take);
    studio.engine.loopStart = 12.0;
    studio.engine.loopEnd = 16.0;
    desk.openTakeLayerRoll ((int) take.tracks.size() - 1);
    EXPECT_EQ (roll.song, &preview);
    EXPECT_EQ (roll.trackIndex, 0);
    EXPECT_TRUE (roll.readOnly);
    EXPECT_TRUE (roll.drumMode);
    EXPECT_EQ (roll.boundTrackName(), "Strings");
    EXPECT_EQ (studio.currentSelection.pointedTrack, 0) << "the song's pointed track stays";
    EXPECT_EQ (roll.regionStart, 4.0) << "the region stays the song's";
    EXPECT_EQ (backs, (juce::StringArray { "< T0", "< Strings (take)" }));
}
