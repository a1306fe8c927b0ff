// The agent link's first part: exchange folder and tails, the interpreter,
// the sidecar stop at shutdown, the drains and the export verdicts.
#include "FakeTools.h"
#include "TestSupport.h"
#include "agentlink/AgentLink.h"
#include "agentlink/ExchangeFolder.h"
#include "base/Env.h"
#include <gtest/gtest.h>
#include <csignal>
#include <unistd.h>

using namespace mivodaw;
using test::ScopedEnv;

TEST (ExchangeFolder, FromTheEnvironmentElseBelowTheRoot)
{
    const auto root = test::makeTempFolder ("root");
    {
        ScopedEnv ipc ("MIVODAW_IPC", "/tmp/somewhere/ipc");
        EXPECT_EQ (exchangeFolder (root).getFullPathName(), "/tmp/somewhere/ipc");
    }
    ScopedEnv ipc ("MIVODAW_IPC", nullptr);
    EXPECT_EQ (exchangeFolder (root), root.getChildFile ("agent/ipc"));
}

TEST (ExchangeFolder, PythonIsTheProjectsVenvWhenPresent)
{
    const auto root = test::makeTempFolder ("root");
    EXPECT_EQ (pythonExe (root), "python3");
    const auto venv = root.getChildFile (".venv/bin/python");
    venv.create();
    EXPECT_EQ (pythonExe (root), venv.getFullPathName());
}

TEST (AgentLink, StartPlacesTheTailsAtTheEndsOfTheFiles)
{
    const auto root = test::makeTempFolder ("root");
    const auto ipc = root.getChildFile ("x/ipc");
    ScopedEnv e ("MIVODAW_IPC", ipc.getFullPathName().toRawUTF8()), s ("MIVODAW_NO_SIDECAR", "1"),
        ears ("MIVODAW_EARS_E2E", "plainword");
    ipc.createDirectory();
    ipc.getChildFile ("events.jsonl").replaceWithText (juce::String::repeatedString ("x", 5000));
    ipc.getChildFile ("ears.jsonl").replaceWithText ("12345");

    AgentLink link;
    link.start (root, false, true);
    EXPECT_TRUE (ipc.isDirectory());
    EXPECT_EQ (link.eventsOffset, 5000);
    EXPECT_EQ (link.receiptsOffset, 0); // missing file
    EXPECT_EQ (link.earsFile, ipc.getChildFile ("ears.jsonl")); // no "/" in the value
    EXPECT_EQ (link.earsOffset, 5);
    EXPECT_FALSE (link.parsePreviewOn);
}

TEST (AgentLink, EarsFileFromTheEndToEndSwitchWhenItIsAPath)
{
    const auto root = test::makeTempFolder ("root");
    const auto other = root.getChildFile ("ears_here.jsonl");
    other.replaceWithText ("abc");
    ScopedEnv s ("MIVODAW_NO_SIDECAR", "1"), ears ("MIVODAW_EARS_E2E", other.getFullPathName().toRawUTF8());
    AgentLink link;
    link.start (root, false, true);
    EXPECT_EQ (link.earsFile, other);
    EXPECT_EQ (link.earsOffset, 3);

    AgentLink withoutSwitch;
    withoutSwitch.start (root, false, false);
    EXPECT_NE (withoutSwitch.earsFile, other);
}

