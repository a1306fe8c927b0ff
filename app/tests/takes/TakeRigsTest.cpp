// The self-test rigs of recording and banked takes: their lines on a song
// and without one, the open song untouched, the scratch songs written.
#include "TestSupport.h"
#include "song/SongFile.h"
#include "takes/TakeBank.h"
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
    const auto folder = test::makeTempFolder ("rigs");
    const auto song = twoLanes();
    EXPECT_EQ (recordLaneRigLine (song), "[reclane] by_name=1 by_index=1 ok=1");
    EXPECT_EQ (takesRigLine (song, folder), "[takes] before=3 after=2 banked_live_notes=3 takes_left=1 ok=1");
    EXPECT_EQ (compRigLine (song, folder), "[comp] live_inside=2->1 live_outside=1->1 take_note_landed=1 "
                                           "take_note_outside_kept_out=1 take_still_banked=1 ok=1");
    Song scratch;
    ASSERT_TRUE (loadSong (folder.getChildFile ("_rig_takes.json"), scratch));
    EXPECT_EQ (bankedTakes (scratch.tracks[0]).size(), 1);
    ASSERT_TRUE (loadSong (folder.getChildFile ("_rig_comp.json"), scratch));
    EXPECT_EQ (scratch.tracks[0].notes.size(), 2u);
    EXPECT_TRUE (bankedTakes (song.tracks[0]).isEmpty()); // the song itself is untouched

    const Song none;
    EXPECT_EQ (recordLaneRigLine (none), "[reclane] need 2 tracks");
    EXPECT_EQ (takesRigLine (none, folder), "[takes] no song");
    EXPECT_EQ (compRigLine (none, folder), "[comp] no song");

    // Two lanes of one name: the name still finds a lane of that name.
    auto twins = song;
    twins.tracks[0].name = "Bass";
    EXPECT_TRUE (recordLaneRigLine (twins).endsWith ("ok=1"));
}
