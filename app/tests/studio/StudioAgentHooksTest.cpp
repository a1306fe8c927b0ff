// The agent link's hooks over the studio: previews and takes on the stand,
// the merge reloading the song, the run's end withdrawing a preview, and the
// studio handing the open song's name to the agent link.
#include "StudioTestSupport.h"
#include "base/ActivitySink.h"
#include "song/SongFile.h"

using namespace mivodaw;
using namespace mivodaw::studio;

namespace
{
struct AgentHooksFixture : ::testing::Test
{
    test::ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    juce::File root = test::makeProjectRoot();
    test::FakeClock clock;
    Studio studio { base::ProjectPaths { root } };
    int changes = 0;

    AgentHooksFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        studio.agentHooks.onTakeChanged = [this] { ++changes; };
    }

    juce::File write (const juce::String& name, double bpm)
    {
        auto s = test::smallSong (2);
        s.bpm = bpm;
        const auto f = root.getChildFile ("songs/" + name + ".json");
        saveSong (s, f);
        return f;
    }
};
} // namespace

TEST_F (AgentHooksFixture, PreviewThenRunEndWithdrawsIt)
{
    studio.agentHooks.showTakePreview (write ("_prop_demo.ghost", 131));
    EXPECT_TRUE (studio.takes.takeStreaming);
    EXPECT_EQ (studio.takes.takeSong.bpm, 131);
    studio.agentHooks.showTakePreview (root.getChildFile ("songs/missing.json")); // skipped quietly
    EXPECT_EQ (studio.takes.takeSong.bpm, 131);
    studio.agentHooks.runEnded();
    EXPECT_FALSE (studio.takes.takeStreaming);
    EXPECT_EQ (changes, 2);
}

TEST_F (AgentHooksFixture, TakeLandsOrIsReportedBad)
{
    activitySink().clearRecorded();
    studio.agentHooks.loadTake (root.getChildFile ("songs/_prop_demo.json"), {});
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] bad take file"));
    EXPECT_FALSE (studio.takes.hasPendingTake);

    studio.agentHooks.loadTake (write ("_prop_demo", 124), {});
    EXPECT_TRUE (studio.takes.hasPendingTake);
    EXPECT_EQ (studio.takes.takeSong.bpm, 124);
    studio.agentHooks.runEnded(); // a landed take stays
    EXPECT_TRUE (studio.takes.hasPendingTake);

    juce::String handedOver;
    studio.songSession.hooks.loadTake = [&] (const juce::String& name) { handedOver = name; };
    studio.agentHooks.loadTake (root.getChildFile ("songs/_prop_demo.json"), {});
    EXPECT_EQ (handedOver, "_prop_demo");
}

TEST_F (AgentHooksFixture, TheAgentLinkAsksTheSessionForTheSongName)
{
    studio.songSession.songName = "demo";
    ASSERT_TRUE (studio.agent.currentSong);
    EXPECT_EQ (studio.agent.currentSong(), "demo");
    studio.agent.pollAgentEvents(); // not started: nothing to read
}