TEST (AgentLink, RoutingPreviewToolGetsItsArgumentsAndObeysItsSwitches)
{
    const auto root = test::makeTempFolder ("root");
    const auto exchange = root.getChildFile ("agent/ipc");
    const auto tools = root.getChildFile ("tools");
    tools.createDirectory();
    const auto argvFile = root.getChildFile ("argv.txt");
    // A stand-in tool that records its arguments.
    tools.getChildFile ("parse_preview.py")
        .replaceWithText ("import sys\nopen(" + juce::JSON::toString (argvFile.getFullPathName()) + ", 'w').write('\\n'.join(sys.argv))\n");
    ScopedEnv ipc ("MIVODAW_IPC", nullptr), ns ("MIVODAW_NO_SIDECAR", nullptr);

    EXPECT_EQ (AgentLink::parsePreviewCommand (root, exchange),
               juce::StringArray (juce::String ("python3"), tools.getChildFile ("parse_preview.py").getFullPathName(),
                                  exchange.getFullPathName(), root.getChildFile ("songs").getFullPathName()));

    struct Case
    {
        const char* lamp;
        bool noSidecar, snapshot, starts;
    } cases[] = { { nullptr, false, false, true }, { "1", false, false, true }, { "0", false, false, false },
                  { nullptr, true, false, false }, { nullptr, false, true, false } };

    for (const auto& c : cases)
    {
        argvFile.deleteFile();
        ScopedEnv lamp ("MIVODAW_ROUTE_LAMP", c.lamp), no ("MIVODAW_NO_SIDECAR", c.noSidecar ? "1" : nullptr);
        AgentLink link;
        link.start (root, c.snapshot, false);
        EXPECT_EQ (link.parsePreviewOn, c.starts) << (c.lamp ? c.lamp : "unset");
        if (c.starts)
        {
            link.parsePreviewProcess.waitForExit (10000);
            const auto lines = juce::StringArray::fromLines (argvFile.loadFileAsString());
            ASSERT_EQ (lines.size(), 3);
            EXPECT_EQ (lines[1], exchange.getFullPathName());
            EXPECT_EQ (lines[2], root.getChildFile ("songs").getFullPathName());
        }
        link.shutdown();
    }
}

TEST (AgentLink, HeartbeatIsTouchedAndRecreated)
{
    const auto root = test::makeTempFolder ("root");
    ScopedEnv ipc ("MIVODAW_IPC", nullptr), s ("MIVODAW_NO_SIDECAR", "1");
    AgentLink link;
    link.start (root, true, false);
    const auto alive = link.exchangeDir.getChildFile ("ui_alive");
    link.touchHeartbeat();
    ASSERT_TRUE (alive.existsAsFile());
    alive.setLastModificationTime (juce::Time (2001, 0, 1, 0, 0));
    link.touchHeartbeat();
    EXPECT_GT (alive.getLastModificationTime().getYear(), 2020);
    alive.deleteFile();
    link.touchHeartbeat();
    EXPECT_TRUE (alive.existsAsFile());
}

//==============================================================================
TEST (SidecarStop, ParentPidIsReadAfterTheCommandName)
{
    EXPECT_EQ (parentPidFromStat ("123 (python3) S 77 123 123 0"), 77);
    EXPECT_EQ (parentPidFromStat ("123 (odd) name) (x) R 4242 1 1"), 4242);
    EXPECT_EQ (parentPidFromStat ("garbage"), -1);
    EXPECT_EQ (parentPidFromStat (""), -1);
}

TEST (SidecarStop, OnlyOurOwnChildRunningThisRootsSidecarIsSignalled)
{
    // A fake /proc: pid 500 is our child running this root's sidecar, 501 is
    // another window's sidecar, 502 runs another project's, 503 is an
    // unrelated child.
    const auto proc = test::makeTempFolder ("proc");
    const auto root = test::makeTempFolder ("root");
    const auto script = root.getChildFile ("agent/sidecar.py");
    const int me = 4000;

    auto fake = [&] (int pid, int ppid, juce::StringArray args)
    {
        const auto d = proc.getChildFile (juce::String (pid));
        d.createDirectory();
        d.getChildFile ("stat").replaceWithText (juce::String (pid) + " (python3) S " + juce::String (ppid) + " 1 1 0");
        juce::MemoryOutputStream cmd;
        for (auto& a : args)
        {
            cmd << a;
            cmd.writeByte (0);
        }
        d.getChildFile ("cmdline").replaceWithData (cmd.getData(), cmd.getDataSize());
    };
    fake (500, me, { "python3", script.getFullPathName() });
    fake (501, 999, { "python3", script.getFullPathName() });
    fake (502, me, { "python3", "/elsewhere/agent/sidecar.py" });
    fake (503, me, { "sleep", "30" });
    fake (504, me, { "python3", script.getFullPathName() + ".bak", "sidecar.py" });

    struct Case
    {
        const char* pidText;
        int expected;
    } cases[] = { { "500", 500 }, { " 500\n", 500 }, { "501", 0 }, { "502", 0 }, { "503", 0 }, { "504", 0 },
                  { "0", 0 }, { "abc", 0 }, { "-5", 0 }, { "", 0 }, { "500x", 0 }, { "999999999999", 0 }, { "4000", 0 },
                  { "777", 0 } };

    for (const auto& c : cases)
        EXPECT_EQ (sidecarPidToSignal (c.pidText, script, me, proc), c.expected) << "'" << c.pidText << "'";
}

