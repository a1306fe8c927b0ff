// The links between panels whose folders stand apart, bound over the
// services alone (no window): each owner fills its slot in the operations'
// panel links in its own binding, the panel on the other side calls it, and
// the call reaches the owner's effect whichever was bound first. An empty
// slot does nothing.
#include "ears/EarsBindings.h"
#include "ears/HearStrip.h"
#include "factory/FactoryBindings.h"
#include "header/HeaderBar.h"
#include "header/HeaderReadouts.h"
#include "lanes/LaneStack.h"
#include "lanes/LanesBindings.h"
#include "lanes/LiveGrid.h"
#include "roll/RollBindings.h"
#include "takes/GhostGlass.h"
#include "takes/HistoryPanel.h"
#include "takes/TakeDesk.h"
#include "BareStudioFixture.h"
#include "../takes/GhostLanes.h"

namespace mivodaw::test
{
namespace
{
struct PanelLinksFixture : BareStudioFixture
{
    juce::Component window;
    HistoryPanel history;
    takes::TakeDesk takeDesk { studio, actions, root, history };
    GhostGlass glass;
    theme::DeviceDeck deck;
    factory::FaceWindows faces { studio, deck };
    lanes::LaneStack stack { studio, actions, window };
    LiveGrid grid { studio };
    studio::Connection lanesFollowing = stack.followSong ({});
    PianoRollEditor roll;
    HearStrip strip;
    header::HeaderLayout seats;
    header::HeaderBar bar { studio, actions, window, seats };
    juce::Label summary;

    PanelLinksFixture()
    {
        window.setBounds (0, 0, 1200, 600);
        window.addChildComponent (roll);
        roll.setBounds (100, 50, 900, 400);
        openDemoSong (smallSong (3));
        studio.songSession.afterSongOpened();

        // The callers first, then the owners: the order of the bindings does not matter.
        factory::bindFaceWindows (faces, studio, actions, studio.hookRegistry, {});
        lanes::bindLaneStack (stack, grid, studio, actions);
        stack.rebuild();
        ears::bindHearStrip (strip, studio, actions, studio.hookRegistry);
        roll::bindPianoRoll (roll, studio, actions, studio.hookRegistry);
        bar.bindSongReadouts (summary);

        // The ghost glass over three lanes on screen, the first and the third touched by a pending take.
        takeDesk.ghostGlass = &glass;
        takeDesk.seams.ghostView = []
        {
            takes::TakeDesk::Seams::GhostView view;
            view.canvas = { 0, 0, 800, 300 };
            return view;
        };
        actions.laneDoors.sight = test::threeLanesOnScreen;
        studio.takes.takeSong = studio.songSession.song;
        studio.takes.hasPendingTake = true;
    }
    ~PanelLinksFixture() override
    {
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
    }
};
} // namespace

TEST_F (PanelLinksFixture, EachSlotTheOwnerFillsReachesItsEffectFromTheOtherSide)
{
    studio::InlineAskInput ask;
    summary.setText ("stale", juce::dontSendNotification);
    struct Link
    {
        const char* what;
        std::function<void()> call;    // as the other side calls it
        std::function<bool()> reached; // the owner's effect
    };
    const Link links[] = {
        { "the face deck shows or hides: the take desk lays its ghost panes out", [this] { faces.layoutGhostPanes(); },
          [this] { return glass.phase == 2 && glass.panes.size() == 2 && glass.paneNames == juce::StringArray { "T0", "T2" }; } },
        { "the inline ask finds the roll's corner and the lanes in the window",
          [this, &ask] { roll.setVisible (true); actions.panelLinks.placeAsk (window, ask); },
          [this, &ask] { return ask.rollVisible && ask.rollTopLeft == juce::Point<int> (100, 50) && ask.laneCount == stack.lanes.size() && ask.laneAt != nullptr; } },
        { "the canvas moved: the hear strip follows its length and the beats on show",
          [this] { actions.panelLinks.call (actions.panelLinks.hearStripFollows, 16.0, std::pair { 0.25, 0.5 }); },
          [this] { return strip.songLengthBeats == 16.0 && strip.windowStart == 0.25 && strip.windowEnd == 0.5; } },
        { "the navigator refreshed: the song summary follows the song on show", [this] { actions.panelLinks.call (actions.panelLinks.summaryFollows); },
          [this] { return summary.getText() == header::songSummaryText (studio.songSession.song); } },
    };
    ASSERT_EQ (stack.lanes.size(), 3);
    for (const auto& link : links)
    {
        SCOPED_TRACE (link.what);
        ASSERT_FALSE (link.reached());
        link.call();
        EXPECT_TRUE (link.reached());
    }
}

using UnboundLinksFixture = BareStudioFixture;

TEST_F (UnboundLinksFixture, EmptySlotsDoNothing)
{
    juce::Component window;
    studio::InlineAskInput ask;
    auto& links = actions.panelLinks;
    links.call (links.ghostPanes);
    links.placeAsk (window, ask);
    links.call (links.hearStripFollows, 16.0, std::pair { 0.25, 0.5 });
    links.call (links.summaryFollows);
    EXPECT_EQ (ask.laneCount, 0);
    EXPECT_FALSE (ask.rollVisible);
    EXPECT_EQ (ask.laneAt, nullptr);
}
} // namespace mivodaw::test
