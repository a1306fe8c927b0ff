// Tap tempo: the count shown until the third tap, the tempo from the mean
// interval of the last seven taps, a new series after two seconds, the clamp.
#include "studio/TapTempo.h"
#include <gtest/gtest.h>

using mivodaw::studio::TapTempo;

TEST (TapTempo, CountsThenTheTempoOfTheLastSevenTaps)
{
    TapTempo t;
    EXPECT_EQ (t.tap (1000).status, "tap: keep going (1/3)");
    EXPECT_EQ (t.tap (1500).status, "tap: keep going (2/3)");
    const auto third = t.tap (2000);
    ASSERT_TRUE (third.bpm.has_value());
    EXPECT_DOUBLE_EQ (*third.bpm, 120.0);
    EXPECT_EQ (third.status, "tap -> 120.0 bpm");

    // Eight quick taps: the first (far off the beat) has dropped out of the mean.
    TapTempo quick;
    quick.tap (0);
    for (int i = 0; i < 7; ++i)
        quick.tap (1000 + 400.0 * i);
    EXPECT_EQ (quick.tapTimes.size(), 7u);
    EXPECT_DOUBLE_EQ (*quick.tap (1000 + 400.0 * 7).bpm, 150.0);
}

TEST (TapTempo, PausesRestartAndTheTempoIsClamped)
{
    TapTempo slow;
    for (int i = 0; i < 5; ++i)
    {
        const auto r = slow.tap (2100.0 * i);
        EXPECT_EQ (r.status, "tap: keep going (1/3)") << i;
        EXPECT_FALSE (r.bpm.has_value());
    }
    TapTempo edge;
    edge.tap (0);
    edge.tap (2000);
    const auto r = edge.tap (4000); // 30 bpm, clamped
    EXPECT_DOUBLE_EQ (*r.bpm, 40.0);
    EXPECT_EQ (r.status, "tap -> 40.0 bpm");
    TapTempo fast;
    fast.tap (0);
    fast.tap (0);
    EXPECT_DOUBLE_EQ (*fast.tap (0).bpm, 220.0);
}
