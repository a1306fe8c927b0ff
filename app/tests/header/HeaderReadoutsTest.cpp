// The song summary in the header.
#include "header/HeaderReadouts.h"
#include <gtest/gtest.h>

using namespace header;

TEST (HeaderReadouts, SummaryAndLength)
{
    struct Case
    {
        // The text drops a part bar but the length keeps it: 7.5 bars at 120 are 30 beats, so 15
        // seconds beside "7 BARS".
        double bars, bpm;
        // Each point starts with a bar counted from 0; with no points a bar has four beats.
        std::vector<mivodaw::SongMeterPoint> meters;
        // Rounded to the nearest second: 16 bars at 90 are 64 beats, 42.67 s, so 43.
        int tracks, seconds;
        const char* text;
    } cases[] = {
        { 8, 120, {}, 4, 16, "8 BARS | 0:16 | 4 TRACKS" },
        { 16, 90, {}, 0, 43, "16 BARS | 0:43 | 0 TRACKS" },
        { 6, 120, { { 0, 3, 4 } }, 1, 9, "6 BARS | 0:09 | 1 TRACKS" },
        { 7.5, 120, {}, 2, 15, "7 BARS | 0:15 | 2 TRACKS" },
        { 8, 120, { { 4, 3, 4 } }, 0, 14, "8 BARS | 0:14 | 0 TRACKS" },   // 16 + 4 x 3 = 28 beats
        { 8, 120, { { 9, 3, 4 } }, 0, 16, "8 BARS | 0:16 | 0 TRACKS" },   // past the end: ignored
        { 4, 0, {}, 0, 960, "4 BARS | 16:00 | 0 TRACKS" },                // bpm 0 counts as 1
        { 0, 120, {}, 0, 0, "0 BARS | 0:00 | 0 TRACKS" },
        { 600, 60, {}, 0, 2400, "600 BARS | 40:00 | 0 TRACKS" },
    };
    for (const auto& c : cases)
    {
        mivodaw::Song song;
        song.lengthBars = c.bars;
        song.bpm = c.bpm;
        song.meterMap = c.meters;
        song.tracks.resize ((size_t) c.tracks);
        EXPECT_EQ (songLengthSeconds (song), c.seconds) << c.text;
        EXPECT_EQ (songSummaryText (song), c.text);
    }
    // NaN fails every ordered comparison and its conversion to int is undefined, so it must become
    // 0 before any cast.
    mivodaw::Song weird;
    weird.lengthBars = std::nan ("");
    EXPECT_EQ (songSummaryText (weird), "0 BARS | 0:00 | 0 TRACKS");
}
