// The take desk with a review of its own, bound over a bare studio (no
// window) to the panels that follow the take as the window seats them (the
// loop's widgets, the grid, the badge and the score by the stand's notices): the
// header (its Loop, REC and History toggles, the tempo readout), the ruler
// (the loop, the hunk marks, the highlight) and the live grid (the song being
// heard), the roll (the take's reference, its held-back notes) and the score
// (the take's marks). A staged take heard and then kept or passed reaches the
// song and the status line; the walk's focus reaches the ruler and the Loop
// button.
#include "../studio/BareStudioFixture.h"
#include "header/HeaderBar.h"
#include "lanes/LiveGrid.h"
#include "lanes/RulerDesk.h"
#include "lanes/SurgicalBadge.h"
#include "roll/RollBindings.h"
#include "roll/RollFollow.h"
#include "score/ScoreBindings.h"
#include "score/TakeMarks.h"
#include "song/SongChanges.h"
#include "takes/TakeDesk.h"
#include "takes/TakeHunks.h"
#include "takes/TakeRecording.h"
#include "studio/TempoEdits.h"
#include "takes/TakeReview.h"

using namespace mivodaw;

namespace
{
struct TakeDeskPanelsFixture : test::BareStudioFixture
{
    HistoryPanel historyPanel;
    takes::TakeDesk desk { studio, actions, root, historyPanel };
    juce::Component window;
    header::HeaderLayout seats;
    header::HeaderBar bar { studio, actions, window, seats };
    Ruler ruler { studio };
    lanes::RulerDesk rulerDesk { ruler, studio, actions, root };
    LiveGrid grid { studio };
    PianoRollEditor roll;
    Song rollPreview; // a take layer's song while the roll shows one
    ScorePage score { studio };
    SurgicalBadge badge;
    juce::TextButton keep, pass, audition, explain;
    juce::File ipc = root.getChildFile ("agent/ipc");
    int deckFollows = 0;
    studio::Connection rollCloses;

    TakeDeskPanelsFixture()
    {
        ipc.createDirectory();
        studio.agent.requests.exchangeDir = ipc;
        studio.agent.requests.songName = "demo";
        grid.song = &studio.songSession.song;

        // The panels that follow the take stand themselves, bound as the
        // window binds them; then the seams as the window fills them, one
        // line a seat.
        bindScore (score, studio, actions, studio.hookRegistry);
        roll::followStand (roll, studio, rollPreview, [this] { desk.backToSong(); });
        badge.followStand (studio.takes);
        auto& s = desk.seams;
        actions.loopButtonOn = [this] { return bar.loopButton.getToggleState(); }; // as the header's transport binding fills it
        s.followTakeDeck = [this] { ++deckFollows; };
        // Back to the song asks the view to close the roll; the view keys close it as the window's seat does.
        rollCloses = studio.viewState.pageAsks.listenClose ([this] (studio::Page page)
        {
            if (page == studio::Page::pianoRoll)
                roll.setVisible (false);
        });
        roll::bindPianoRoll (roll, studio, actions, studio.hookRegistry);
        desk.bindRecButton (bar.recButton);
        desk.historyLoader.launch = [] (auto job) { job(); };
        desk.historyLoader.post = [] (auto job) { job(); };
        desk.historyGit = [] (const juce::StringArray&) { return juce::String(); };

        desk.bindReviewButtons ({ keep, pass, audition, explain, bar.historyButton });
        desk.bindHistoryHooks();
        desk.bindReview();
        desk.bindHistory();
        desk.bindRecorder();

        const auto f = root.getChildFile ("songs/demo.json");
        saveSong (test::smallSong(), f);
        studio.engine.createEngine (studio.paths, true);
        EXPECT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
    }

    ~TakeDeskPanelsFixture() override
    {
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
        desk.unbind();
    }

    takes::TakeReview& review() { return *desk.review; }

    // A take that raises the first note and plays faster.
    Song stageTake()
    {
        auto take = studio.songSession.song;
        take.tracks[0].notes[0].pitch = 67;
        take.bpm = studio.songSession.song.bpm + 20.0;
        saveSong (take, root.getChildFile ("songs/_prop_demo.json"));
        studio.songSession.hooks.loadTake ("_prop_demo"); // the session's door reaches the desk's review
        EXPECT_TRUE (studio.takes.hasPendingTake);
        return take;
    }

    juce::String requestType() const
    {
        const auto f = ipc.getChildFile ("request.json");
        const auto type = juce::JSON::parse (f.loadFileAsString())["type"].toString();
        f.deleteFile();
        return type;
    }

