// The producer's liveness: the heartbeat's age, the pid file's process (only
// one running this root's agent/sidecar.py), misses, the notice once per
// outage, relaunches at most every 6000 ms, and the crash log's last line.
#include "Support/FakeClocks.h"
#include "TestSupport.h"
#include "agentlink/RecordingHooks.h"
#include "agentlink/ExchangeFolder.h"
#include "agentlink/SidecarSupervisor.h"
#include "base/Env.h"
#include <gtest/gtest.h>
#include <fstream>
#include <memory>

using namespace mivodaw;
using test::ScopedEnv;

namespace
{
struct SupervisorFixture : ::testing::Test
{
    ScopedEnv noSidecar { "MIVODAW_NO_SIDECAR", nullptr };
    ScopedEnv noSnapshot { "MIVODAW_SNAPSHOT", nullptr };
    juce::File root = test::makeTempFolder ("supervisor");
    test::RecordingHooks hooks;
    SidecarSupervisor sup { hooks };
    double wall = 1.0e9;
    std::uint32_t ms = 100000;
    int runEnds = 0;
    juce::Array<bool> offline;

    void SetUp() override { configure (sup); }

    void configure (SidecarSupervisor& s)
    {
        s.projectRoot = root;
        s.exchangeDir = root.getChildFile ("ipc");
        s.exchangeDir.createDirectory();
        root.getChildFile ("agent/ipc").createDirectory();
        s.wallSeconds = [this] { return wall; };
        s.nowMs = [this] { return ms; };
        s.endRunIfActive = [this] { return ++runEnds == 1; };
        s.showOffline = [this] (bool b) { offline.add (b); };
    }

    // A process just spawned shows an empty command line until its exec is done.
    static void waitForExec (int pid)
    {
        const auto path = "/proc/" + juce::String (pid) + "/cmdline";
        for (int i = 0; i < 1000; ++i)
        {
            std::ifstream in (path.toRawUTF8());
            if (in.get() != std::char_traits<char>::eof())
                return;
            juce::Thread::sleep (5);
        }
    }

    juce::String script() const { return root.getChildFile ("agent/sidecar.py").getFullPathName(); }
    void writePid (int pid) { sidecarPidFile (root).replaceWithText (" " + juce::String (pid) + "\n"); }
};
} // namespace

TEST_F (SupervisorFixture, HeartbeatAlive4_9SecondsNot5_0)
{
    const auto alive = sup.exchangeDir.getChildFile ("alive");
    alive.create();
    const auto t = juce::Time (1700000000000);
    ASSERT_TRUE (alive.setLastModificationTime (t));
    wall = 1700000000.0 + 4.9;
    EXPECT_TRUE (sup.signOfLife());
    wall = 1700000000.0 + 5.0;
    EXPECT_FALSE (sup.signOfLife());
}

TEST_F (SupervisorFixture, OnlyAProcessRunningThisRootsScriptCounts)
{
    struct Case { juce::StringArray argv; bool alive; };
    const Case cases[] = {
        { { "sleep", "30" }, false },
        { { "sh", "-c", "sleep 30; true", script() }, true },
        { { "sh", "-c", "sleep 30; true", "/elsewhere/agent/sidecar.py" }, false },
        { { "sh", "-c", "sleep 30; true", script() + "x" }, false },
    };
    for (const auto& c : cases)
    {
        base::ChildProcess p;
        ASSERT_TRUE (p.start (c.argv, base::ChildProcess::Output::nullDevice));
        waitForExec (p.pid());
        writePid (p.pid());
        EXPECT_EQ (sup.signOfLife(), c.alive) << c.argv.joinIntoString (" ");
        p.kill();
    }

    // A zombie (ended, not reaped): its command line reads empty.
    base::ChildProcess zombie;
    ASSERT_TRUE (zombie.start ({ "true" }, base::ChildProcess::Output::nullDevice));
    const auto stat = juce::File ("/proc/" + juce::String (zombie.pid()) + "/stat");
    for (int i = 0; i < 500 && ! stat.loadFileAsString().contains (") Z "); ++i)
        juce::Thread::sleep (10);
    ASSERT_TRUE (stat.loadFileAsString().contains (") Z "));
    writePid (zombie.pid());
    EXPECT_FALSE (sup.signOfLife());

    for (const auto* text : { "", "abc", "-5", "0", "99999999999" })
    {
        sidecarPidFile (root).replaceWithText (text);
        EXPECT_FALSE (sup.signOfLife()) << text;
    }
}

