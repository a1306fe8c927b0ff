// The tooltips' keeper adds its own rest to the pulse: on its ticks, once the
// pointer has rested long enough with no tip up, the tip window goes.
#include "header/TipKeeper.h"
#include "Support/FakeClocks.h"
#include "studio/Pulse.h"
#include <gtest/gtest.h>

namespace mivodaw::test
{
TEST (TipKeeperDuty, TheRestOnItsOwnDutyLetsTheTipWindowGoAfterTheRest)
{
    FakeClock clock;
    juce::Component owner;
    header::TipKeeper keeper (owner, 620);
    studio::Pulse pulse;
    pulse.addAdvance();
    keeper.addDuty (pulse);
    ASSERT_EQ (pulse.entries().back().name, "resting tips");

    keeper.wake (theme::nowMs());
    ASSERT_TRUE (keeper.isAwake());
    for (int i = 0; i < 30; ++i)
        pulse.tick();
    EXPECT_TRUE (keeper.isAwake()) << "no rest yet: the clock stood still";
    clock.advance (header::TipKeeper::restMs + 1);
    for (int i = 0; i < 15; ++i)
        pulse.tick();
    EXPECT_FALSE (keeper.isAwake());
}
} // namespace mivodaw::test