TEST (SidecarStop, ShutdownSignalsOnlyWhenThisWindowLaunchedTheSidecar)
{
    const auto root = test::makeTempFolder ("root");
    ScopedEnv ipc ("MIVODAW_IPC", nullptr), s ("MIVODAW_NO_SIDECAR", nullptr), lamp ("MIVODAW_ROUTE_LAMP", "0");

    AgentLink link;
    link.start (root, false, false);
    std::vector<std::pair<int, int>> signals;
    link.sendSignal = [&] (int pid, int sig) { signals.emplace_back (pid, sig); return 0; };
    sidecarPidFile (root).replaceWithText (juce::String ((int) ::getpid()));

    link.shutdown(); // never launched: no pid file read, nothing signalled
    EXPECT_TRUE (signals.empty());
    EXPECT_TRUE (sidecarPidFile (root).existsAsFile()); // not ours to remove
}

// The exchange folder is elsewhere: the pid still comes from agent/ipc under
// the root, where the producer keeps it. The test waits for each event (the
// pid file written, the signal handled), never for a fixed time, so a loaded
// machine that starts Python slowly only makes it slower.
TEST (SidecarStop, AFakeSidecarChildGetsSigterm)
{
    const auto root = test::makeTempFolder ("root");
    const auto exchange = root.getChildFile ("elsewhere/ipc");
    ScopedEnv ipc ("MIVODAW_IPC", exchange.getFullPathName().toRawUTF8()), s ("MIVODAW_NO_SIDECAR", nullptr),
        lamp ("MIVODAW_ROUTE_LAMP", "0");
    const auto marker = root.getChildFile ("got_sigterm");
    const auto pidFile = sidecarPidFile (root);
    pidFile.getParentDirectory().createDirectory();
    // Both files appear whole (written aside, then renamed): a child the
    // machine stops between creating a file and writing it must not let the
    // test read it half-made.
    sidecarScript (root).replaceWithText (
        "import os, signal, sys, time\n"
        "def bye(*a):\n"
        "    open(" + juce::JSON::toString (marker.getFullPathName() + ".tmp") + ", 'w').write('yes')\n"
        "    os.replace(" + juce::JSON::toString (marker.getFullPathName() + ".tmp") + ", "
        + juce::JSON::toString (marker.getFullPathName()) + ")\n"
        "    sys.exit(0)\n"
        "signal.signal(signal.SIGTERM, bye)\n"
        "open(" + juce::JSON::toString (pidFile.getFullPathName() + ".tmp") + ", 'w').write(str(os.getpid()))\n"
        "os.replace(" + juce::JSON::toString (pidFile.getFullPathName() + ".tmp") + ", "
        + juce::JSON::toString (pidFile.getFullPathName()) + ")\n"
        "time.sleep(120)\n");

    AgentLink link;
    link.start (root, false, false);
    ASSERT_EQ (link.exchangeDir, exchange);
    link.sidecarLaunched = true;
    link.launchSidecar();
    ASSERT_TRUE (test::waitUntil ([&] { return pidFile.loadFileAsString().isNotEmpty(); }, 120000)) << "the fake never started";

    // The signal is sent, then handled: shutdown's wait finds the child gone.
    std::vector<int> signalled;
    link.sendSignal = [&] (int pid, int sig)
    {
        signalled.push_back (sig);
        const int r = ::kill (pid, sig);
        EXPECT_TRUE (test::waitUntil ([&] { return marker.existsAsFile(); }, 120000)) << "the handler never ran";
        return r;
    };
    link.shutdown();
    EXPECT_EQ (signalled, std::vector<int> { SIGTERM });
    EXPECT_EQ (marker.loadFileAsString(), "yes");
    // The pid file named the producer this window stopped: it is gone with it.
    EXPECT_FALSE (pidFile.exists());
}

