// The shipped stand-in band (tools/jam_live.py) with the real renderer:
// its phrases last what they say and the player reads them, the human's
// notes bring a decision and a punch, the stop file ends it with a song the
// reader loads, and a genre that looks like a command stays a word.
#include "TestSupport.h"
#include "base/ChildProcess.h"
#include "live/JamPlayer.h"
#include "song/SongFile.h"
#include "studio/StudioTestSupport.h"
#include <gtest/gtest.h>

namespace mivodaw::test
{
namespace
{
struct JamBandTool : ::testing::Test
{
    juce::File root = makeProjectRoot();
    juce::File ipc = root.getChildFile ("songs/.jamlive_ipc");
    juce::File human = ipc.getChildFile ("human.jsonl");
    base::ChildProcess band;

    JamBandTool()
    {
        root.getChildFile ("tools").createDirectory();
        for (const char* tool : { "jam_live.py", "toolkit.py" })
            sourceRoot().getChildFile ("tools").getChildFile (tool).copyFileTo (root.getChildFile ("tools").getChildFile (tool));
        ipc.createDirectory();
        human.create();
        band.environment = { "MIVODAW_ROOT=" + root.getFullPathName(), juce::String ("MIVODAW_KESTRUN=") + MIVODAW_TEST_KESTRUN };
    }

    void start (const juce::String& genre, int phrases)
    {
        ASSERT_TRUE (band.start ({ "python3", root.getChildFile ("tools/jam_live.py").getFullPathName(), genre, "build", "--phrases",
                                   juce::String (phrases), "--name", "_jamlive", "--human", human.getFullPathName(), "--follow", "0.6" }));
    }

    // The events written so far, parsed.
    std::vector<juce::var> events() const
    {
        std::vector<juce::var> out;
        for (const auto& line : juce::StringArray::fromLines (ipc.getChildFile ("live.jsonl").loadFileAsString()))
            if (line.isNotEmpty())
                out.push_back (juce::JSON::parse (line));
        return out;
    }
    std::vector<juce::var> eventsOf (const juce::String& ev) const
    {
        std::vector<juce::var> out;
        for (const auto& e : events())
            if (e["ev"].toString() == ev)
                out.push_back (e);
        return out;
    }
    // Waits for the band's lines (each rendered phrase is a process of its own).
    bool waitFor (const std::function<bool()>& test)
    {
        const auto end = juce::Time::getMillisecondCounter() + 60000;
        while (! test())
        {
            if (juce::Time::getMillisecondCounter() > end || ! band.isRunning())
                return test();
            juce::Thread::sleep (20);
        }
        return true;
    }
};
} // namespace

TEST_F (JamBandTool, TwoPhrasesLastWhatTheySayAndEndInASongTheReaderLoads)
{
    start ("$(touch pwned)", 2);
    ASSERT_TRUE (band.waitForExit (60000)) << band.readAll (0);
    EXPECT_EQ (band.exitCode(), 0);
    const auto all = events();
    ASSERT_GE (all.size(), 4u);
    EXPECT_EQ (all[0]["ev"].toString(), "session");
    EXPECT_EQ (all[0]["genre"].toString(), "$(touch pwned)");
    const auto phrases = eventsOf ("phrase_ready");
    ASSERT_EQ (phrases.size(), 2u);

    JamPlayer player (nullptr);
    player.offline = true;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (const auto& p : phrases)
    {
        const juce::File wav (p["wav"].toString());
        EXPECT_TRUE (wav.isAChildOf (root.getChildFile ("songs"))) << wav.getFullPathName();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (wav));
        ASSERT_NE (reader, nullptr);
        const double seconds = (double) reader->lengthInSamples / reader->sampleRate;
        EXPECT_NEAR (seconds, (double) p["dur_s"], 0.25) << "the nominal length within a release tail";
        EXPECT_TRUE (player.loadFile (wav, (double) p["dur_s"]));
    }
    EXPECT_EQ ((double) phrases[1]["start_beat"], 8.0);

    const auto done = eventsOf ("done");
    ASSERT_EQ (done.size(), 1u);
    EXPECT_EQ (juce::File (done[0]["song"].toString()), root.getChildFile ("songs/_jamlive.json"));
    Song song;
    ASSERT_TRUE (loadSong (root.getChildFile ("songs/_jamlive.json"), song));
    EXPECT_EQ (song.tracks.size(), 4u);
    EXPECT_FALSE (song.tracks[0].notes.empty());
    EXPECT_FALSE (root.getChildFile ("pwned").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
    // Nothing outside songs/ but the tools themselves.
    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, false).size(), 0);
}

TEST_F (JamBandTool, TheHumanBringsAPunchAndTheStopFileEndsOnThePhrase)
{
    start ("house", 0);
    ASSERT_TRUE (waitFor ([&] { return eventsOf ("phrase_ready").size() >= 2; }));
    human.appendText ("{\"start\": 0.500, \"len\": 0.25, \"pitch\": 64, \"vel\": 0.80}\n");
    ASSERT_TRUE (waitFor ([&] { return ! eventsOf ("punch_ready").empty(); }));
    const auto punch = eventsOf ("punch_ready")[0];
    EXPECT_TRUE (juce::File (punch["wav"].toString()).existsAsFile());
    ASSERT_TRUE (waitFor ([&] {
        for (const auto& d : eventsOf ("decide"))
            if (auto* o = d["human"].getDynamicObject(); o != nullptr && o->getProperties().size() > 0)
                return true;
        return false;
    }));

    ipc.getChildFile ("vibe.txt").replaceWithText ("peak");
    ASSERT_TRUE (waitFor ([&] { return ! eventsOf ("vibe_change").empty(); }));
    EXPECT_EQ (eventsOf ("vibe_change")[0]["vibe"].toString(), "peak");

    // The band plays on at its own pace while the test waits, so the count
    // that matters is the one at the stop: the phrase in hand may still end.
    const auto readyAtStop = eventsOf ("phrase_ready").size();
    ipc.getChildFile ("stop").replaceWithText ("1");
    ASSERT_TRUE (band.waitForExit (60000));
    EXPECT_EQ (eventsOf ("done").size(), 1u);
    EXPECT_LE (eventsOf ("phrase_ready").size(), readyAtStop + 1) << "no phrase after the stop is asked for";
    Song song;
    EXPECT_TRUE (loadSong (root.getChildFile ("songs/_jamlive.json"), song));
}
} // namespace mivodaw::test
