// Files the agent link names for others: the chat cards file, git on the
// project root (a hung git returns), and the crash log through the file
// opener (never a shell).
#include "TestSupport.h"
#include "agentlink/AgentLink.h"
#include "agentlink/SongFiles.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using test::ScopedEnv;

TEST (ChatCardsFile, PerConversationInsideTheSongsFolder)
{
    const auto root = test::makeTempFolder ("cards");
    const auto chat = root.getChildFile ("songs/.chat");
    struct Case { const char* song; const char* conv; const char* file; };
    for (const auto& c : { Case { "demo", "main", "demo.cards.jsonl" }, Case { "demo", "", "demo.cards.jsonl" },
                           Case { "demo", "c2", "demo~c2.cards.jsonl" }, Case { "../x", "main", nullptr },
                           Case { "demo", "../x", nullptr }, Case { "", "main", nullptr } })
    {
        const auto f = chatCardsFile (root, c.song, c.conv);
        if (c.file == nullptr)
            EXPECT_EQ (f, juce::File()) << c.song << " " << c.conv;
        else
            EXPECT_EQ (f, chat.getChildFile (c.file));
    }
}

TEST (RunGit, OutputOnSuccessEmptyOnFailure)
{
    const auto root = test::makeTempFolder ("git");
    EXPECT_EQ (runGit (root, { "rev-parse", "--is-inside-work-tree" }), ""); // not a repository: exit 128
    ASSERT_EQ (runGit (root, { "init", "-q" }), "");
    EXPECT_EQ (runGit (root, { "rev-parse", "--is-inside-work-tree" }), "true\n");
}

TEST (RunGit, AHungGitReturns)
{
    const auto bin = test::makeTempFolder ("fakegit");
    const auto git = bin.getChildFile ("git");
    git.replaceWithText ("#!/bin/sh\necho started\nexec sleep 60\n", false, false, "\n");
    git.setExecutePermission (true);
    ScopedEnv path ("PATH", (bin.getFullPathName() + ":/usr/bin:/bin").toRawUTF8());

    const auto before = juce::Time::getMillisecondCounter();
    EXPECT_EQ (runGit (bin, { "log" }, 300), "started\n");
    EXPECT_LT (juce::Time::getMillisecondCounter() - before, 30000u);
}

TEST (CrashLog, OpensThroughTheFileOpener)
{
    const auto root = test::makeTempFolder ("crash");
    ScopedEnv ipc ("MIVODAW_IPC", nullptr), lamp ("MIVODAW_ROUTE_LAMP", "0");
    AgentLink link;
    link.start (root, false, false);
    EXPECT_FALSE (link.hasCrashLog());
    const auto log = root.getChildFile ("agent/ipc/sidecar_crash.log");
    log.replaceWithText ("Traceback\nRuntimeError: boom\n");
    EXPECT_TRUE (link.hasCrashLog());

    std::vector<juce::StringArray> launched;
    base::FileOpener opener ([&] (const juce::StringArray& argv) { launched.push_back (argv); return true; });
    EXPECT_TRUE (link.openCrashLog (opener));
    ASSERT_EQ (launched.size(), 1u);
    EXPECT_EQ (launched[0], base::FileOpener::commandFor (log));

    log.setExecutePermission (true); // an executable report is never handed to a viewer as itself
    launched.clear();
    link.openCrashLog (opener);
    ASSERT_EQ (launched.size(), 1u);
    EXPECT_FALSE (launched[0].contains (log.getFullPathName()));
    link.shutdown();
}
