// The whole road of an ask with the stand-in producer as a real process: the
// first request starts it, it takes the request, its events come back
// through the tail to the hooks (the take, the run receipt, Send back),
// verdicts merge or pass the take, Stop ends a run, and a killed producer is
// relaunched. Deadlines, not durations.
#include "Support/FakeClocks.h"
#include "TestSupport.h"
#include "agentlink/AgentLink.h"
#include "agentlink/RecordingHooks.h"
#include "song/SongFile.h"
#include <gtest/gtest.h>
#include <csignal>

using namespace mivodaw;
using test::ScopedEnv;

namespace
{
constexpr int deadlineMs = 30000;

struct AskRoad : ::testing::Test
{
    juce::File root = test::makeTempFolder ("askroad");
    juce::File ipc = root.getChildFile ("agent/ipc");
    ScopedEnv rootEnv { "MIVODAW_ROOT", root.getFullPathName().toRawUTF8() };
    ScopedEnv ipcEnv { "MIVODAW_IPC", ipc.getFullPathName().toRawUTF8() };
    ScopedEnv on { "MIVODAW_NO_SIDECAR", nullptr }, lamp { "MIVODAW_ROUTE_LAMP", "0" }, snap { "MIVODAW_SNAPSHOT", nullptr };
    ScopedEnv steps { "MIVODAW_STANDIN_STEP_S", "0.25" };
    test::RecordingHooks hooks;
    std::unique_ptr<AgentLink> link;

    void SetUp() override
    {
        root.getChildFile ("agent").createDirectory();
        ASSERT_TRUE (test::sourceRoot().getChildFile ("agent/sidecar.py").copyFileTo (root.getChildFile ("agent/sidecar.py")));
        root.getChildFile ("songs").createDirectory();
        song().replaceWithText (R"({"version": 1, "bpm": 120.0, "masterGainDb": 0.0, "tracks": [{"name": "Bass"}]})");
        link = std::make_unique<AgentLink>();
        link->setHooks (&hooks);
        hooks.standSays = [this] (bool landed) { if (landed) link->setTakePending (true); };
        link->start (root, false, false);
        link->setSongName ("demo");
    }

    void TearDown() override
    {
        if (link != nullptr)
            link->shutdown();
    }

    juce::File song() const { return root.getChildFile ("songs/demo.json"); }
    juce::File take() const { return root.getChildFile ("songs/_prop_demo.json"); }

    // Polls the tail until the predicate holds; false at the deadline.
    template <typename Predicate>
    bool pollUntil (Predicate&& done)
    {
        const auto end = juce::Time::getMillisecondCounter() + deadlineMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            link->pollAgentEvents();
            if (done())
                return true;
            juce::Thread::sleep (20);
        }
        return false;
    }

    void runToEnd()
    {
        ASSERT_TRUE (pollUntil ([&] { return ! link->requests.runActive; })) << hooks.log.joinIntoString ("\n");
    }
};

double bpmOf (const juce::File& f)
{
    return (double) juce::JSON::parse (f)["bpm"];
}
} // namespace

TEST_F (AskRoad, MakeItFasterThenKeepIt)
{
    link->sendPrompt ("make it faster", false);
    EXPECT_TRUE (link->sidecarLaunched);
    EXPECT_TRUE (link->requests.runActive);
    EXPECT_EQ (hooks.running, 1);
    runToEnd();

    EXPECT_FALSE (ipc.getChildFile ("request.json").exists()); // taken
    ASSERT_EQ (hooks.takes, juce::StringArray ({ take().getFullPathName() }));
    EXPECT_EQ (bpmOf (take()), 124.0);
    EXPECT_EQ (hooks.running, 0);
    ASSERT_EQ (hooks.chat.size(), 2) << hooks.chat.joinIntoString ("\n");
    EXPECT_EQ (hooks.chat[0], "3:tempo 120 -> 124 bpm [mix,set_tempo,,]"); // the action entry
    EXPECT_TRUE (hooks.chat[1].startsWith ("4:run receipt: ")) << hooks.chat[1];
    EXPECT_TRUE (hooks.chat[1].endsWith ("s - 1 action")) << hooks.chat[1];
    EXPECT_TRUE (hooks.log.contains ("you: make it faster"));
    EXPECT_TRUE (hooks.log.contains ("agent: (stand-in producer) reading your ask: make it faster"));

    link->requests.writeRequest ("accept", "");
    ASSERT_TRUE (pollUntil ([&] { return hooks.merged == 1; })) << hooks.log.joinIntoString ("\n");
    EXPECT_EQ (bpmOf (song()), 124.0);
    EXPECT_FALSE (take().exists());
}