    // Kept (KEEP asks, the producer merges the take it saved) or passed (PASS
    // armed, then passed): the request, the song and the status line say which.
    void judge (bool kept, const Song& take, const Song& before)
    {
        if (kept)
        {
            keep.onClick();
            EXPECT_EQ (lastStatus(), takes::TakeReview::keepingText ("demo"));
            EXPECT_EQ (requestType(), "accept");
            saveSong (take, studio.songSession.songFile);
            studio.agentHooks.takeMerged();
            EXPECT_EQ (studio.songSession.song.tracks[0].notes[0].pitch, 67);
            EXPECT_EQ (lastStatus(), takes::TakeReview::keptText ("demo"));
            return;
        }
        pass.onClick();
        EXPECT_TRUE (studio.takes.passArmed);
        pass.onClick();
        EXPECT_EQ (requestType(), "reject");
        EXPECT_EQ (songToText (studio.songSession.song), songToText (before));
        EXPECT_EQ (lastStatus(), takes::TakeReview::passedText ("demo"));
    }
};
} // namespace

TEST_F (TakeDeskPanelsFixture, TheDeskMakesItsOwnReviewAndTheStandsActionsReachIt)
{
    ASSERT_NE (desk.review, nullptr);
    EXPECT_EQ (desk.review, desk.ownReview.get());
    EXPECT_EQ (studio.takes.actions, desk.review);
}

// A staged take, heard: the live grid and the tempo readout show the take;
// then kept (the producer merges it) or passed (armed, then passed): the
// song changes or stays, the status line says which, the grid is back on
// the song.
TEST_F (TakeDeskPanelsFixture, AStagedTakeHeardThenKeptOrPassedReachesTheSongAndTheStatusLine)
{
    const struct
    {
        const char* verdict;
        bool keep;
    } cases[] = { { "kept", true }, { "passed", false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.verdict);
        const auto before = studio.songSession.song;
        const auto take = stageTake();
        EXPECT_EQ (grid.song, &studio.songSession.song);

        actions.auditionButtonAction();
        ASSERT_TRUE (studio.takes.auditioningTake);
        EXPECT_EQ (grid.song, &studio.takes.takeSong);
        EXPECT_TRUE (grid.showingTake);
        EXPECT_EQ (bar.bpmLabel.getText(), studio::bpmReadoutText (take.bpm));

        judge (c.keep, take, before);
        EXPECT_FALSE (studio.takes.hasPendingTake);
        EXPECT_FALSE (studio.takes.auditioningTake);
        EXPECT_EQ (grid.song, &studio.songSession.song);
        EXPECT_FALSE (grid.showingTake);
        EXPECT_EQ (bar.bpmLabel.getText(), studio::bpmReadoutText (studio.songSession.song.bpm));
    }
}

