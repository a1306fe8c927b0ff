// The jam's plain rules: the armed bar, the band tool's command line, the
// kept take's name and the session files that may be kept.
#include "TestSupport.h"
#include "live/JamRules.h"
#include <gtest/gtest.h>

namespace mivodaw::test
{
using namespace mivodaw::live;

TEST (JamRules, AnArmedJamWaitsForTheNextBarLine)
{
    Song common;
    Song sixFour;
    // From beat 0 on a bar has six quarter beats, so the bar lines fall on 6 and 12 where the
    // common song has them on 4 and 8.
    sixFour.meterMap.push_back ({ 0.0, 6, 4 });
    struct Case
    {
        const Song* song;
        double beat, armed;
    };
    // A bar line that is too close is skipped: 3.94 still gets bar 4, but 3.96, only 0.04 beats
    // before it, waits for 8. Standing exactly on a line also means the next one, so 4.0 gives
    // 8.0.
    for (const auto& c : { Case { &common, 0.0, 4.0 }, Case { &common, 1.3, 4.0 }, Case { &common, 3.96, 8.0 },
                           Case { &common, 3.94, 4.0 }, Case { &common, 4.0, 8.0 }, Case { &sixFour, 0.5, 6.0 },
                           Case { &sixFour, 5.97, 12.0 } })
        EXPECT_DOUBLE_EQ (jamArmBeat (*c.song, c.beat), c.armed) << c.beat;
}

TEST (JamRules, AnArmedJamStartsOnItsBarAfterAStopOrAJumpBack)
{
    struct Case
    {
        double armed;
        bool playing;
        double beat;
        bool due;
    };
    // A stopped transport is due at once. While playing, the jam is due from 0.02 beats before its
    // bar, so 7.98 starts and 7.97 waits. More than 4.5 beats ahead counts as a jump back: 8 - 3.4
    // = 4.6 starts, while 8 - 4.0 waits.
    for (const auto& c : { Case { 8.0, false, 2.0, true }, Case { 8.0, true, 7.97, false }, Case { 8.0, true, 7.98, true },
                           Case { 8.0, true, 3.4, true }, Case { 8.0, true, 4.0, false }, Case { 8.0, true, -0.5, true },
                           // 6/4: armed at 6 during the first beat lies more than 4.5 beats ahead
                           Case { 6.0, true, 0.5, true }, Case { 6.0, true, 1.6, false } })
        EXPECT_EQ (jamArmDue (c.armed, c.playing, c.beat), c.due) << c.armed << " " << c.beat;
}

TEST (JamRules, TheCommandLineFollowsAPlayingSongOnly)
{
    JamLaunch l;
    l.python = "python3";
    l.tool = juce::File ("/r/tools/jam_live.py");
    // Quotes, spaces and $( ) must come through unchanged as one element of the list. The
    // arguments are not joined into a shell line, so no escaping is added.
    l.genre = "\"$(touch x)\" house";
    l.vibe = "build";
    l.humanFile = juce::File ("/r/songs/.jamlive_ipc/human.jsonl");
    const juce::StringArray idle { "python3", "/r/tools/jam_live.py", "\"$(touch x)\" house", "build", "--phrases", "0",
                                   "--name", "_jamlive", "--human", "/r/songs/.jamlive_ipc/human.jsonl", "--follow", "0.6" };
    EXPECT_EQ (jamCommandLine (l), idle);
    // Tempo and key are appended only when the song is followed, after the fixed arguments, and
    // the tempo is written with two decimals.
    l.followSong = true;
    l.bpm = 98.0;
    l.key = "A minor";
    auto playing = idle;
    playing.addArray (juce::StringArray { "--bpm", "98.00", "--key", "A minor" });
    EXPECT_EQ (jamCommandLine (l), playing);
    // An empty key leaves out the --key option altogether, so the tool is not handed an option
    // with an empty value; the tempo still goes along.
    l.key = {};
    l.bpm = 120.0;
    auto keyless = idle;
    keyless.addArray (juce::StringArray { "--bpm", "120.00" });
    EXPECT_EQ (jamCommandLine (l), keyless);
}

TEST (JamRules, AKeptTakeTakesTheFirstFreeNumberEvenPastNinetyNine)
{
    const auto songs = makeTempFolder ("jamsongs");
    // The genre is lower-cased and stripped to its letters and digits. No slash, space or dot is
    // left, so the result is one plain file name.
    EXPECT_EQ (jamTakeBase ("Lo-Fi Hip Hop"), "jam_lofihiphop");
    EXPECT_EQ (jamTakeBase ("$(rm -rf /)"), "jam_rmrf");
    songs.getChildFile ("jam_lofihiphop_1.json").replaceWithText ("{}");
    EXPECT_EQ (jamTakeTarget (songs, "Lo-Fi Hip Hop").getFileName(), "jam_lofihiphop_2.json");
    // Each genre counts for itself. With 1 to 99 all taken the number simply grows to 100, so no
    // existing take is overwritten.
    for (int i = 1; i <= 99; ++i)
        songs.getChildFile ("jam_house_" + juce::String (i) + ".json").replaceWithText ("{}");
    EXPECT_EQ (jamTakeTarget (songs, "house").getFileName(), "jam_house_100.json");
}

TEST (JamRules, OnlyARegularFileInsideSongsMayBeKept)
{
    const auto root = makeTempFolder ("jamroot");
    const auto songs = root.getChildFile ("songs");
    ASSERT_TRUE (songs.createDirectory());
    const auto inside = songs.getChildFile ("_jamlive.json");
    inside.replaceWithText ("{}");
    const auto outside = root.getChildFile ("elsewhere.json");
    outside.replaceWithText ("{}");
    const auto link = songs.getChildFile ("link.json");
    // The link's own path lies inside songs/ but its target does not, so comparing paths alone
    // would let it through.
    ASSERT_TRUE (outside.createSymbolicLink (link, true));
    ASSERT_TRUE (songs.getChildFile ("folder.json").createDirectory());
    // An empty string means the file may be kept; otherwise the returned text is the message to
    // log.
    EXPECT_EQ (jamTakeRefusal (songs, inside), "");
    // Being inside songs/ is not enough: the folder and the missing file are there by path, yet
    // neither is a regular file. The ../ path resolves to elsewhere.json beside songs/. The
    // message is the same for all and shows only the file name.
    for (const auto& f : { outside, link, songs.getChildFile ("folder.json"), songs.getChildFile ("missing.json"),
                           songs.getChildFile ("../elsewhere.json"), juce::File ("/etc/passwd") })
        EXPECT_EQ (jamTakeRefusal (songs, f), "ERROR: jam take refused - " + f.getFileName() + " is not in songs/")
            << f.getFullPathName();
    // The check only judges; it neither moves nor deletes the file it refuses.
    EXPECT_TRUE (outside.existsAsFile());
}
} // namespace mivodaw::test
