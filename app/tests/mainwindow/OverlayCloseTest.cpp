// Closing the window's on-demand overlays: the song picker (a stand-in
// component here; the song sessions open the real one) and the producer's
// console go through one close: the running animation stopped, hidden, let
// go of at once, deleted when the message loop runs, the ghost panes laid out
// again. The picker ends on top of the overlays, under the console.
#include "MainWindowTestSupport.h"

using namespace mivodaw;
using mivodaw::test::WindowFixture;

namespace
{
// Counts its deletions, so a double delete or a leak shows.
struct StandInPicker : juce::Component
{
    explicit StandInPicker (int& deletions) : deleted (deletions) {}
    ~StandInPicker() override { ++deleted; }
    int& deleted;
};

StandInPicker* openStandIn (MainComponent& w, int& deletions)
{
    auto picker = std::make_unique<StandInPicker> (deletions);
    auto* raw = picker.get();
    w.songPicker = std::move (picker);
    w.addAndMakeVisible (*raw);
    raw->setBounds (w.getLocalBounds());
    return raw;
}

bool isChild (const MainComponent& w, const juce::Component* c) { return w.getIndexOfChildComponent (c) >= 0; }

// The window's n-th child from the top among those not kept always on top
// (the tooltip and the pop-over panels stay above every overlay).
const juce::Component* topmost (const MainComponent& w, int n)
{
    for (int k = w.getNumChildComponents(); --k >= 0;)
        if (const auto* c = w.getChildComponent (k); ! c->isAlwaysOnTop() && n-- == 0)
            return c;
    return nullptr;
}
} // namespace

TEST_F (WindowFixture, TheSongPickerClosesThroughEitherCallOnceAndIsDeletedLater)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1600, 900);
    auto& animator = juce::Desktop::getInstance().getAnimator();

    // Both ways in: the window's close and the picker's own close callback.
    const std::function<void (MainComponent&)> closes[] { [] (MainComponent& m) { m.closeSongPicker(); },
                                                           [] (MainComponent& m) { m.closePickerAction(); } };
    for (size_t i = 0; i < std::size (closes); ++i)
    {
        int deletions = 0;
        auto* picker = openStandIn (*w, deletions);
        animator.animateComponent (picker, w->getLocalBounds().reduced (100), 0.5f, 5000, false, 1.0, 1.0); // still fading
        ASSERT_TRUE (animator.isAnimating (picker));

        closes[i] (*w);
        EXPECT_EQ (w->songPicker, nullptr) << i;
        EXPECT_FALSE (animator.isAnimating (picker)) << i;
        EXPECT_FALSE (picker->isVisible()) << i;
        EXPECT_FALSE (isChild (*w, picker)) << i;
        EXPECT_EQ (picker->getBounds(), w->getLocalBounds()) << "stopped where it was, not moved to the animation's end";
        EXPECT_EQ (deletions, 0) << "deleted only when the loop runs: the close may come from the picker's own button";

        // Closing again (either way) with no picker does nothing.
        w->closeSongPicker();
        w->closePickerAction();
        pump (20);
        EXPECT_EQ (deletions, 1) << i;
    }
}

TEST_F (WindowFixture, TheConsoleClosesTheSameWayAndItsButtonIsRepainted)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1600, 900);
    w->actions.showAgentConsole();
    ASSERT_NE (w->agentConsole, nullptr);
    juce::Component::SafePointer<juce::Component> console (w->agentConsole.get());
    ASSERT_TRUE (juce::Desktop::getInstance().getAnimator().isAnimating (console.getComponent())); // its fade in
    w->closeAgentConsole();
    EXPECT_EQ (w->agentConsole, nullptr);
    ASSERT_NE (console, nullptr);
    EXPECT_FALSE (juce::Desktop::getInstance().getAnimator().isAnimating (console.getComponent()));
    EXPECT_FALSE (console->isVisible());
    EXPECT_FALSE (isChild (*w, console.getComponent()));
    w->closeAgentConsole();
    pump (20);
    EXPECT_EQ (console, nullptr);
}

// An open picker covers the lanes: no ghost panes while it shows, back when
// it closes; on a rebuild it is raised over everything but the console.
TEST_F (WindowFixture, TheOpenPickerHidesTheGhostPanesAndStaysOnTopUnderTheConsole)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1600, 900);
    w->resized();
    ASSERT_GT (w->session.song.tracks.size(), 1u);
    w->takeStand.takeChanges.tracks.resize (w->session.song.tracks.size());
    w->takeStand.takeChanges.tracks[1].lines.add ("volume -3 dB");
    w->takeStand.hasPendingTake = true;
    w->tickPulse();
    ASSERT_EQ (w->ghostGlass.panes.size(), 1u);

    int deletions = 0;
    auto* picker = openStandIn (*w, deletions);
    // Something added later (new lanes) goes under the picker again.
    auto* lastLane = w->lanes.getLast();
    ASSERT_NE (lastLane, nullptr);
    lastLane->toFront (false);
    w->raiseOverlays();
    EXPECT_TRUE (w->ghostGlass.panes.empty());
    EXPECT_EQ (topmost (*w, 0), picker);

    w->actions.showAgentConsole();
    ASSERT_NE (w->agentConsole, nullptr);
    picker->toFront (false);
    w->raiseOverlays();
    EXPECT_EQ (topmost (*w, 0), w->agentConsole.get());
    EXPECT_EQ (topmost (*w, 1), picker);
    w->closeAgentConsole();

    w->closeSongPicker();
    EXPECT_EQ (w->ghostGlass.panes.size(), 1u) << "the panes come back with the lanes uncovered";
    pump (20);
    EXPECT_EQ (deletions, 1);
}
