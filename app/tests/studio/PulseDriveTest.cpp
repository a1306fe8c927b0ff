// What makes the pulse tick: the display's refreshes while they come, thirty
// ticks a second whatever their rate, its own timer when they stop, and
// never two ticks for one thirtieth of a second at a hand-over or a burst
// after a stall. Times are given, not waited for.
#include "studio/PulseDrive.h"
#include <gtest/gtest.h>
#include <vector>

using mivodaw::studio::PulseDrive;

namespace
{
// The times the pulse ticks at, for refreshes at `hz` (each `jitterMs` late
// on every third one) from `from` for `seconds`.
std::vector<double> refreshTicks (PulseDrive& d, double hz, double from, double seconds, double jitterMs = 0.0)
{
    std::vector<double> at;
    const int n = (int) (seconds * hz);
    for (int i = 0; i < n; ++i)
    {
        const double t = from + i * 1000.0 / hz + (i % 3 == 2 ? jitterMs : 0.0);
        if (d.refresh (t))
            at.push_back (t);
    }
    return at;
}
} // namespace

TEST (PulseDrive, RefreshesOfAnyRateGiveThirtyTicksASecond)
{
    struct Case
    {
        double hz, jitterMs;
    };
    for (const auto& c : std::vector<Case> { { 100.0, 0.0 }, { 60.0, 0.0 }, { 144.0, 0.0 }, { 75.0, 0.0 }, { 100.0, 1.5 }, { 59.94, 0.0 } })
    {
        SCOPED_TRACE (juce::String (c.hz) + " Hz, jitter " + juce::String (c.jitterMs));
        PulseDrive d;
        const auto at = refreshTicks (d, c.hz, 5000.0, 10.0, c.jitterMs);
        EXPECT_NEAR ((double) at.size(), 300.0, 1.0);
        const double refreshMs = 1000.0 / c.hz;
        for (size_t i = 1; i < at.size(); ++i)
        {
            const double gap = at[i] - at[i - 1];
            EXPECT_GE (gap, PulseDrive::periodMs - refreshMs - PulseDrive::slackMs - c.jitterMs) << i;
            EXPECT_LE (gap, PulseDrive::periodMs + refreshMs + c.jitterMs) << i;
        }
        EXPECT_TRUE (d.drivenByRefresh());
        EXPECT_EQ (d.timerHz(), PulseDrive::watchHz) << "the own timer only watches";
    }
}

TEST (PulseDrive, TheOwnTimerDrivesUntilRefreshesComeAndAgainWhenTheyStop)
{
    PulseDrive d;
    EXPECT_EQ (d.timerHz(), PulseDrive::ownHz);
    std::vector<double> at;
    double t = 1000.0;
    for (int i = 0; i < 30; ++i, t += 33.0)
        if (d.timer (t))
            at.push_back (t);
    EXPECT_EQ (at.size(), 30u) << "without refreshes every timer call ticks";

    // Refreshes begin 5 ms after the last timer tick: the next tick keeps
    // its thirtieth of a second, and the timer falls back to watching.
    const double lastTimerTick = at.back();
    const auto refreshed = refreshTicks (d, 100.0, lastTimerTick + 5.0, 2.0);
    ASSERT_FALSE (refreshed.empty());
    EXPECT_GE (refreshed.front() - lastTimerTick, PulseDrive::periodMs - PulseDrive::slackMs);
    EXPECT_EQ (d.timerHz(), PulseDrive::watchHz);
    const double lastRefresh = lastTimerTick + 5.0 + 199 * 10.0;
    EXPECT_FALSE (d.timer (lastRefresh + 100.0)) << "the watch finds the refreshes flowing";
    EXPECT_EQ (d.timerHz(), PulseDrive::watchHz);

    // The refreshes stop (the window left the screen): the watch takes over.
    EXPECT_TRUE (d.timer (lastRefresh + 1000.0));
    EXPECT_EQ (d.timerHz(), PulseDrive::ownHz);
    EXPECT_FALSE (d.drivenByRefresh());
    EXPECT_TRUE (d.timer (lastRefresh + 1033.0));

    // And they come back: no second tick within the same thirtieth.
    EXPECT_FALSE (d.refresh (lastRefresh + 1040.0));
    EXPECT_TRUE (d.refresh (lastRefresh + 1070.0));
    EXPECT_EQ (d.timerHz(), PulseDrive::watchHz);
}

TEST (PulseDrive, ARefreshAfterAStallTicksOnceAndTheScheduleStartsAgain)
{
    PulseDrive d;
    const auto before = refreshTicks (d, 100.0, 0.0, 1.0);
    ASSERT_FALSE (before.empty());
    const double resume = 990.0 + 500.0; // the message loop stood still for half a second
    const auto after = refreshTicks (d, 100.0, resume, 1.0);
    ASSERT_GE (after.size(), 2u);
    EXPECT_EQ (after[0], resume);
    EXPECT_GE (after[1] - after[0], PulseDrive::periodMs - PulseDrive::slackMs) << "no burst to catch up";
    EXPECT_NEAR ((double) after.size(), 30.0, 1.0);
}