TEST_F (AskRoad, TheFirstRunsAskLandsAStarterSongTheReaderTakesAndKeepingItMakesItTheSong)
{
    link->sendPrompt ("make a house track", false);
    runToEnd();
    ASSERT_EQ (hooks.takes, juce::StringArray ({ take().getFullPathName() })) << hooks.log.joinIntoString ("\n");
    Song starter;
    juce::String refusal;
    ASSERT_TRUE (loadSong (take(), starter, refusal)) << refusal;
    EXPECT_EQ (starter.bpm, 124.0);
    ASSERT_GE (starter.tracks.size(), 4u);
    ASSERT_LE (starter.tracks.size(), 6u);
    juce::StringArray names;
    for (const auto& t : starter.tracks)
    {
        names.add (t.name);
        EXPECT_FALSE (t.notes.empty()) << t.name;
    }
    for (const char* role : { "Kick", "Bass", "Chords", "Lead" })
        EXPECT_TRUE (names.contains (role)) << names.joinIntoString (", ");
    EXPECT_EQ (hooks.running, 0);

    link->requests.writeRequest ("accept", "");
    ASSERT_TRUE (pollUntil ([&] { return hooks.merged == 1; })) << hooks.log.joinIntoString ("\n");
    Song kept;
    ASSERT_TRUE (loadSong (song(), kept));
    EXPECT_EQ (kept.tracks.size(), starter.tracks.size());
}

TEST_F (AskRoad, EveryZeroTokenRequestEndsItsRun)
{
    // Each verb the stand-in cannot serve says so and ends: the window stops showing it working.
    link->verbs.verb ("doctor", "Doctor", false);
    ASSERT_TRUE (pollUntil ([&] { return hooks.running == 0; })) << hooks.log.joinIntoString ("\n");
    EXPECT_TRUE (hooks.log.contains ("[doctor] doctor needs the model-backed producer"));
    hooks.running = -1;
    link->verbs.humTopline();
    ASSERT_TRUE (pollUntil ([&] { return hooks.running == 0; })) << hooks.log.joinIntoString ("\n");
    EXPECT_FALSE (link->events.runOutstanding());
}

TEST_F (AskRoad, PassTheTake)
{
    link->sendPrompt ("quieter", false);
    runToEnd();
    ASSERT_TRUE (take().existsAsFile());
    link->requests.writeRequest ("reject", "");
    ASSERT_TRUE (pollUntil ([&] {
        return hooks.log.contains ("[ui] take passed - tell the producer what was wrong in your next ask");
    }));
    EXPECT_FALSE (take().exists());
    EXPECT_EQ (bpmOf (song()), 120.0);
}

// Steps slow enough that a Stop written after the run began always lands
// before the run's last step, however loaded the machine.
struct AskRoadSlowSteps : AskRoad
{
    ScopedEnv slowSteps { "MIVODAW_STANDIN_STEP_S", "1.0" };
};

TEST_F (AskRoadSlowSteps, StopEndsARun)
{
    link->sendPrompt ("make it faster", false);
    ASSERT_TRUE (pollUntil ([&] { return link->events.runId >= 0; }));
    link->sendPrompt ("this text stays", true);
    EXPECT_TRUE (ipc.getChildFile ("cancel").existsAsFile());
    EXPECT_EQ (ipc.getChildFile ("cancel").loadFileAsString(), juce::String (link->events.runId));
    runToEnd();
    EXPECT_TRUE (hooks.takes.isEmpty());
    EXPECT_FALSE (take().exists());
    EXPECT_FALSE (ipc.getChildFile ("cancel").exists()); // the end of the run deletes it
}

TEST_F (AskRoad, AKilledProducerComesBack)
{
    link->sendPrompt ("faster", false);
    runToEnd();
    const auto firstPid = link->sidecarProcess.pid();
    ASSERT_GT (firstPid, 0);
    link->sidecarProcess.kill();

    // Its heartbeat goes stale (the clock moves on); three checks later it is relaunched.
    link->sidecar.wallSeconds = [] { return (double) juce::Time::currentTimeMillis() / 1000.0 + 60.0; };
    for (int i = 0; i < 3; ++i)
        link->checkSidecarAlive();
    EXPECT_TRUE (hooks.log.contains ("[ui] agent offline - restarting sidecar")) << hooks.log.joinIntoString ("\n");
    EXPECT_NE (link->sidecarProcess.pid(), firstPid);
    EXPECT_TRUE (link->sidecarProcess.isRunning());

    link->requests.writeRequest ("reject", "");
    ASSERT_TRUE (pollUntil ([&] { return ! take().exists(); }));

    // Until it is seen alive again an ask waits for it; then it goes out once.
    link->sendPrompt ("slower", false);
    EXPECT_TRUE (hooks.log.contains ("you (waiting for the producer): slower"));
    EXPECT_FALSE (link->requests.runActive);
    ASSERT_TRUE (pollUntil ([&]
    {
        link->checkSidecarAlive();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // the queued ask's flush
        return link->requests.runActive;
    }));
    EXPECT_TRUE (hooks.log.contains ("[ui] the producer is back - your waiting ask goes out now: slower"));
    runToEnd();
    EXPECT_EQ (bpmOf (take()), 116.0);
}