// The desk reads what the roll shows from the view and the producer's run
// from the agent's hooks, with no seam between: a take heard, then kept or
// passed, with the roll closed, open on a track the take changes or open on
// a layer only the take has, while the producer runs or not. The take's link
// into the roll's track, the song, the status line, whether the verdict
// takes the roll back to the song, and the ghost glass's stage after it.
TEST_F (TakeDeskPanelsFixture, TheVerdictFollowsTheRollTheViewShowsAndTheProducersRun)
{
    enum class Roll
    {
        closed,
        onSongTrack,
        onTakeLayer
    };
    const struct
    {
        const char* name;
        bool keep;
        Roll roll;
        bool busy;
        int linkedTrack; // the take's record the roll's link points at; -1: none
        bool rollShownAfter;
        int ghostStageAfter; // 1 composing, 0 none
    } cases[] = {
        { "kept, the roll closed, the producer idle", true, Roll::closed, false, -1, false, 0 },
        { "kept, the roll on the take's track, the producer running", true, Roll::onSongTrack, true, 0, true, 1 },
        { "passed, the roll on the take's track, the producer idle", false, Roll::onSongTrack, false, 0, true, 0 },
        { "passed, the roll closed, the producer running", false, Roll::closed, true, -1, false, 1 },
        { "passed, the roll on the take's own layer, the producer idle", false, Roll::onTakeLayer, false, 2, false, 0 },
    };
    const auto demo = root.getChildFile ("songs/demo.json");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        saveSong (test::smallSong(), demo);
        ASSERT_TRUE (studio.songSession.loadSong (demo));
        const auto before = studio.songSession.song;
        ASSERT_EQ (before.tracks.size(), 2u);

        // The take raises the first note and brings a layer of its own.
        auto take = before;
        take.tracks[0].notes[0].pitch = 67;
        auto layer = before.tracks[1];
        layer.id = layer.name = "Layer";
        take.tracks.push_back (layer);
        saveSong (take, root.getChildFile ("songs/_prop_demo.json"));

        studio.agentHooks.run.busy = c.busy;
        roll.setVisible (false);
        roll.bindTrack (nullptr, -1, true);
        if (c.roll == Roll::onSongTrack)
            roll::openOnTrack (roll, studio, &studio.songSession.song, 0, false, false);
        if (c.roll == Roll::onTakeLayer)
        {
            rollPreview = {};
            rollPreview.tracks.push_back (layer);
            roll::openOnTrack (roll, studio, &rollPreview, 0, true, false);
        }
        roll.setVisible (c.roll != Roll::closed);
        ASSERT_EQ (studio.viewState.roll.shown, c.roll != Roll::closed);

        studio.songSession.hooks.loadTake ("_prop_demo");
        ASSERT_TRUE (studio.takes.hasPendingTake);
        EXPECT_EQ (studio.takes.rollDeltaPosition, c.linkedTrack);
        actions.auditionButtonAction();
        ASSERT_TRUE (studio.takes.auditioningTake);

        judge (c.keep, take, before);
        EXPECT_FALSE (studio.takes.hasPendingTake);
        EXPECT_FALSE (studio.takes.auditioningTake);
        EXPECT_EQ (studio.takes.rollDeltaPosition, -1);
        EXPECT_EQ (roll.isVisible(), c.rollShownAfter);
        EXPECT_EQ (studio.viewState.roll.shown, c.rollShownAfter);
        EXPECT_EQ (desk.ghostStage(), c.ghostStageAfter);
    }
}

// The walk's focus on a hunk loops it: the Loop button and the ruler follow
// the transport's loop, the ruler marks the take's hunks with the looped one;
// the Loop button's click reads the button; a cleared loop leaves the ruler.
TEST_F (TakeDeskPanelsFixture, TheWalksFocusReachesTheRulerAndTheLoopButtonAndTheRulerMarksTheHunks)
{
    stageTake();
    const auto hunks = takes::collectHunks (studio.takes, studio.songSession.song);
    ASSERT_FALSE (hunks.empty());
    review().markHunks();
    ASSERT_EQ (ruler.hunkSpans.size(), hunks.size());
    EXPECT_EQ (ruler.focusedHunk, -1);

    review().walk (true, false);
    const auto& engine = studio.engine;
    ASSERT_TRUE (engine.loopOn);
    EXPECT_DOUBLE_EQ (engine.loopStart, hunks[0].start);
    EXPECT_DOUBLE_EQ (engine.loopEnd, hunks[0].end);
    EXPECT_TRUE (bar.loopButton.getToggleState());
    EXPECT_DOUBLE_EQ (ruler.loopStart, hunks[0].start);
    EXPECT_DOUBLE_EQ (ruler.loopEnd, hunks[0].end);
    ASSERT_EQ (ruler.hunkSpans.size(), hunks.size());
    EXPECT_DOUBLE_EQ (ruler.hunkSpans[0].start, hunks[0].start);
    EXPECT_DOUBLE_EQ (ruler.hunkSpans[0].end, hunks[0].end);
    EXPECT_EQ (ruler.focusedHunk, 0);

    // The Loop button clicked off: the transport reads the button, the ruler follows.
    bar.loopButton.setToggleState (false, juce::dontSendNotification);
    review().loopButtonAction();
    EXPECT_FALSE (engine.loopOn);
    EXPECT_FALSE (bar.loopButton.getToggleState());
    // The loop cleared: the ruler loses it and the hunk is no longer the looped one.
    review().loopRangeAction (-1.0, -1.0);
    EXPECT_LT (ruler.loopStart, 0.0);
    EXPECT_LT (ruler.loopEnd, 0.0);
    EXPECT_EQ (ruler.focusedHunk, -1);
    ASSERT_EQ (ruler.hunkSpans.size(), hunks.size());

    // A card under the pointer lights its track's first hunk on the ruler, and lets go.
    review().chatFlowHunksAction (studio.songSession.song.tracks[0].name, true);
    EXPECT_DOUBLE_EQ (ruler.highlightStart, hunks[0].start);
    EXPECT_DOUBLE_EQ (ruler.highlightEnd, hunks[0].end);
    review().chatFlowHunksAction (studio.songSession.song.tracks[0].name, false);
    EXPECT_LT (ruler.highlightEnd, 0.0);
}

