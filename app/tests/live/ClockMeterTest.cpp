// The clock meter over a fake clock: when a steady clock hands its tempo on,
// what starts the measuring over, and which tempos are never handed on.
#include "live/ClockMeter.h"
#include <gtest/gtest.h>
#include <vector>

using namespace mivodaw::live;

namespace
{
struct Run
{
    std::vector<int> postedAt; // 1-based tick numbers
    std::vector<double> tempos;
};

// `ticks` ticks at a steady tempo from `startMs`.
Run steady (ClockMeter& meter, double bpm, int ticks, double startMs = 1000.0, int firstTick = 1)
{
    Run r;
    const double interval = 60000.0 / bpm / 24.0;
    for (int i = 0; i < ticks; ++i)
        if (const auto t = meter.tick (startMs + i * interval))
        {
            r.postedAt.push_back (firstTick + i);
            r.tempos.push_back (*t);
        }
    return r;
}
} // namespace

TEST (ClockMeter, ASteadyClockHandsItsTempoOnAtTheSeventyThirdTickAndThenHolds)
{
    ClockMeter meter;
    const auto r = steady (meter, 120.0, 400);
    ASSERT_EQ (r.postedAt.size(), 1u);
    EXPECT_EQ (r.postedAt[0], 73);
    EXPECT_NEAR (r.tempos[0], 120.0, 1e-6);

    // A drift within half a BPM of the tempo handed on says nothing; past it, it does.
    ClockMeter drifting;
    steady (drifting, 120.0, 73);
    const auto near = steady (drifting, 120.4, 200, 1000.0 + 73 * 20.833);
    EXPECT_TRUE (near.postedAt.empty());
    const auto far = steady (drifting, 121.0, 200, 1000.0 + 273 * 20.83);
    ASSERT_FALSE (far.tempos.empty());
    EXPECT_NEAR (far.tempos[0], 121.0, 1e-6);
}

TEST (ClockMeter, GapsAndBurstsStartTheMeasuringOver)
{
    struct Case
    {
        const char* what;
        double gapMs; // one interval of this length after 60 steady ticks
        int firstPost; // the tick that posts afterwards
    } cases[] = {
        // Reset at tick 61: two quarter notes agree with the tempo measured before.
        { "200 ms", 200.0, 61 + 48 },
        { "1 ms", 1.0, 61 + 48 },
        // Accepted: the quarter note it spoils breaks the run, three more make it.
        { "199 ms", 199.0, 145 },
        { "1.5 ms", 1.5, 145 },
    };
    for (const auto& c : cases)
    {
        ClockMeter meter;
        const double interval = 60000.0 / 120.0 / 24.0;
        double now = 1000.0;
        int tick = 0;
        int posted = -1;
        auto step = [&] (double dt)
        {
            now += dt;
            ++tick;
            if (meter.tick (now) && posted < 0)
                posted = tick;
        };
        for (int i = 0; i < 60; ++i)
            step (i == 0 ? 0.0 : interval);
        step (c.gapMs);
        if (c.gapMs >= 200.0 || c.gapMs <= 1.0)
        {
            EXPECT_EQ (meter.intervals, 0) << c.what;
            EXPECT_EQ (meter.stableCount, 0) << c.what;
            EXPECT_EQ (meter.sumMs, 0.0) << c.what;
        }
        for (int i = 0; i < 200; ++i)
            step (interval);
        EXPECT_EQ (posted, c.firstPost) << c.what;
    }

    // A burst of ticks 1 ms apart never measures anything.
    ClockMeter burst;
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE (burst.tick (1000.0 + i)) << i;
    EXPECT_EQ (burst.intervals, 0);
}

TEST (ClockMeter, TemposOutsideFortyToTwoHundredTwentyAreNeverHandedOn)
{
    for (double bpm : { 39.9, 220.1, 20.0, 300.0 })
    {
        ClockMeter meter;
        EXPECT_TRUE (steady (meter, bpm, 600).postedAt.empty()) << bpm;
    }
    for (double bpm : { 40.0, 220.0 })
    {
        ClockMeter meter;
        const auto r = steady (meter, bpm, 200);
        ASSERT_EQ (r.tempos.size(), 1u) << bpm;
        EXPECT_NEAR (r.tempos[0], bpm, 1e-6);
    }
}
