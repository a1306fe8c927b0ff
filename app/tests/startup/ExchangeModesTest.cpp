// The exchange folder holds what the user asks the producer, in clear: it is
// 0700 whoever creates it first (the crash handler, the ears log, the
// profiler or the agent link), every file the program writes into it is
// 0600, and a folder found open to other users is narrowed with one line.
#include "ForkSupport.h"
#include "TestSupport.h"
#include "agentlink/AgentLink.h"
#include "agentlink/HandReceipts.h"
#include "agentlink/RecordingHooks.h"
#include "agentlink/RoutePreview.h"
#include "base/AppRoot.h"
#include "base/OwnerOnly.h"
#include "plugins/ears/EarsMeasure.h"
#include "startup/CrashLog.h"
#include "startup/Profiler.h"
#include <gtest/gtest.h>
#include <functional>
#include <sys/stat.h>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

namespace
{
// Rewinding the count is enough: the next tick stores its sample from word 0 again, and older
// words are left behind in the buffer.
void clearSamples()
{
    profileWordCount = 0;
}

// The agent link's writers, run after its start: a request, the stop, the
// lane answer, the heartbeat, a hand receipt and the routing request.
void agentLinkWrites (const juce::File& root, test::RecordingHooks& hooks)
{
    AgentLink link;
    link.setHooks (&hooks);
    // The calls below need a started link: start() is given the root that its exchange folder is
    // expected under.
    link.start (root, true, false);
    link.requests.writeRequest ("verb", "\"verb\": \"doctor\", \"args\": {},");
    link.requests.requestStop();
    link.requests.answerLane ("Bass", 1.0);
    link.touchHeartbeat();
    writeHandReceipt (link.receiptsFile, "demo", "hand", { "Bass" }, "moved a note");
    // The preview's clock is a replaceable function. The prompt is edited with the clock at 1000
    // ms and polled at 100000 ms, 99 seconds later, so the request is written without the test
    // having to sleep.
    RoutePreview preview;
    preview.exchangeDir = link.exchangeDir;
    preview.enabled = true;
    preview.nowMs = [] { return 1000u; };
    preview.promptEdited();
    preview.nowMs = [] { return 100000u; };
    preview.poll ("demo", "mute the bass");
}
} // namespace

TEST (ExchangeModes, TheFolderIsTheUsersAloneWhoeverMakesItFirst)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File& root)> write;
        juce::StringArray files; // what the writer leaves in agent/ipc
    };
    // Each writer runs alone on a fresh root, so it is the one that has to create agent/ipc. In a
    // shared folder the first case would set the mode and hide a writer that creates it too open.
    const Case cases[] = {
        { "the crash handler",
          [] (const juce::File& root) {
              // The crash has to happen in a forked child, because it ends the process. What the
              // child wrote stays on disk, and the parent checks it after the case returns.
              test::runInChild ([&] {
                  ::setenv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8(), 1);
                  installCrashHandler (appRoot());
                  test::segfault();
              });
          },
          { "app_crash.log", "app_crash.maps" } },
        { "the ears log",
          [] (const juce::File& root) {
              plugins::EarsLineLog log;
              log.setFile (plugins::resolveEarsFolder (root).getChildFile ("ears.jsonl"));
              log.append ("{\"lufs\": -14}\n");
          },
          { "ears.jsonl" } },
        { "the profiler",
          [] (const juce::File& root) {
              // dumpProfile() writes nothing unless MIVODAW_PROF is set, so the switch must be in
              // place before the dump.
              ScopedEnv prof ("MIVODAW_PROF", "100");
              clearSamples();
              // The signal handler is called as a plain function: one sample is stored without
              // arming a timer.
              onProfileTick (SIGPROF);
              // The dump prints a line to standard output. It is captured and dropped here to keep
              // it out of the test report.
              testing::internal::CaptureStdout();
              dumpProfile (root);
              testing::internal::GetCapturedStdout();
              // The sample store is global to the process, so this sample must not reach a later
              // test.
              clearSamples();
          },
          { "prof.samples", "prof.maps" } },
        { "the agent link",
          [] (const juce::File& root) {
              test::RecordingHooks hooks;
              agentLinkWrites (root, hooks);
          },
          { "request.json", "cancel", "answer.json", "ui_alive", "receipts.jsonl", "parse_preview_req.json" } },
    };

    for (const auto& c : cases)
    {
        const auto root = test::makeTempFolder ("modes");
        const auto ipc = root.getChildFile ("agent/ipc");
        // Both variables lead to the same folder, because the writers find it differently: the
        // crash handler goes by the root alone, while the profiler prefers MIVODAW_IPC. They are
        // set anew for each case and restored when its round of the loop ends.
        ScopedEnv rootEnv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8());
        ScopedEnv ipcEnv ("MIVODAW_IPC", ipc.getFullPathName().toRawUTF8());
        c.write (root);
        ASSERT_TRUE (ipc.isDirectory()) << c.what;
        // The whole mode is compared, so a folder that is too narrow for its owner fails just as
        // one open to others does.
        EXPECT_EQ (base::permissionBits (ipc), 0700) << c.what;
        for (const auto& name : c.files)
        {
            EXPECT_TRUE (ipc.getChildFile (name).existsAsFile()) << c.what << ": " << name;
            EXPECT_EQ (base::permissionBits (ipc.getChildFile (name)), 0600) << c.what << ": " << name;
        }
    }
}

