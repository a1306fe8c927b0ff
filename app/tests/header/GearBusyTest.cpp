// The gear follows the producer's run itself, over the services alone (no
// window): busy while the agent hooks say a run goes, idle once it ended, and
// the press still opens the console.
#include "header/HeaderBar.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
TEST_F (BareStudioFixture, TheGearLooksBusyWhileTheProducersRunGoes)
{
    juce::Component window;
    header::HeaderLayout seats;
    header::HeaderBar bar { studio, actions, window, seats };
    juce::StringArray traced;
    actions.trace = [&traced] (const char* name) { traced.add (name); };
    bar.bindProducerControls();
    ASSERT_TRUE ((bool) bar.gearButton.isBusy);

    auto& run = studio.agentHooks.run;
    EXPECT_FALSE (bar.gearButton.isBusy());
    run.shown (true, 1000);
    EXPECT_TRUE (bar.gearButton.isBusy());
    run.shown (false, 2000);
    EXPECT_FALSE (bar.gearButton.isBusy());

    bar.gearButton.onClick();
    EXPECT_TRUE (traced.contains ("showAgentConsole"));
}
} // namespace mivodaw::test