// The header's REC and History toggles follow the desk: REC goes off again
// when no lane is selected, on while a lane records, off when it stops; the
// History toggle comes on with the Time Machine and off when its panel closes.
TEST_F (TakeDeskPanelsFixture, TheRecAndHistoryTogglesFollowTheDesk)
{
    // The REC button pressed on (its toggle flips before its action runs).
    const auto pressRec = [this] (bool on)
    {
        bar.recButton.setToggleState (on, juce::dontSendNotification);
        actions.armRecord (on);
    };
    const struct
    {
        const char* step;
        std::function<void()> act;
        std::function<bool()> followed;
    } steps[] = {
        { "REC with no lane selected", [&] { pressRec (true); },
          [&] { return ! bar.recButton.getToggleState() && ! studio.engine.isRecording() && lastStatus() == takes::selectLaneFirstText; } },
        { "REC on a selected lane", [&]
          {
              studio.currentSelection.laneSelection = { 1 };
              studio.currentSelection.pointedTrack = 1;
              pressRec (true);
          },
          [&] { return bar.recButton.getToggleState() && studio.engine.isRecording(); } },
        { "REC off", [&] { pressRec (false); }, [&] { return ! studio.engine.isRecording() && lastStatus() == "record stopped"; } },
        { "the Time Machine opened", [&] { desk.openHistoryPanel(); }, [&] { return bar.historyButton.getToggleState() && studio.viewState.historyOpen; } },
        { "the history panel closed", [&] { historyPanel.onClose(); }, [&] { return ! bar.historyButton.getToggleState() && ! studio.viewState.historyOpen; } },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.step);
        s.act();
        EXPECT_TRUE (s.followed());
    }
}

// The roll, the score and the loop's widgets following the take and the
// song, each step a gesture and what the panel shows after it.
TEST_F (TakeDeskPanelsFixture, TheRollTheScoreAndTheLoopFollowTheTakeAndTheSong)
{
    const auto name = studio.songSession.song.tracks[0].name;
    roll.bindTrack (&studio.songSession.song, 0, false);
    roll.setVisible (true);
    Song take;
    auto& h = review().hooks;
    const struct
    {
        const char* step;
        std::function<void()> act;
        std::function<bool()> followed;
    } steps[] = {
        { "a take arrives while the roll shows its track", [&]
          {
              take = stageTake();
              studio.agentHooks.onTakeChanged();
          },
          [&]
          {
              return roll.isVisible() && roll.takeReference.tracks.size() == 1 && roll.takeReference.tracks[0].name == name
                     && roll.takeReference.tracks[0].notes.empty() && roll.takeReference.bpm == take.bpm;
          } },
        { "the score marks the take", [] {}, [&] { return score.takeOnStand && score.takeSong == &studio.takes.takeSong; } },
        { "the roll reads the take's changes to its track", [] {}, [&] { return roll.heldBack.empty() && roll.proposalChanges() != nullptr; } },
        { "the take's note held back in the roll", [&] { review().pianoRollHunkHoldAction (0); },
          [&] { return roll.heldBack == std::set<std::size_t> { 0 } && studio.takes.heldBackNotes[name].size() == 1; } },
        { "held again: let go", [&] { review().pianoRollHunkHoldAction (0); }, [&] { return roll.heldBack.empty(); } },
        { "a take without the roll's track arrives", [&]
          {
              studio.takes.takeSong.tracks[0].name = name + " (take)";
              studio.agentHooks.onTakeChanged();
          },
          [&] { return ! roll.isVisible(); } },
        { "the take passed: the score lets it go", [&]
          {
              review().passButtonAction();
              review().passButtonAction();
          },
          [&] { return ! studio.takes.hasPendingTake && ! score.takeOnStand && score.takeSong == nullptr; } },
        { "a loop", [&]
          {
              studio.engine.loopStart = 4.0;
              studio.engine.loopEnd = 8.0;
              studio.engine.loopOn = true;
              h.loopChanged();
          },
          [&] { return bar.loopButton.getToggleState() && ruler.loopStart == 4.0; } },
        { "another song: the loop goes", [&]
          {
              const auto other = root.getChildFile ("songs/other.json");
              saveSong (test::smallSong(), other);
              ASSERT_TRUE (studio.songSession.loadSong (other));
          },
          [&] { return ! bar.loopButton.getToggleState() && ruler.loopStart < 0.0 && ruler.loopEnd < 0.0; } },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.step);
        s.act();
        EXPECT_TRUE (s.followed());
    }
}