TEST (ExchangeModes, AFolderOpenToOthersIsNarrowedWithOneLine)
{
    const auto root = test::makeTempFolder ("narrow");
    const auto ipc = root.getChildFile ("agent/ipc");
    ScopedEnv rootEnv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8());
    ScopedEnv ipcEnv ("MIVODAW_IPC", ipc.getFullPathName().toRawUTF8());
    ASSERT_TRUE (ipc.createDirectory());
    // The modes are set by chmod because those of newly created files and folders depend on the
    // umask of whoever runs the test.
    ASSERT_EQ (::chmod (ipc.getFullPathName().toRawUTF8(), 0755), 0);
    for (const char* name : { "request.json", "ui_alive", "ears.jsonl" })
    {
        ipc.getChildFile (name).replaceWithText ("old");
        ASSERT_EQ (::chmod (ipc.getChildFile (name).getFullPathName().toRawUTF8(), 0644), 0);
    }
    ipc.getChildFile ("events.jsonl").replaceWithText ("");
    ASSERT_EQ (::chmod (ipc.getChildFile ("events.jsonl").getFullPathName().toRawUTF8(), 0644), 0);

    test::RecordingHooks hooks;
    {
        // The inner scope destroys the first link before the modes are read and before a second
        // link starts on the same folder.
        AgentLink link;
        link.setHooks (&hooks);
        link.start (root, true, false);
    }
    EXPECT_EQ (base::permissionBits (ipc), 0700);
    // The complete log is compared: narrowing the three files as well must not add lines of its
    // own.
    EXPECT_EQ (hooks.log, juce::StringArray { "[ui] exchange folder: " + ipc.getFullPathName()
                                              + " was open to other users (0755) - now 0700" });
    for (const char* name : { "request.json", "ui_alive", "ears.jsonl" })
        EXPECT_EQ (base::permissionBits (ipc.getChildFile (name)), 0600) << name;
    EXPECT_EQ (base::permissionBits (ipc.getChildFile ("events.jsonl")), 0644); // the producer's own

    // A second start finds nothing to say.
    test::RecordingHooks again;
    // The folder is already 0700 by now, so this start has nothing to narrow and the log has to
    // stay empty.
    AgentLink link;
    link.setHooks (&again);
    link.start (root, true, false);
    EXPECT_TRUE (again.log.isEmpty()) << again.log.joinIntoString ("\n");
}
