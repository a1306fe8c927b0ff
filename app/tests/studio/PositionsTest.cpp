// Positions on the time line: bars and beats over the meter map, song beats
// and engine beats, and the transport display's position line.
#include "StudioTestSupport.h"
#include "studio/Positions.h"
#include "studio/TakeStand.h"
#include <cstdio>
#include <limits>

using namespace mivodaw;
using namespace mivodaw::studio;

namespace
{
Song withMeters (std::vector<SongMeterPoint> points)
{
    Song s;
    s.meterMap = std::move (points);
    return s;
}
} // namespace

TEST (Positions, BarsToBeatsAndBackOverTheMeterMap)
{
    struct Case
    {
        std::vector<SongMeterPoint> meters;
        double bar, beats;
    } cases[] = {
        { {}, 2.5, 10.0 },
        { { { 0.0, 3, 4 } }, 2.5, 7.5 },
        { { { 1.0, 6, 8 } }, 2.5, 8.5 },
        { { { 1.0, 6, 8 }, { 3.0, 5, 4 } }, 4.0, 4 + 2 * 3 + 5 },
    };

    for (const auto& c : cases)
    {
        const auto s = withMeters (c.meters);
        EXPECT_DOUBLE_EQ (barsToBeats (s, c.bar), c.beats);
        EXPECT_NEAR (beatsToBars (s, c.beats), c.bar, 1e-9);
        for (const auto& p : c.meters) // the inverse holds at every meter change
            EXPECT_NEAR (beatsToBars (s, barsToBeats (s, p.bar)), p.bar, 1e-9);
    }
}

TEST (Positions, BeatUnitIsOneMeterBeatInSongBeats)
{
    const auto s = withMeters ({ { 2.0, 6, 8 } });
    EXPECT_DOUBLE_EQ (beatUnitAt (s, 0.0), 1.0);
    EXPECT_DOUBLE_EQ (beatUnitAt (s, 2.0 - 1e-10), 0.5);
    EXPECT_DOUBLE_EQ (beatUnitAt (s, 5.0), 0.5);
    EXPECT_DOUBLE_EQ (beatUnitAt (Song(), 3.0), 1.0);
}

TEST (Positions, SongBeatsAndEngineBeatsAreOneWalkBothWays)
{
    const auto sixEight = withMeters ({ { 0.0, 6, 8 } });
    EXPECT_DOUBLE_EQ (engineToSongBeats (sixEight, 6.0), 3.0);
    EXPECT_DOUBLE_EQ (songToEngineBeats (sixEight, 3.0), 6.0);
    EXPECT_DOUBLE_EQ (songToEngineBeats (sixEight, -3.0), 0.0);

    const auto mixed = withMeters ({ { 1.0, 6, 8 }, { 3.0, 3, 4 }, { 4.0, 7, 8 } });
    for (double b = 0.0; b < 40.0; b += 0.37)
        EXPECT_NEAR (engineToSongBeats (mixed, songToEngineBeats (mixed, b)), b, 1e-9) << b;

    // Under 6/8 from bar 1, song beat 11 is engine beat 4 + 7 x 2.
    EXPECT_DOUBLE_EQ (songToEngineBeats (withMeters ({ { 1.0, 6, 8 } }), 11.0), 18.0);
}

