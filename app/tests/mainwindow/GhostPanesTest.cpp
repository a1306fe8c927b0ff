// The ghost glass's panes: the take's stage, the lanes they cover, the
// arrival times they keep; and the window laying them over its lanes.
#include "MainWindowTestSupport.h"
#include "takes/GhostPanes.h"
#include "song/SongChanges.h"

using namespace mivodaw::takes;
using R = juce::Rectangle<int>;
using mivodaw::test::WindowFixture;

TEST (GhostPanes, StageFromTheTakesState)
{
    const struct
    {
        bool heard, composing, pending;
        int stage;
    } cases[] {
        { false, false, false, 0 }, { false, true, false, 1 }, { false, true, true, 2 },
        { false, false, true, 2 },  { true, false, true, 3 },  { true, true, true, 3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ghostStage (c.heard, c.composing, c.pending), c.stage) << c.heard << c.composing << c.pending;
}

TEST (GhostPanes, ShownLanesTheTakeTouchesClippedToTheCanvas)
{
    const R canvas (0, 100, 1000, 300); // y 100 .. 400
    const std::vector<GhostLane> lanes {
        { R (0, 60, 1000, 56), true, true, "drums" },    // 16 px on the canvas
        { R (0, 120, 1000, 56), true, false, "keys" },   // untouched
        { R (0, 180, 1000, 56), false, true, "folded" },
        { R (0, 240, 1000, 56), true, true, "" },        // no name: its index
        { R (0, 389, 1000, 56), true, true, "eleven" },  // 11 px on the canvas
        { R (0, 390, 1000, 56), true, true, "ten" },     // 10 px: too thin
        { R (0, 500, 1000, 56), true, true, "below" },
    };
    const auto set = collectGhostPanes (true, false, lanes, canvas, 0.0f);
    EXPECT_EQ (set.panes, (std::vector<R> { R (0, 100, 1000, 16), R (0, 240, 1000, 56), R (0, 389, 1000, 11) }));
    EXPECT_EQ (set.names, juce::StringArray ({ "drums", "3", "eleven" }));

    // A stage veil up to half faded in still shows them; past that, none.
    EXPECT_EQ (collectGhostPanes (true, false, lanes, canvas, 0.5f).panes.size(), 3u);
    EXPECT_TRUE (collectGhostPanes (true, false, lanes, canvas, 0.51f).panes.empty());
    // No take on the stand (the agent still composing) or a covering view: none.
    EXPECT_TRUE (collectGhostPanes (false, false, lanes, canvas, 0.0f).panes.empty());
    EXPECT_TRUE (collectGhostPanes (true, true, lanes, canvas, 0.0f).panes.empty());
}

TEST (GhostPanes, ArrivalsKeepKnownNamesAndDropVanishedOnes)
{
    std::map<juce::String, juce::uint32> arrived { { "bass", 100 }, { "keys", 200 } };
    mergeGhostArrivals (arrived, { "bass", "drums" }, 900);
    EXPECT_EQ (arrived, (std::map<juce::String, juce::uint32> { { "bass", 100 }, { "drums", 900 } }));
    mergeGhostArrivals (arrived, {}, 1000);
    EXPECT_TRUE (arrived.empty());
}

// The window lays the panes over its lanes when a take arrives and takes
// them away when it goes; another page hides them.
TEST_F (WindowFixture, GhostPanesFollowTheTakeOverTheLanes)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1600, 900);
    w->resized();
    ASSERT_GT (w->lanes.size(), 0);
    auto& glass = w->ghostGlass;
    EXPECT_EQ (glass.phase, 0);
    EXPECT_FALSE (glass.isVisible());

    // A take that changes the second lane only.
    ASSERT_GT (w->session.song.tracks.size(), 1u);
    w->takeStand.takeChanges.tracks.resize (w->session.song.tracks.size());
    w->takeStand.takeChanges.tracks[1].lines.add ("volume -3 dB");
    w->takeStand.hasPendingTake = true;
    w->tickPulse();
    EXPECT_EQ (glass.phase, 2);
    ASSERT_EQ (glass.panes.size(), 1u);
    EXPECT_TRUE (glass.isVisible());
    EXPECT_EQ (glass.paneNames, juce::StringArray ({ w->session.song.tracks[1].name }));
    EXPECT_EQ (glass.arrivedAt.size(), glass.panes.size());
    EXPECT_TRUE (w->views.lanesRect.contains (glass.panes[0])) << glass.panes[0].toString();
    EXPECT_EQ (glass.panes[0].getY(), juce::jmax (w->lanes[1]->getY(), w->views.lanesRect.getY()));
    mivodaw::test::shoot (*w, "ghost_panes_pending_1600.png");

    // The score page covers the lanes: no panes.
    w->showScore (true);
    EXPECT_TRUE (glass.panes.empty());
    EXPECT_FALSE (glass.isVisible());
    w->showScore (false);
    EXPECT_FALSE (glass.panes.empty());

    w->takeStand.hasPendingTake = false;
    w->takeStand.takeChanges = {};
    w->tickPulse();
    EXPECT_EQ (glass.phase, 0);
    EXPECT_EQ (glass.previousPhase, 2);
    EXPECT_TRUE (glass.panes.empty());
    EXPECT_FALSE (glass.isVisible());
}