TEST_F (SupervisorFixture, ThirdMissNoticesOnceAndRelaunchesAtMostEvery6000Ms)
{
    root.getChildFile ("agent/sidecar.py").replaceWithText ("pass\n"); // every launch ends at once, after its first second
    sup.started = true;
    sup.check();
    sup.check();
    EXPECT_EQ (sup.launches, 0);
    EXPECT_TRUE (hooks.log.isEmpty());
    sup.check();
    EXPECT_FALSE (sup.up);
    EXPECT_EQ (offline, juce::Array<bool> ({ true }));
    EXPECT_EQ (sup.launches, 1);
    EXPECT_EQ (hooks.log, juce::StringArray ({ "[ui] the run ended with the producer - Send is yours again",
                                               "[ui] agent offline - restarting sidecar" }));
    sup.process.waitForExit (10000);

    for (int i = 0; i < 3; ++i) // every 2 s: 6000 ms not yet passed
    {
        ms += 2000;
        sup.check();
    }
    EXPECT_EQ (sup.launches, 1);
    ms += 1;
    sup.check();
    EXPECT_EQ (sup.launches, 2);
    EXPECT_EQ (hooks.log.size(), 2); // no second notice in the same outage
    sup.process.waitForExit (10000);

    // Seen again: up, and the next outage gets its notice.
    sup.exchangeDir.getChildFile ("alive").create();
    sup.exchangeDir.getChildFile ("alive").setLastModificationTime (juce::Time::getCurrentTime());
    wall = (double) juce::Time::currentTimeMillis() / 1000.0;
    sup.check();
    EXPECT_TRUE (sup.up);
    EXPECT_FALSE (sup.downNoticed);
}

TEST_F (SupervisorFixture, CrashLineCutAt140Characters)
{
    const auto log = sidecarCrashLog (root);
    log.replaceWithText ("Traceback\n  File x\n" + juce::String::repeatedString ("e", 200) + "\n\n");
    EXPECT_EQ (sup.downNotice(), "[ui] your producer lost the room: " + juce::String::repeatedString ("e", 140)
                                     + "  (full log: agent/ipc/sidecar_crash.log) - restarting");
    log.replaceWithText ("  \n");
    EXPECT_EQ (sup.downNotice(), "[ui] your producer lost the room: ?  (full log: agent/ipc/sidecar_crash.log) - restarting");
}

TEST_F (SupervisorFixture, NotStartedStaysQuietAndRestartsAreLogged)
{
    sup.check();
    EXPECT_EQ (sup.misses, 0);
    {
        ScopedEnv off ("MIVODAW_NO_SIDECAR", "");
        sup.ensureStarted();
        EXPECT_FALSE (sup.started);
        sup.restart (true);
        EXPECT_EQ (sup.launches, 0);
    }
    EXPECT_EQ (hooks.log, juce::StringArray ({ "[ui] agent sidecar restarted (mock)" }));
    juce::StringArray want;
    want.add ("python3");
    want.add (script());
    want.add ("--mock");
    EXPECT_EQ (sup.command(), want);
}

