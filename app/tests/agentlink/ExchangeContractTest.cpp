// The program against the exchange contract table (tests/fixtures/
// exchange_contract.json), which the stand-in producer's own suite reads too:
// with the exchange folder elsewhere, the producer's pid, crash log and
// question still come from agent/ipc under the root, where it keeps them (the
// liveness check, the crash line, CRASH LOG and the stop at shutdown all find
// them there); the exchange folder's files are MIVODAW_IPC's; the take's
// render is the take's only while it is not older than the take.
#include "RecordingHooks.h"
#include "TestSupport.h"
#include "agentlink/AgentLink.h"
#include "agentlink/ExchangeFolder.h"
#include "studio/TakeStand.h"
#include <gtest/gtest.h>
#include <fstream>
#include <unistd.h>

using namespace mivodaw;
using test::ScopedEnv;

namespace
{
juce::var contract()
{
    return juce::JSON::parse (test::fixturesFolder().getChildFile ("exchange_contract.json").loadFileAsString());
}

juce::File underRoot (const juce::File& root, const char* key) { return root.getChildFile (contract()["underRoot"][key].toString()); }

juce::String take (const char* key, const juce::String& song)
{
    return contract()["take"][key].toString().replace ("<song>", song);
}
} // namespace

TEST (ExchangeContract, TheProducersOwnFilesLiveUnderTheRootWhereverTheExchangeFolderIs)
{
    ASSERT_TRUE (contract().isObject());
    const auto root = test::makeTempFolder ("contract");
    const auto elsewhere = test::makeTempFolder ("exchange");
    for (const char* ipc : { (const char*) nullptr, "elsewhere" })
    {
        SCOPED_TRACE (ipc == nullptr ? "no MIVODAW_IPC" : "MIVODAW_IPC elsewhere");
        ScopedEnv env ("MIVODAW_IPC", ipc == nullptr ? nullptr : elsewhere.getFullPathName().toRawUTF8());
        const auto exchange = exchangeFolder (root);
        EXPECT_EQ (exchange, ipc == nullptr ? root.getChildFile (contract()["exchangeFolder"]["fallback"].toString()) : elsewhere);
        EXPECT_EQ (sidecarPidFile (root), underRoot (root, "pid"));
        EXPECT_EQ (sidecarCrashLog (root), underRoot (root, "crashLog"));
        EXPECT_EQ (candidatesFile (root), underRoot (root, "candidates"));

        AgentLink link;
        link.start (root, true, false);
        EXPECT_EQ (link.exchangeDir, exchange);
        const auto table = contract();
        const juce::StringArray files { table["exchangeFolder"]["files"][0].toString(), table["exchangeFolder"]["files"][1].toString(),
                                        table["exchangeFolder"]["files"][5].toString() };
        EXPECT_EQ (files, (juce::StringArray { "request.json", "events.jsonl", "receipts.jsonl" }));
        EXPECT_EQ (link.requests.requestFile(), exchange.getChildFile (files[0]));
        EXPECT_EQ (link.eventsFile, exchange.getChildFile (files[1]));
        EXPECT_EQ (link.receiptsFile, exchange.getChildFile (files[2]));
        EXPECT_EQ (link.sidecar.crashLog(), underRoot (root, "crashLog"));
    }
}

TEST (ExchangeContract, TheLivenessCheckTheCrashLineAndTheStopReadTheRootsFiles)
{
    const auto root = test::makeTempFolder ("contract");
    const auto elsewhere = test::makeTempFolder ("exchange");
    ScopedEnv ipc ("MIVODAW_IPC", elsewhere.getFullPathName().toRawUTF8()), noSidecar ("MIVODAW_NO_SIDECAR", nullptr),
        snapshot ("MIVODAW_SNAPSHOT", nullptr);
    underRoot (root, "pid").getParentDirectory().createDirectory();

    test::RecordingHooks hooks;
    SidecarSupervisor sup { hooks };
    sup.projectRoot = root;
    sup.exchangeDir = elsewhere;

    // A live process running this root's script, named by the root's pid file only.
    sidecarScript (root).create();
    base::ChildProcess sidecar;
    ASSERT_TRUE (sidecar.start ({ "sh", "-c", "sleep 60; true", sidecarScript (root).getFullPathName() },
                                base::ChildProcess::Output::nullDevice));
    // The exec is done once the command line names the script.
    auto execDone = [&]
    {
        std::ifstream in (("/proc/" + std::to_string (sidecar.pid()) + "/cmdline").c_str());
        const std::string text ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        return text.find ("sidecar.py") != std::string::npos;
    };
    for (int i = 0; i < 24000 && ! execDone(); ++i)
        juce::Thread::sleep (5);
    ASSERT_TRUE (execDone());
    underRoot (root, "pid").replaceWithText (juce::String (sidecar.pid()));
    elsewhere.getChildFile ("sidecar.pid").replaceWithText ("1");
    EXPECT_TRUE (sup.signOfLife());
    underRoot (root, "pid").deleteFile();
    EXPECT_FALSE (sup.signOfLife()) << "a pid file in the exchange folder is no producer's";

    underRoot (root, "crashLog").replaceWithText ("Traceback\nRuntimeError: boom\n");
    elsewhere.getChildFile ("sidecar_crash.log").replaceWithText ("not this one\n");
    EXPECT_EQ (sup.downNotice(), "[ui] your producer lost the room: RuntimeError: boom  (full log: agent/ipc/sidecar_crash.log) - restarting");

    // The stop at shutdown signals the pid the root's file names (a child of ours).
    AgentLink link;
    link.start (root, true, false);
    std::vector<int> signalled;
    link.sendSignal = [&] (int pid, int) { signalled.push_back (pid); return 0; };
    underRoot (root, "pid").replaceWithText (juce::String (sidecar.pid()));
    EXPECT_EQ (link.signalLaunchedSidecar ((int) ::getpid(), juce::File ("/proc")), sidecar.pid());
    EXPECT_EQ (signalled, std::vector<int> { sidecar.pid() });
    sidecar.kill();
}

TEST (ExchangeContract, ATakesRenderIsItsOwnOnlyWhileNotOlderThanTheTake)
{
    const auto root = test::makeTempFolder ("contract");
    const auto songs = root.getChildFile ("songs");
    songs.createDirectory();
    const auto takeFile = root.getChildFile (take ("file", "demo"));
    const auto render = root.getChildFile (take ("render", "demo"));
    EXPECT_EQ (render.getParentDirectory(), songs);
    EXPECT_EQ (root.getChildFile (take ("songRender", "demo")), songs.getChildFile ("demo.wav"));

    const auto now = juce::Time::getCurrentTime();
    struct Case
    {
        bool take, render;
        int renderAgeSeconds; // relative to the take file
        bool current;
    } cases[] = {
        { true, true, 0, true }, { true, true, 30, true }, { true, true, -30, false }, { true, false, 0, false }, { false, true, 0, false },
    };
    for (const auto& c : cases)
    {
        takeFile.deleteFile();
        render.deleteFile();
        if (c.take)
        {
            takeFile.replaceWithText ("{}");
            takeFile.setLastModificationTime (now);
        }
        if (c.render)
        {
            render.replaceWithText ("RIFF");
            render.setLastModificationTime (now + juce::RelativeTime::seconds (c.renderAgeSeconds));
        }
        EXPECT_EQ (studio::currentTakeRender (songs, "demo") == render, c.current)
            << c.take << c.render << " " << c.renderAgeSeconds;
    }
    EXPECT_EQ (studio::currentTakeRender (songs, "../demo"), juce::File());
}