//==============================================================================
// A producer that cannot start says so, and an ask is never run twice: the
// asks made while it is down wait (the newest one), and an ask it never read
// is taken back from request.json; the waiting ask goes out once it is back.
namespace
{
struct DownRoad : AskRoad
{
    std::uint32_t clock = 1000000; // the supervisor's own clock: the relaunch gaps pass at once
    test::FakeTimer firstSecond;   // its first-second checks, run once the child has ended
    const juce::File script = root.getChildFile ("agent/sidecar.py");

    void SetUp() override
    {
        AskRoad::SetUp();
        link->sidecar.nowMs = [this] { return clock; };
        link->sidecar.later = firstSecond.hook();
    }

    // Liveness checks past the longest relaunch gap on the supervisor's
    // clock, each launch's first-second check, and the window's timers (the
    // waiting ask's flush) between them.
    bool checkUntil (const std::function<bool()>& done)
    {
        return pollUntil ([&]
        {
            clock += 61000;
            link->checkSidecarAlive();
            firstSecond.advance (SidecarSupervisor::firstSecondMs);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            return done();
        });
    }

    juce::StringArray askedInTheLog() const
    {
        juce::StringArray asks;
        for (const auto& line : juce::StringArray::fromLines (root.getChildFile ("songs/.chat/demo.jsonl").loadFileAsString()))
            if (const auto v = juce::JSON::parse (line); v["role"] == "user")
                asks.add (v["text"].toString());
        return asks;
    }
};
} // namespace

TEST_F (DownRoad, AMissingScriptIsSaidAndOnlyTheNewestAskRunsWhenItReturns)
{
    const auto standIn = script.loadFileAsString();
    script.deleteFile();
    link->sendPrompt ("faster", false);
    EXPECT_EQ (hooks.log[0], "[ui] the producer did not start: its script is missing (" + script.getFullPathName()
                                 + ") - asks wait for it; next try in 6 s");
    EXPECT_TRUE (hooks.log.contains ("you (waiting for the producer): faster"));
    EXPECT_FALSE (link->requests.runActive) << "no run: nothing to compose";
    EXPECT_FALSE (ipc.getChildFile ("request.json").exists());
    link->sendPrompt ("slower", false);
    EXPECT_TRUE (hooks.log.contains ("[ui] dropped your earlier waiting ask: faster"));

    script.replaceWithText (standIn);
    ASSERT_TRUE (checkUntil ([&] { return link->requests.runActive; })) << hooks.log.joinIntoString ("\n");
    EXPECT_TRUE (hooks.log.contains ("[ui] the producer is back - your waiting ask goes out now: slower"));
    runToEnd();
    EXPECT_EQ (bpmOf (take()), 116.0);
    EXPECT_EQ (askedInTheLog(), juce::StringArray ({ "slower" }));
    int saidMissing = 0;
    for (const auto& line : hooks.log)
        saidMissing += line.startsWith ("[ui] the producer did not start") ? 1 : 0;
    EXPECT_EQ (saidMissing, 1);
}

TEST_F (DownRoad, AnAskTheProducerNeverReadIsTakenBackAndRunsOnce)
{
    const auto standIn = script.loadFileAsString();
    script.replaceWithText ("import sys\nsys.exit(2)\n");
    link->sendPrompt ("faster", false);
    EXPECT_TRUE (link->requests.runActive); // written: it may yet be read
    ASSERT_TRUE (link->sidecar.process.waitForExit (120000));
    firstSecond.advance (SidecarSupervisor::firstSecondMs);
    ASSERT_TRUE (link->sidecar.down());
    EXPECT_TRUE (hooks.log.contains ("[ui] the producer did not start: it stopped within a second (exit code 2) ("
                                     + script.getFullPathName() + ") - asks wait for it; next try in 6 s"))
        << hooks.log.joinIntoString ("\n");
    EXPECT_TRUE (hooks.log.contains ("[ui] your ask waits for the producer: faster"));
    EXPECT_FALSE (link->requests.runActive);
    EXPECT_FALSE (ipc.getChildFile ("request.json").exists()) << "taken back: it never runs from there";

    script.replaceWithText (standIn);
    ASSERT_TRUE (checkUntil ([&] { return link->requests.runActive; })) << hooks.log.joinIntoString ("\n");
    runToEnd();
    EXPECT_EQ (bpmOf (take()), 124.0);
    EXPECT_EQ (askedInTheLog(), juce::StringArray ({ "faster" }));
}