TEST (Positions, PositionText)
{
    struct Case
    {
        std::vector<SongMeterPoint> meters;
        double beat, seconds;
        const char* text;
    } cases[] = {
        { {}, 0.0, 0.0, "1.1.1  |  0:00.0" },
        { {}, 130.6, 65.3, "33.3.3  |  1:05.3" },
        { {}, 3.99, 1.995, "1.4.4  |  0:02.0" },
        { { { 0.0, 6, 8 } }, 0.0, 0.0, "1.1.1  |  0:00.0" },
        { { { 0.0, 6, 8 } }, 0.25, 0.1, "1.1.2  |  0:00.1" },   // each eighth has two sixteenths
        { { { 0.0, 6, 8 } }, 2.5, 1.0, "1.6.1  |  0:01.0" },    // six beats a bar
        { { { 0.0, 6, 8 } }, 3.0, 1.5, "2.1.1  |  0:01.5" },
        { { { 1.0, 3, 4 } }, 6.0, 3.0, "2.3.1  |  0:03.0" },    // bar 2 is 3/4: beat 6 is its third
        { {}, 4.0 * 200, 612.04, "201.1.1  |  10:12.0" },
        // A seek to a line comes back from seconds a hair under it: it reads as the line.
        { {}, 16.0 - 1.0e-9, 8.0, "5.1.1  |  0:08.0" },
        { {}, 5.0 - 1.0e-9, 2.5, "2.2.1  |  0:02.5" },
        { {}, 4.5 - 1.0e-9, 2.0, "2.1.3  |  0:02.0" },
        { { { 0.0, 6, 8 } }, 3.0 - 1.0e-9, 1.5, "2.1.1  |  0:01.5" },
        { { { 1.0, 3, 4 } }, 4.0 - 1.0e-9, 2.0, "2.1.1  |  0:02.0" },   // just under the meter change
        // The time is rounded to the tenth before it is split into minutes and seconds.
        { {}, 119.88, 59.94, "30.4.4  |  0:59.9" },
        { {}, 119.92, 59.96, "30.4.4  |  1:00.0" },
        { {}, 239.92, 119.96, "60.4.4  |  2:00.0" },
        { {}, 7199.92, 3599.96, "1800.4.4  |  60:00.0" },
        { {}, 120.0, 60.04, "31.1.1  |  1:00.0" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (positionText (withMeters (c.meters), c.beat, c.seconds), juce::String (c.text)) << c.text;
}

// The line is put together by hand; it reads as the print it stands for,
// for any fields (signs and long numbers too).
TEST (Positions, ThePositionLineReadsAsItsPrint)
{
    const PositionFields cases[] {
        { 1, 1, 1, 0, 0 },          { 12, 3, 4, 1, 5 },         { 1800, 4, 4, 60, 0 },    { 7, 2, 3, 0, 599 },
        { 0, 0, 0, 0, 99 },         { -3, -1, -2, -1, -15 },    { -12, 4, 1, 9, -5 },     { 123456789, 7, 16, 99999, 105 },
        { std::numeric_limits<long>::min(), std::numeric_limits<long>::max(), 0, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max() },
    };
    for (const auto& f : cases)
    {
        char text[256];
        const int n = std::snprintf (text, sizeof (text), "%ld.%ld.%ld  |  %lld:%02lld.%lld", f.bar, f.beat, f.sixteenth, f.minutes,
                                     f.secondTenths / 10, f.secondTenths % 10);
        EXPECT_EQ (positionText (f), juce::String (text, (size_t) n));
    }
}

TEST (Positions, DisplayStatusText)
{
    EXPECT_EQ (displayStatusText ("", "saved"), "saved");
    const auto line = juce::String::fromUTF8 ("A minor \xc2\xb7 4/4");
    EXPECT_EQ (displayStatusText (line, ""), line);
    EXPECT_EQ (displayStatusText (line, "saved"), line + "  -  saved");
    EXPECT_EQ (displayStatusText ("", ""), "");
}

TEST (TakeStand, AStreamedTakeSwapsOnlyOnABarLineOrALoopWrap)
{
    const auto sixEight = withMeters ({ { 0.0, 6, 8 } }); // 3 song beats a bar
    struct Case
    {
        double last, now;
        bool due;
    } cases[] = {
        { 0.1, 2.9, false },  // inside bar 1
        { 2.9, 3.05, true },  // crossed into bar 2
        { 4.0, 5.9, false },
        { 5.0, 4.6, false },  // a small step back is not a wrap
        { 5.0, 4.4, true },   // more than half a beat back: a loop wrap
        { 8.9, 0.1, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (liveSwapDue (sixEight, c.last, c.now), c.due) << c.last << " -> " << c.now;

    // The same steps in 4/4 cross no bar line at 3.
    EXPECT_FALSE (liveSwapDue (Song(), 2.9, 3.05));
}
