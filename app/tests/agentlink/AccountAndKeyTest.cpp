// The agent's own login and the user's own key: armed state, a private login
// script, a key file only its owner can read, and no success reported for a
// failed write.
#include "agentlink/AgentAccount.h"
#include "agentlink/KeyStore.h"
#include "agentlink/AgentLink.h"
#include "base/CommandRunner.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace mivodaw;

namespace
{
int modeOf (const juce::File& f)
{
    struct stat st {};
    if (::stat (f.getFullPathName().toRawUTF8(), &st) != 0)
        return -1;
    return (int) (st.st_mode & 0777);
}

struct UmaskScope
{
    explicit UmaskScope (mode_t m) : old (::umask (m)) {}
    ~UmaskScope() { ::umask (old); }
    mode_t old;
};

struct AccountFixture : ::testing::Test
{
    AgentAccount account;
    std::vector<juce::StringArray> started;
    bool startWorks = true;

    void SetUp() override
    {
        account.home = test::makeTempFolder ("home");
        account.startProcess = [this] (const juce::StringArray& argv)
        {
            started.push_back (argv);
            return startWorks;
        };
        account.gnomeTerminalPresent = [] { return true; };
    }
};
} // namespace

TEST_F (AccountFixture, ArmedFollowsTheFiles)
{
    EXPECT_FALSE (account.armed());
    EXPECT_EQ (accountButtonText (false), "Acct");
    EXPECT_EQ (accountMenuHeading (false), "DAW account: none - using the machine's Claude Code login");
    EXPECT_EQ (accountLogInItem (false), "log in DAW account (opens terminal)...");

    account.loginFolder().createDirectory();
    account.loginFolder().getChildFile ("armed.marker").create();
    EXPECT_TRUE (account.armed());
    EXPECT_EQ (accountButtonText (true), "DAW*");
    EXPECT_EQ (accountLogInItem (true), "re-login DAW account (opens terminal)...");

    EXPECT_EQ (account.logOut(), "DAW account logged out - runs use the machine's Claude Code login");
    EXPECT_FALSE (account.armed());
    EXPECT_TRUE (started.empty());

    account.loginFolder().getChildFile (".credentials.json").replaceWithText ("{}");
    EXPECT_TRUE (account.armed());
    account.logOut();
    EXPECT_FALSE (account.loginFolder().getChildFile (".credentials.json").exists());
}

TEST_F (AccountFixture, LoginScriptIsPrivateAndQuotesTheHomeLiterally)
{
    account.home = test::makeTempFolder ("home").getChildFile ("it's $me `x`");
    account.home.createDirectory();
    UmaskScope wide (0);

    EXPECT_EQ (account.logIn(), "DAW login opened in a terminal - the Acct button re-checks on click");
    ASSERT_EQ (started.size(), 1u);
    const auto script = account.lastScript;
    EXPECT_EQ (started[0].joinIntoString ("|"), "gnome-terminal|--|" + script.getFullPathName());
    EXPECT_EQ (script.getParentDirectory(), account.home.getChildFile (".config/mivodaw"));
    EXPECT_TRUE (script.getFileName().startsWith ("mivodaw_acct_login-"));
    EXPECT_GT (script.getFileName().length(), 40);
    EXPECT_EQ (modeOf (script), 0700);
    EXPECT_EQ (modeOf (account.home.getChildFile (".config/mivodaw")), 0700);

    // The shell reads back exactly the folder's path.
    const auto text = script.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("#!/bin/bash\n"));
    const auto exportLine = text.fromFirstOccurrenceOf ("export CLAUDE_CONFIG_DIR=", false, false).upToFirstOccurrenceOf ("\n", false, false);
    const auto echoed = systemCommandRunner()->run ({ "/bin/sh", "-c", "printf %s " + exportLine }, 20000, false);
    ASSERT_TRUE (echoed.finished);
    EXPECT_EQ (echoed.output, account.loginFolder().getFullPathName());

    // A second log-in writes a new script and removes the old one.
    account.logIn();
    EXPECT_NE (account.lastScript, script);
    EXPECT_FALSE (script.exists());

    account.gnomeTerminalPresent = [] { return false; };
    startWorks = false;
    EXPECT_EQ (account.logIn(), "no terminal found - run: CLAUDE_CONFIG_DIR=~/.config/mivodaw/claude_home claude setup-token");
    EXPECT_EQ (started.back()[0], "x-terminal-emulator");
    EXPECT_EQ (started.back()[1], "-e");
}

