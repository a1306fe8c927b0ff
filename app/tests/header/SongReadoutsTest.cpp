// The header's readouts over the services alone (no window): a tempo taken
// from outside gear (MIDI clock in) changes the song without an undo step, and
// the BPM readout and the song summary under the navigator follow it through
// the window's operations, as the header binds them; the summary's follower
// (run after each navigator refresh) makes it again only when its inputs
// moved or another step wrote the label; every edit that remakes the lanes
// gives it the song's own summary.
#include "header/HeaderBar.h"
#include "header/HeaderReadouts.h"
#include "live/SyncControl.h"
#include "studio/TempoEdits.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct SongReadoutsFixture : BareStudioFixture
{
    juce::Component window;
    header::HeaderLayout seats;
    header::HeaderBar bar { studio, actions, window, seats };
    juce::Label summary;
    live::SyncControl sync { studio };

    SongReadoutsFixture()
    {
        auto& session = studio.songSession;
        session.song = smallSong (2);
        session.song.swingAmount = 0.25;
        studio.engine.createEngine (studio.paths, true);
        studio.engine.rebuildEngine (session.song);
        bar.bindSongReadouts (summary);
        // As the live desk binds the sync: its readouts are the window's operations'.
        sync.refreshReadouts = [this] { actions.refreshReadouts(); };
    }
};
} // namespace

TEST_F (SongReadoutsFixture, AClockInTempoReachesTheSongAndEveryReadoutFollows)
{
    const auto& song = studio.songSession.song;
    ASSERT_FALSE (studio.songSession.history.canUndo());
    for (const double bpm : { 128.04, 96.96, 140.0 })
    {
        SCOPED_TRACE (bpm);
        sync.clockInTempo (bpm);
        const double kept = live::SyncControl::oneDecimal (bpm);
        EXPECT_EQ (song.bpm, kept);
        EXPECT_EQ (bar.bpmLabel.getText(), studio::bpmReadoutText (kept));
        EXPECT_EQ (summary.getText(), header::songSummaryText (song));
        EXPECT_TRUE (summary.getText().isNotEmpty());
        EXPECT_DOUBLE_EQ (bar.swingSlider.getValue(), 0.25);
    }
    EXPECT_FALSE (studio.songSession.history.canUndo()) << "a tempo from outside gear is no undo step";
}

TEST_F (SongReadoutsFixture, TheSummaryFollowerShowsTheSongOnShowAndTakesBackItsLabel)
{
    auto follow = bar.songSummaryFollower (summary);
    auto& takes = studio.takes;
    struct Step
    {
        const char* what;
        std::function<void()> change;
        std::function<Song()> shown; // the song the summary should read
    };
    const Step steps[] = {
        { "the song as it stands", [] {}, [this] { return studio.songSession.song; } },
        { "a track added", [this] { studio.songSession.song.tracks.push_back (studio.songSession.song.tracks.front()); },
          [this] { return studio.songSession.song; } },
        { "bars added", [this] { studio.songSession.song.lengthBars += 8.0; }, [this] { return studio.songSession.song; } },
        { "the label written by another step", [this] { summary.setText ("something else", juce::dontSendNotification); },
          [this] { return studio.songSession.song; } },
        { "a take heard", [&takes]
          {
              takes.takeSong = smallSong (5);
              takes.takeSong.lengthBars = 32.0;
              takes.hasPendingTake = true;
              takes.auditioningTake = true;
          },
          [&takes] { return takes.takeSong; } },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.change();
        follow();
        EXPECT_EQ (summary.getText(), header::songSummaryText (step.shown()));
    }
    EXPECT_TRUE (summary.getText().contains ("5 TRACKS"));
    EXPECT_TRUE (summary.getText().startsWith ("32 BARS"));
}

TEST_F (SongReadoutsFixture, EveryEditThatRemakesTheLanesGivesTheSummaryTheSongsOwn)
{
    auto& session = studio.songSession;
    auto longer = session.song;
    longer.lengthBars = 24.0;
    ASSERT_TRUE (session.commit (longer, "longer"));
    EXPECT_EQ (summary.getText(), header::songSummaryText (session.song));
    EXPECT_TRUE (summary.getText().startsWith ("24 BARS")) << summary.getText();

    // An edit made in place leaves the lanes, and the label, as they are.
    summary.setText ("kept", juce::dontSendNotification);
    auto inPlace = session.song;
    inPlace.lengthBars = 28.0;
    ASSERT_TRUE (session.commit (inPlace, "in place", studio::inPlaceEditSteps));
    EXPECT_EQ (summary.getText(), "kept");
}
} // namespace mivodaw::test