// The panels that follow the stand's notices by themselves, no seam between:
// a loop set and cleared reaches the Loop button, the ruler and the roll's
// region; an auditioned take with its verification reaches the score's marks,
// the badge and the tempo readout, and PASS clears them.
TEST_F (TakeDeskPanelsFixture, ThePanelsFollowTheStandsNoticesThemselves)
{
    const auto songBpm = studio.songSession.song.bpm;
    Song take;
    const struct
    {
        const char* step;
        std::function<void()> act;
        std::function<bool()> followed;
    } steps[] = {
        { "a loop set", [&] { review().loopRangeAction (4.0, 8.0); },
          [&]
          {
              return studio.engine.loopOn && bar.loopButton.getToggleState() && ruler.loopStart == 4.0 && ruler.loopEnd == 8.0
                     && roll.regionStart == 4.0 && roll.regionEnd == 8.0;
          } },
        { "the loop cleared", [&] { review().loopRangeAction (-1.0, -1.0); },
          [&]
          {
              return ! bar.loopButton.getToggleState() && ruler.loopStart < 0.0 && ruler.loopEnd < 0.0 && roll.regionStart < 0.0
                     && roll.regionEnd < 0.0;
          } },
        { "a take staged with its verification, auditioned", [&]
          {
              take = stageTake();
              studio.takes.takeVerification = juce::JSON::parse (R"({"note_changes": 1, "touched_tracks": ["T1"]})");
              actions.auditionButtonAction();
          },
          [&]
          {
              return studio.takes.auditioningTake && score.takeOnStand && score.takeSong == &studio.takes.takeSong
                     && badge.text.isNotEmpty() && bar.bpmLabel.getText() == studio::bpmReadoutText (take.bpm)
                     && grid.song == &studio.takes.takeSong;
          } },
        { "PASS, armed then passed", [&]
          {
              pass.onClick();
              pass.onClick();
          },
          [&]
          {
              return ! studio.takes.hasPendingTake && ! studio.takes.auditioningTake && ! score.takeOnStand && score.takeSong == nullptr
                     && badge.text.isEmpty() && bar.bpmLabel.getText() == studio::bpmReadoutText (songBpm)
                     && grid.song == &studio.songSession.song;
          } },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.step);
        s.act();
        EXPECT_TRUE (s.followed());
    }
}

// The seams that became the panels' own follows, each driven by the desk's
// review and read off the panel.
TEST_F (TakeDeskPanelsFixture, EachPanelFollowsWhatTheReviewTellsItsSeam)
{
    auto& h = review().hooks;
    const struct
    {
        const char* seam;
        std::function<void()> act;
        std::function<bool()> followed;
    } cases[] = {
        { "loop", [&]
          {
              studio.engine.loopStart = 4.0;
              studio.engine.loopEnd = 8.0;
              studio.engine.loopOn = true;
              h.loopChanged();
          },
          [&] { return bar.loopButton.getToggleState() && ruler.loopStart == 4.0 && ruler.loopEnd == 8.0; } },
        { "no loop", [&]
          {
              studio.engine.loopStart = studio.engine.loopEnd = -1.0;
              studio.engine.loopOn = false;
              h.loopChanged();
          },
          [&] { return ! bar.loopButton.getToggleState() && ruler.loopStart < 0.0 && ruler.loopEnd < 0.0; } },
        { "hunk marks", [&]
          {
              std::vector<takes::TakeHunk> hunks (2);
              hunks[0].start = 0.0;
              hunks[0].end = 4.0;
              hunks[1].start = 8.0;
              hunks[1].end = 12.0;
              hunks[1].residualDb = -90.0; // measured, under the floor
              h.hunkMarks (hunks, 1);
          },
          [&]
          {
              return ruler.hunkSpans.size() == 2 && ruler.hunkSpans[1].start == 8.0 && ruler.hunkSpans[1].end == 12.0
                     && ruler.inaudibleHunks == std::vector<juce::uint8> { 0, 1 } && ruler.focusedHunk == 1;
          } },
        { "highlight", [&] { h.highlight (2.0, 6.0); }, [&] { return ruler.highlightStart == 2.0 && ruler.highlightEnd == 6.0; } },
        { "highlight off", [&] { h.highlight (-1.0, -1.0); }, [&] { return ruler.highlightStart < 0.0; } },
        { "the deck", [&] { studio.takes.changed(); }, [&] { return deckFollows > 0; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.seam);
        deckFollows = 0;
        c.act();
        EXPECT_TRUE (c.followed());
    }
}