TEST_F (AccountFixture, AFailedScriptWriteStartsNoTerminal)
{
    // The private folder's place is taken by a file.
    account.home.getChildFile (".config").createDirectory();
    account.home.getChildFile (".config/mivodaw").replaceWithText ("not a folder");
    const auto status = account.logIn();
    EXPECT_TRUE (status.startsWith ("could not write the login script - ")) << status;
    EXPECT_TRUE (started.empty());
}

TEST (KeyStoreTest, SavedTrimmedPrivateAndNeverEchoed)
{
    const auto root = test::makeTempFolder ("root");
    const juce::String secret = "sk-ant-TEST-0123456789abcdef";
    const auto file = keyFile (root);
    {
        UmaskScope wide (0);
        const auto out = applyKeyDialog (root, 1, "  " + secret + "\n");
        EXPECT_EQ (out.logLine, "[ui] BYOK key saved - restarting agent");
        EXPECT_TRUE (out.restartAgent);
        EXPECT_EQ (file.loadFileAsString(), secret);
        EXPECT_EQ (modeOf (file), 0600);

        // Replacing an older, wider file leaves it private as well.
        ::chmod (file.getFullPathName().toRawUTF8(), 0666);
        applyKeyDialog (root, 1, secret + "2");
        EXPECT_EQ (modeOf (file), 0600);
        EXPECT_EQ (file.loadFileAsString(), secret + "2");
    }
    // No temporary file is left beside it.
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*").size(), 1);

    // Cancel (or any other result) changes nothing.
    for (int result : { 0, 2, -1 })
    {
        const auto out = applyKeyDialog (root, result, "other");
        EXPECT_TRUE (out.logLine.isEmpty());
        EXPECT_FALSE (out.restartAgent);
        EXPECT_EQ (file.loadFileAsString(), secret + "2");
    }

    // The agent's command line and environment never carry it.
    const auto argv = AgentLink::sidecarCommand (root, false);
    EXPECT_FALSE (argv.joinIntoString (" ").contains (secret));

    // An empty save removes the key and restarts; also with no key present.
    for (int round = 0; round < 2; ++round)
    {
        const auto out = applyKeyDialog (root, 1, "  ");
        EXPECT_EQ (out.logLine, "[ui] BYOK key removed");
        EXPECT_TRUE (out.restartAgent);
        EXPECT_FALSE (file.exists());
    }
}

TEST (KeyStoreTest, AFailedWriteOrRemovalSaysSoAndRestartsNothing)
{
    const auto root = test::makeTempFolder ("root");
    const juce::String secret = "sk-ant-TEST-failing";
    // A folder sits where the key file goes: neither rename nor unlink can replace it.
    keyFile (root).getChildFile ("keep").create();

    const auto saved = applyKeyDialog (root, 1, secret);
    EXPECT_TRUE (saved.logLine.startsWith ("[ui] BYOK key NOT saved - ")) << saved.logLine;
    EXPECT_FALSE (saved.logLine.contains (secret));
    EXPECT_FALSE (saved.restartAgent);
    EXPECT_EQ (keyFile (root).getParentDirectory().findChildFiles (juce::File::findFiles, false, "*").size(), 0);

    const auto removed = applyKeyDialog (root, 1, "");
    EXPECT_TRUE (removed.logLine.startsWith ("[ui] BYOK key NOT removed - ")) << removed.logLine;
    EXPECT_FALSE (removed.restartAgent);
}