//==============================================================================
// A producer that cannot start is said once, with the reason and the path:
// its script missing, no interpreter, a child that ends in its first second
// (with its own crash report's last line when it left one). It is down at
// once (the chat's mark), and its relaunches back off until it is seen alive.
TEST_F (SupervisorFixture, AStartThatFailsIsSaidOnceWithItsReasonAndBacksOff)
{
    test::FakeTimer timer;
    const auto script = root.getChildFile ("agent/sidecar.py");
    const auto emptyPath = test::makeTempFolder ("nopath");
    struct Case
    {
        const char* what;
        const char* scriptText; // null: no script
        bool noInterpreter;
        const char* reason;
    } cases[] = {
        { "no script", nullptr, false, "its script is missing" },
        { "no interpreter", "pass\n", true, "the interpreter python3 was not found" },
        { "ends at once", "import sys\nsys.exit(3)\n", false, "it stopped within a second (exit code 3)" },
        { "ends with a report", "import os, sys\nopen(os.path.join(os.path.dirname(__file__), 'ipc', 'sidecar_crash.log'), 'a')"
                                ".write('Traceback\\nRuntimeError: no model\\n')\nsys.exit(1)\n",
          false, "it stopped within a second (exit code 1): RuntimeError: no model" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        hooks.log.clear();
        offline.clear();
        sidecarCrashLog (root).deleteFile();
        script.deleteFile();
        if (c.scriptText != nullptr)
            script.replaceWithText (c.scriptText);
        ScopedEnv path ("PATH", c.noInterpreter ? emptyPath.getFullPathName().toRawUTF8() : juce::SystemStats::getEnvironmentVariable ("PATH", "").toRawUTF8());
        auto fresh = std::make_unique<SidecarSupervisor> (hooks);
        auto& sup = *fresh;
        configure (sup);
        sup.later = timer.hook();
        sup.started = true;
        runEnds = 0;
        sup.launch();
        if (sup.process.pid() > 0)
        {
            ASSERT_TRUE (sup.process.waitForExit (120000)); // the child's end, then its first second is over
            timer.advance (SidecarSupervisor::firstSecondMs);
        }
        EXPECT_FALSE (sup.up);
        EXPECT_TRUE (sup.down());
        EXPECT_EQ (offline, juce::Array<bool> ({ true }));
        juce::StringArray said;
        said.add ("[ui] the producer did not start: " + juce::String (c.reason) + " (" + script.getFullPathName() + ") - asks wait for it; next try in 6 s");
        said.add ("[ui] the run ended with the producer - Send is yours again");
        EXPECT_EQ (hooks.log, said);

        // Relaunches back off: 6, 12, 24, 48, then every 60 s; nothing more is said.
        const std::uint32_t gaps[] = { 6000, 12000, 24000, 48000, 60000, 60000 };
        for (const auto gap : gaps)
        {
            const int before = sup.launches;
            ms += gap;
            sup.check(); // not yet
            EXPECT_EQ (sup.launches, before) << gap;
            ms += 1;
            sup.check();
            EXPECT_EQ (sup.launches, before + 1) << gap;
            if (sup.process.pid() > 0)
            {
                ASSERT_TRUE (sup.process.waitForExit (120000));
                timer.advance (SidecarSupervisor::firstSecondMs);
            }
        }
        EXPECT_EQ (hooks.log.size(), 2);
    }

    // A producer that starts is seen alive after its first second: up again,
    // the backoff forgotten, and its next failure is said again.
    sup.later = timer.hook();
    sup.started = true;
    script.deleteFile();
    sup.launch(); // no script: down
    ASSERT_TRUE (sup.down());
    script.replaceWithText ("import time\ntime.sleep(120)\n");
    ms += 60001;
    sup.check();
    ASSERT_TRUE (sup.process.isRunning());
    ms += 2000;
    timer.advance (SidecarSupervisor::firstSecondMs);
    sup.check();
    EXPECT_TRUE (sup.up);
    EXPECT_EQ (sup.failedStarts, 0);
    EXPECT_EQ (offline.getLast(), false);
    EXPECT_EQ (sup.relaunchGap(), SidecarSupervisor::relaunchGapMs);
    sup.process.kill();
    script.deleteFile();
    hooks.log.clear();
    sup.restart (false);
    EXPECT_TRUE (hooks.log[0].startsWith ("[ui] the producer did not start: its script is missing"));
}