//==============================================================================
TEST (PipeDrain, CollectsTheOutputAndHandsItOverOnce)
{
    base::ChildProcess p;
    ASSERT_TRUE (p.start (juce::StringArray { "/bin/sh", "-c", "for i in $(seq 1 3000); do echo line $i; done" }));
    PipeDrain drain;
    EXPECT_EQ (drain.getThreadName(), "pipe-drain");
    drain.attach (p);
    p.waitForExit (10000);
    for (int i = 0; i < 500 && drain.isThreadRunning(); ++i)
        juce::Thread::sleep (10);
    const auto text = drain.takeText();
    EXPECT_TRUE (text.startsWith ("line 1\n"));
    EXPECT_TRUE (text.trim().endsWith ("line 3000"));
    EXPECT_EQ (drain.byteCount, 0);
    EXPECT_EQ (drain.takeText(), "");
    drain.release();
    EXPECT_EQ (drain.process, nullptr);
}

//==============================================================================
TEST (ExportVerdict, Table)
{
    struct Case
    {
        int rc;
        const char* output;
        bool failed;
        const char* detail;
    } cases[] = {
        { 0, "wrote songs/demo.wav\n", false, "" },
        { 0, "step 1\nrender failed: no edit\n", true, "step 1\nrender failed: no edit" },
        { 0, "EXPORT FAILED: disk full\nmore", true, "disk full\nmore" },
        { 3, "", true, "no output from the exporter" },
        { 3, "   \n  ", true, "no output from the exporter" },
        { 1, "a\nEXPORT FAILED:   \nlast words  ", true, "last words" },
        { 2, "one line only", true, "one line only" },
    };

    for (const auto& c : cases)
    {
        const auto v = judgeExport (c.rc, c.output);
        EXPECT_EQ (v.failed, c.failed) << c.output;
        EXPECT_EQ (v.detail, juce::String (c.detail)) << c.output;
    }

    EXPECT_EQ (judgeExport (1, juce::String::repeatedString ("y", 500)).detail.length(), 200);
    EXPECT_EQ (exportFailedLine (3, "no output from the exporter"),
               "[ui] EXPORT FAILED (rc 3): no output from the exporter - the previous master on disk was NOT replaced");
}

TEST (PipeDrain, AMebibyteIsCollectedWhole)
{
    base::ChildProcess p;
    ASSERT_TRUE (p.start ({ "head", "-c", "1048576", "/dev/zero" }));
    PipeDrain drain;
    drain.attach (p);
    ASSERT_TRUE (p.waitForExit (20000));
    for (int i = 0; i < 2000 && drain.isThreadRunning(); ++i)
        juce::Thread::sleep (10);
    EXPECT_FALSE (drain.isThreadRunning());
    {
        const juce::ScopedLock sl (drain.lock);
        EXPECT_EQ (drain.byteCount, 1048576);
    }
    drain.release();
}

TEST (PipeDrain, AQuietRunningChildsDrainStopsInItsTimeOut)
{
    base::ChildProcess p;
    ASSERT_TRUE (p.start ({ "sleep", "30" }));
    PipeDrain drain;
    drain.attach (p);
    juce::Thread::sleep (100);
    EXPECT_TRUE (drain.isThreadRunning());
    drain.takeText (2000);
    EXPECT_FALSE (drain.isThreadRunning());
    EXPECT_TRUE (p.isRunning());
    p.kill();
}
