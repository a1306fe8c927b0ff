// The ghost glass's panes: the take's stage, the lanes they cover, the
// arrival times they keep; and the window laying them over its lanes.
#include "MainWindowTestSupport.h"
#include "mainwindow/GhostPanes.h"

using namespace mainwindow;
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

TEST (GhostPanes, ShownLanesWithContentClippedToTheCanvas)
{
    const R canvas (0, 100, 1000, 300); // y 100 .. 400
    const std::vector<GhostLane> lanes {
        { R (0, 60, 1000, 56), true, true, "drums" },   // 16 px on the canvas
        { R (0, 120, 1000, 56), true, false, "empty" }, // no content
        { R (0, 180, 1000, 56), false, true, "folded" },
        { R (0, 240, 1000, 56), true, true, "" },       // no name: its index
        { R (0, 392, 1000, 56), true, true, "sliver" }, // 8 px on the canvas
        { R (0, 500, 1000, 56), true, true, "below" },
    };
    const auto set = collectGhostPanes (2, false, lanes, canvas, false);
    EXPECT_EQ (set.panes, (std::vector<R> { R (0, 100, 1000, 16), R (0, 240, 1000, 56) }));
    EXPECT_EQ (set.names, juce::StringArray ({ "drums", "3" }));

    // Rows squeezed far out: any sliver counts.
    EXPECT_EQ (collectGhostPanes (2, false, lanes, canvas, true).names, juce::StringArray ({ "drums", "3", "sliver" }));
    // Stage 0 or a covering view: none.
    EXPECT_TRUE (collectGhostPanes (0, false, lanes, canvas, false).panes.empty());
    EXPECT_TRUE (collectGhostPanes (1, true, lanes, canvas, false).panes.empty());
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

    w->takeStand.hasPendingTake = true;
    w->tickPulse();
    EXPECT_EQ (glass.phase, 2);
    ASSERT_FALSE (glass.panes.empty());
    EXPECT_TRUE (glass.isVisible());
    EXPECT_EQ ((int) glass.paneNames.size(), (int) glass.panes.size());
    EXPECT_EQ (glass.arrivedAt.size(), glass.panes.size());
    for (const auto& pane : glass.panes)
        EXPECT_TRUE (w->views.lanesRect.contains (pane)) << pane.toString();
    const int lanesWithContent = (int) std::count_if (w->lanes.begin(), w->lanes.end(), [] (auto* lane)
    {
        return lane->isVisible() && lane->track != nullptr
               && (! lane->track->notes.empty() || ! lane->track->audioClips.empty() || ! lane->track->clips.empty())
               && lane->getBounds().getIntersection (lane->getParentComponent()->getLocalBounds()).getHeight() > 10;
    });
    EXPECT_LE ((int) glass.panes.size(), lanesWithContent);
    mivodaw::test::shoot (*w, "ghost_panes_pending_1600.png");

    // The score page covers the lanes: no panes.
    w->showScore (true);
    EXPECT_TRUE (glass.panes.empty());
    EXPECT_FALSE (glass.isVisible());
    w->showScore (false);
    EXPECT_FALSE (glass.panes.empty());

    w->takeStand.hasPendingTake = false;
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
    EXPECT_EQ (port.mode, 0);
    const auto first = port.signature;
    port.dirty = false;
    w->tickPulse();
    EXPECT_FALSE (port.dirty) << "an unchanged song draws nothing again";

    // Each change that shows moves the signature.
    const std::function<void (MainComponent&)> changes[] {
        [] (MainComponent& m) { m.session.song.tracks[0].gainDb += 1.0; },
        [] (MainComponent& m) { m.session.song.tracks[0].notes.pop_back(); },
        [] (MainComponent& m) { m.selectedTracks = { 1 }; },
        [] (MainComponent& m) { m.engineLink.soloedTracks = { 2 }; },
        [] (MainComponent& m) { m.session.song.bpm += 1.0; },
        [] (MainComponent& m) { m.session.song.sections.back().name = "outro"; },
    };
    auto last = first;
    for (size_t i = 0; i < std::size (changes); ++i)
    {
        changes[i] (*w);
        port.dirty = false;
        w->tickPulse();
        EXPECT_NE (port.signature, last) << i;
        EXPECT_TRUE (port.dirty) << i;
        last = port.signature;
    }

    // A loud tick: the peak holds 36 ticks, then falls; -0.1 dB sets the over flag for good.
    w->outputMeter.masterLevelDb = -0.1f;
    w->tickPulse();
    EXPECT_TRUE (port.over);
    EXPECT_EQ (port.levelHistory[(size_t) ((port.historyIndex + 95) % 96)], -0.1f);
    w->outputMeter.masterLevelDb = -60.0f;
    for (int i = 0; i < 36; ++i)
        w->tickPulse();
    EXPECT_EQ (port.peakHoldDb, -0.1f);
    w->tickPulse();
    EXPECT_NEAR (port.peakHoldDb, -0.55f, 1e-4f);
    EXPECT_TRUE (port.over);

    // Shown, flipped: the blend moves 0.11 a tick and the face change marks it.
    port.setVisible (true);
    port.flipped = true;
    port.flipBlend = 0.0f;
    w->tickPulse();
    EXPECT_NEAR (port.flipBlend, 0.11f, 1e-6f);
    for (int i = 0; i < 5; ++i)
        w->tickPulse();
    EXPECT_NEAR (port.flipBlend, 0.66f, 1e-5f);
    port.dirty = false;
    w->tickPulse();
    EXPECT_TRUE (port.dirty);
}