// The flip panel's feed: its peak holds and falls, the over flag stays, its
// signature moves with what it shows (and only then is it marked to draw
// again), and while it shows the flip blend moves 0.11 a tick.
TEST_F (WindowFixture, FlipPanelFeedFollowsTheSongAndTheOutput)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1920, 1080);
    auto& port = w->factoryPort;
    w->tickPulse();
    EXPECT_EQ (port.song, &w->session.song);
    EXPECT_EQ (port.state, 0);
    const auto first = port.signature;
    port.screenDirty = false;
    w->tickPulse();
    EXPECT_FALSE (port.screenDirty) << "an unchanged song draws nothing again";

    // Each change that shows moves the signature.
    const std::function<void (MainComponent&)> changes[] {
        [] (MainComponent& m) { m.session.song.tracks[0].gainDb += 1.0; },
        [] (MainComponent& m) { m.session.song.tracks[0].notes.pop_back(); },
        [] (MainComponent& m) { m.laneStack.binder.selection.laneSelection = { 1 }; },
        [] (MainComponent& m) { m.engineLink.soloedTracks = { 2 }; },
        [] (MainComponent& m) { m.session.song.bpm += 1.0; },
        [] (MainComponent& m) { m.session.song.sections.back().name = "outro"; },
    };
    auto last = first;
    for (size_t i = 0; i < std::size (changes); ++i)
    {
        changes[i] (*w);
        port.screenDirty = false;
        w->tickPulse();
        EXPECT_NE (port.signature, last) << i;
        EXPECT_TRUE (port.screenDirty) << i;
        last = port.signature;
    }

    // A loud tick: the peak holds 36 ticks, then falls; -0.1 dB sets the over flag for good.
    w->headerBar.outputMeter.masterLevelDb = -0.1f;
    w->tickPulse();
    EXPECT_TRUE (port.clipLatched);
    EXPECT_EQ (port.levelHistory[(size_t) ((port.levelHistoryIndex + 95) % 96)], -0.1f);
    w->headerBar.outputMeter.masterLevelDb = -60.0f;
    for (int i = 0; i < 36; ++i)
        w->tickPulse();
    EXPECT_EQ (port.peakHoldDb, -0.1f);
    w->tickPulse();
    EXPECT_NEAR (port.peakHoldDb, -0.55f, 1e-4f);
    EXPECT_TRUE (port.clipLatched);

    // Shown, flipped: the blend moves 0.11 a tick and the face change marks it.
    port.setVisible (true);
    port.flipTarget = true;
    port.flipProgress = 0.0f;
    w->tickPulse();
    EXPECT_NEAR (port.flipProgress, 0.11f, 1e-6f);
    for (int i = 0; i < 5; ++i)
        w->tickPulse();
    EXPECT_NEAR (port.flipProgress, 0.66f, 1e-5f);
    port.screenDirty = false;
    w->tickPulse();
    EXPECT_TRUE (port.screenDirty);
}

// The window's lanes read the take's change records while a take waits on
// the stand or is being composed, and none otherwise: the take's new notes
// show on the lanes they land in.
TEST_F (WindowFixture, TheLanesShowTheTakesChangesWhileATakeIsShown)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1600, 900);
    w->resized();
    ASSERT_GT (w->session.song.tracks.size(), 1u);
    auto take = w->session.song;
    ASSERT_FALSE (take.tracks[1].notes.empty());
    auto added = take.tracks[1].notes.front();
    added.start += 0.5;
    added.pitch += 1;
    take.tracks[1].notes.push_back (added);
    w->takeStand.takeSong = take;
    w->takeStand.takeChanges = mivodaw::describeSongChanges (w->session.song, take);
    w->laneStack.rebuild();
    EXPECT_EQ (w->lanes[1]->changes(), nullptr); // no take on the stand yet

    w->takeStand.hasPendingTake = true;
    w->laneStack.rebuild();
    ASSERT_NE (w->lanes[1]->changes(), nullptr);
    EXPECT_EQ (w->lanes[1]->changes()->added.size(), 1u);
    EXPECT_TRUE (w->lanes[0]->changes() == nullptr || w->lanes[0]->changes()->added.empty());

    w->takeStand.hasPendingTake = false;
    w->agentBusy = true; // composing: the records follow without a rebuild
    ASSERT_TRUE (w->lanes[1]->changesSource);
    EXPECT_NE (w->lanes[1]->changesSource(), nullptr);
    w->agentBusy = false;
    EXPECT_EQ (w->lanes[1]->changesSource(), nullptr);
}
