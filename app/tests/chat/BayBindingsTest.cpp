// The connector bay bound over the services alone (no window): its sync row
// sets the clock's source through the window's operations and shows the
// source the live side follows; a pick runs the connector through the
// producer's desk (an importer this build does not ship says so on the
// status line), an empty pick runs nothing.
#include "../studio/BareStudioFixture.h"
#include "chat/BayBindings.h"

using namespace mivodaw;

namespace
{
struct BayBindingsFixture : test::BareStudioFixture
{
    studio::CardIndex<juce::Component> cards;
    ConnectorBay bay { studio };
    chat::ProducerDesk desk { studio, actions, cards, bay };
    int source = 0;

    BayBindingsFixture()
    {
        actions.syncSource = [this] (int s) { source = s; };
        desk.bindConnectors ({}); // the connector runner's lines to the status line
        chat::bindConnectorBay (bay, desk, actions, studio.hookRegistry, { [this] { return source; } });
    }
};
} // namespace

TEST_F (BayBindingsFixture, TheSyncRowSetsAndShowsTheClocksSource)
{
    ASSERT_TRUE (bay.syncMode != nullptr && bay.setSyncMode != nullptr);
    EXPECT_EQ (bay.syncMode(), 0);
    bay.setSyncMode (2); // MIDI clock
    EXPECT_EQ (source, 2);
    EXPECT_EQ (bay.syncMode(), 2);
}

TEST_F (BayBindingsFixture, APickRunsTheConnectorThroughTheDesk)
{
    ASSERT_TRUE (bay.onPick != nullptr);
    bay.setVisible (true);
    bay.onPick ({});
    EXPECT_TRUE (bay.isVisible()) << "an empty pick runs nothing";
    EXPECT_TRUE (statuses.isEmpty());

    const auto chosen = root.getChildFile ("My Set.flp");
    chosen.replaceWithText ("flp");
    desk.chooseImportFile = [&chosen] (const juce::String&, std::function<void (const juce::File&)> done) { done (chosen); };
    bay.onPick ("in_flp");
    EXPECT_FALSE (bay.isVisible());
    EXPECT_FALSE (studio.agent.connectorRunning());
    EXPECT_EQ (lastStatus(), "FL Studio import needs tools/flp_import.py, which this build does not ship");

    for (const auto& b : studio.hookRegistry.bindings())
        EXPECT_EQ (b.folder, "chat") << b.hook;
}
