// The window's panel table over a built window: every row's panel is one of
// the window's own children, listed once; and once the stage is up every row
// kept under the veil lies behind it, those the veil moved stacked in the
// table's order.
#include "MainWindowTestSupport.h"

#include <set>

using mivodaw::test::WindowFixture;

TEST_F (WindowFixture, EveryPanelRowIsAChildOfTheWindowOnce)
{
    auto w = openWindow();
    std::set<const juce::Component*> seen;
    for (const auto& row : w->panelRows)
    {
        ASSERT_NE (row.panel, nullptr);
        EXPECT_TRUE (seen.insert (row.panel).second) << "row listed twice: " << row.panel->getName();
        EXPECT_EQ (row.panel->getParentComponent(), w.get()) << row.panel->getName();
        EXPECT_NE (row.roles, 0u) << "a row with no part to play: " << row.panel->getName();
    }
}

TEST_F (WindowFixture, TheStageLaysItsPanelRowsUnderTheVeilInTheTablesOrder)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1920, 1080);
    const auto above = [&] (const juce::Component& c, const juce::Component& other)
    { return w->getIndexOfChildComponent (&c) > w->getIndexOfChildComponent (&other); };
    // The veil rises to just behind the chat column: the rows above the
    // column then are the ones it lays back under itself.
    std::vector<const juce::Component*> movedByTheVeil;
    mainwindow::forEachPanel (w->panelRows, mainwindow::underVeil, [&] (juce::Component& c)
    {
        if (above (c, w->chatPanel))
            movedByTheVeil.push_back (&c);
    });
    ASSERT_GE (movedByTheVeil.size(), 2u) << "the check needs rows the veil has to move";

    w->headerBar.agentButton.setToggleState (true, juce::dontSendNotification);
    w->viewState.stageShown = true;
    w->stageBlend = 1.0f;
    w->resized();
    ASSERT_TRUE (w->stageVeil.isVisible());

    mainwindow::forEachPanel (w->panelRows, mainwindow::underVeil,
                              [&] (juce::Component& c) { EXPECT_FALSE (above (c, w->stageVeil)) << c.getName(); });
    for (size_t i = 1; i < movedByTheVeil.size(); ++i)
        EXPECT_LT (w->getIndexOfChildComponent (movedByTheVeil[i - 1]), w->getIndexOfChildComponent (movedByTheVeil[i]))
            << "row " << i << " of those the veil moved";
}
