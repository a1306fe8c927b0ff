// The record-lane rig's line on a song and without one.
#include "TestSupport.h"
#include "takes/TakeRecording.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::takes;

namespace
{
Song twoLanes()
{
    Song song;
    song.lengthBars = 4.0;
    for (const auto* name : { "Keys", "Bass" })
    {
        SongTrack t;
        t.name = name;
        for (const double start : { 1.0, 2.0, 6.0 }) // two in the first bar, one after it
        {
            SongNote n;
            n.start = start;
            t.notes.push_back (n);
        }
        song.tracks.push_back (t);
    }
    return song;
}
} // namespace

TEST (TakeRigs, LinesOnASongAndWithoutOne)
{
    const auto song = twoLanes();
    EXPECT_EQ (recordLaneRigLine (song), "[reclane] by_name=1 by_index=1 ok=1");

    const Song none;
    EXPECT_EQ (recordLaneRigLine (none), "[reclane] need 2 tracks");

    // Two lanes of one name: the name finds the first of them, not the armed one.
    auto twins = song;
    twins.tracks[0].name = "Bass";
    EXPECT_EQ (recordLaneRigLine (twins), "[reclane] by_name=0 by_index=1 ok=0");
}
