// The play bench's numbers and the pulse's play-edit window on a fake clock.
#include "TestSupport.h"
#include "mainwindow/FrameRules.h"
#include "rigs/PlayBench.h"
#include "rigs/SnapshotOptions.h"
#include <gtest/gtest.h>

using namespace mivodaw;

// Checks three pieces of arithmetic with plain values instead of a running program: reading
// numbers from text within limits, picking the track to edit, and gathering the longest tick until
// a report line is due.
TEST (PlayBench, LengthsAndTheEditDelay)
{
    for (auto [text, seconds] : { std::pair { "2", 5 }, { "500", 120 }, { "30", 30 }, { "abc", 5 }, { "-9", 5 } })
        EXPECT_EQ (clampedCount (text, 5, 120), seconds) << text;
    // Text that is no number gets the lower limit of 500, and 99999999999, too big for a 32-bit
    // int, gets the upper one.
    for (auto [text, ms] : { std::pair { "100", 500 }, { "500", 500 }, { "1200", 1200 }, { "x", 500 }, { "99999999999", 3600000 } })
        EXPECT_EQ (playBenchEditDelayMs (text), ms) << text;
}

TEST (PlayBench, TheEditMovesANoteOfTheFirstTrackWithNotes)
{
    Song song;
    song.tracks.resize (4);
    EXPECT_EQ (playEditTrack (song), -1); // no notes anywhere: no edit
    song.tracks[2].notes.push_back ({});
    song.tracks[3].notes.push_back ({});
    EXPECT_EQ (playEditTrack (song), 2); // the first two tracks have none: the third
    song.tracks[0].notes.push_back ({});
    EXPECT_EQ (playEditTrack (song), 0);
}

TEST (PlayEditWindow, FortyFiveTicksThenTheLineAndDisarmed)
{
    mainwindow::PlayEditWindow window;
    EXPECT_EQ (mainwindow::playEditTick (window, 3.0, 10.0), ""); // not armed: nothing counted
    EXPECT_EQ (window.ticks, 0);

    window = { 12345, 0.0, 0 };
    juce::String line;
    for (int tick = 1; tick <= 45; ++tick)
    {
        // Only tick 20 is slow, so 7.25 must be kept through the 25 quicker ticks after it. The
        // window in the line is the last call's third argument, 45 * 33 = 1485.
        line = mainwindow::playEditTick (window, tick == 20 ? 7.25 : 1.0, tick * 33.0);
        if (tick < 45)
        {
            ASSERT_EQ (line, "") << tick;
        }
    }
    EXPECT_EQ (line, "PLAYEDIT tick max=7.25ms over 45 ticks (1485 ms window)");
    EXPECT_EQ (window.start, 0); // disarmed
    EXPECT_EQ (mainwindow::playEditTick (window, 9.0, 2000.0), "");
}
