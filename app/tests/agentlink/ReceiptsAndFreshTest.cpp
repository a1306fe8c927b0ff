// The receipts tail, the fresh-proposal test, and the ask carrying the
// window's context.
#include "TestSupport.h"
#include "agentlink/AgentLink.h"
#include "agentlink/RecordingHooks.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>

using namespace mivodaw;
using test::ScopedEnv;

namespace
{
struct LinkFixture : ::testing::Test
{
    juce::File root = test::makeTempFolder ("receipts");
    ScopedEnv ipc { "MIVODAW_IPC", nullptr }, off { "MIVODAW_NO_SIDECAR", "1" }, lamp { "MIVODAW_ROUTE_LAMP", "0" };
    test::RecordingHooks hooks;
    AgentLink link;
    juce::File receipts = root.getChildFile ("agent/ipc/receipts.jsonl");

    void SetUp() override
    {
        root.getChildFile ("songs").createDirectory();
        receipts.getParentDirectory().createDirectory();
        receipts.replaceWithText ("{\"tool\": \"before the start\"}\n");
        link.start (root, false, false);
        // These tests read lines, not time: a poll that a busy machine holds
        // past the handling budget would leave lines for the next poll. The
        // budget has its own test with its own clock (below).
        link.events.budgetClockMs = [] { return 0.0; };
        link.setHooks (&hooks);
        link.currentSong = [] { return juce::String ("demo"); };
    }

    void TearDown() override { link.setHooks (nullptr); }

    void append (const std::string& text) { ASSERT_TRUE (receipts.appendData (text.data(), text.size())); }

    static constexpr const char* oneTrackSong = "{\"tracks\": [{\"name\": \"Bass\"}]}";
};
} // namespace

TEST_F (LinkFixture, ReceiptsAreWholeNewLinesParsedOrVoid)
{
    link.pollReceipts();
    EXPECT_TRUE (hooks.receipts.isEmpty()); // written before the start

    append ("{\"tool\": \"add_notes\"}\n\n   \nnot json\n{\"tool\": \"mix\"");
    link.pollReceipts();
    EXPECT_EQ (hooks.receipts, (juce::StringArray { "{\"tool\": \"add_notes\"}", "null" }));
    append ("}\r\n");
    link.pollReceipts();
    EXPECT_EQ (hooks.receipts[2], "{\"tool\": \"mix\"}");

    std::string deep (100000, '[');
    deep += "\n{\"tool\": \"after\"}\n";
    append (deep);
    link.pollReceipts();
    EXPECT_EQ (hooks.receipts.size(), 5);
    EXPECT_EQ (hooks.receipts[3], "null"); // too deep: void, no crash
    EXPECT_EQ (hooks.receipts[4], "{\"tool\": \"after\"}");

    // A line over 1 MiB is skipped with one line; the lines after it are read.
    append ("{\"tool\": \"" + std::string ((2 << 20), 'x') + "\"}\n{\"tool\": \"next\"}\n");
    for (int i = 0; i < 4; ++i)
        link.pollReceipts();
    EXPECT_EQ (hooks.receipts.size(), 6);
    EXPECT_EQ (hooks.receipts[5], "{\"tool\": \"next\"}");
    EXPECT_EQ (hooks.log.joinIntoString ("\n"), "[ui] skipped a receipt line of " + juce::String ((2 << 20) + 12) + " bytes (over 1 MiB)");
    hooks.receipts.removeRange (5, 1);

    receipts.replaceWithText ("{\"tool\": \"again\"}\n"); // shrank: read from the start
    link.pollReceipts();
    EXPECT_EQ (hooks.receipts[5], "{\"tool\": \"again\"}");
    EXPECT_EQ (link.receiptsOffset, receipts.getSize());
}

TEST_F (LinkFixture, AFloodOfReceiptsIsWorkedOffWithinTheTimeBudget)
{
    double clock = 0;
    link.events.budgetClockMs = [&clock] { return clock += 0.5; }; // each line "costs" half a millisecond
    std::string flood;
    for (int i = 0; i < 1000; ++i)
        flood += "{\"tool\": \"t" + std::to_string (i) + "\"}\n";
    append (flood);

    int calls = 0, most = 0;
    do
    {
        const int before = hooks.receipts.size();
        link.pollReceipts();
        most = std::max (most, hooks.receipts.size() - before);
        ++calls;
    } while (link.receiptsBacklog() && calls < 10000);
    EXPECT_EQ (hooks.receipts.size(), 1000);
    EXPECT_EQ (hooks.receipts[999], "{\"tool\": \"t999\"}");
    EXPECT_LE (most, (int) (AgentEvents::handleBudgetMs / 0.5) + 1);
    EXPECT_GE (calls, 1000 / ((int) (AgentEvents::handleBudgetMs / 0.5) + 1));
}

TEST_F (LinkFixture, FreshProposalIsOneNotOlderThanTheSongFile)
{
    const auto songs = root.getChildFile ("songs");
    EXPECT_FALSE (link.hasFreshProposal()); // neither file
    const auto proposal = songs.getChildFile ("_prop_demo.json");
    proposal.replaceWithText (oneTrackSong);
    EXPECT_FALSE (link.hasFreshProposal()); // no song file
    songs.getChildFile ("demo.json").replaceWithText ("{}");

    const auto t = juce::Time::getCurrentTime();
    songs.getChildFile ("demo.json").setLastModificationTime (t);
    proposal.setLastModificationTime (t);
    EXPECT_TRUE (link.hasFreshProposal()); // equal times count
    proposal.setLastModificationTime (t - juce::RelativeTime::seconds (5));
    EXPECT_FALSE (link.hasFreshProposal()); // older than the song

    // A proposal that does not read as a song is no take waiting (an ask
    // that revised it would fail); once it reads, it is one again.
    for (const char* text : { "{\"tracks\": [", "{}", "not json", "[1, 2]" })
    {
        proposal.replaceWithText (text);
        proposal.setLastModificationTime (t + juce::RelativeTime::seconds (5));
        EXPECT_FALSE (link.hasFreshProposal()) << text;
    }
    proposal.replaceWithText (oneTrackSong);
    proposal.setLastModificationTime (t + juce::RelativeTime::seconds (6));
    EXPECT_TRUE (link.hasFreshProposal());

    link.currentSong = [] { return juce::String(); };
    EXPECT_FALSE (link.hasFreshProposal());
    link.currentSong = [] { return juce::String ("../demo"); };
    EXPECT_FALSE (link.hasFreshProposal());
}

TEST_F (LinkFixture, AnAskCarriesTheWindowsContextAndAFreshProposalRevises)
{
    int built = 0;
    link.askContext = [&] { ++built; return juce::String ("\"context\": {\"transport\": {}, \"selections\": []}, "); };
    link.sendPrompt ("make it darker", false);
    const auto request = root.getChildFile ("agent/ipc/request.json");
    EXPECT_EQ (request.loadFileAsString(),
               "{\"id\": 1, \"type\": \"prompt\", \"conv\": \"main\", \"context\": {\"transport\": {}, \"selections\": []}, "
               "\"text\": \"make it darker\", \"song\": \"demo\"}");
    EXPECT_EQ (built, 1);
    request.deleteFile();
    link.requests.resetSendButton();

    const auto songs = root.getChildFile ("songs");
    songs.getChildFile ("demo.json").replaceWithText ("{}");
    songs.getChildFile ("_prop_demo.json").replaceWithText (oneTrackSong);
    songs.getChildFile ("_prop_demo.json").setLastModificationTime (songs.getChildFile ("demo.json").getLastModificationTime());
    link.sendPrompt ("brighter", false, "\"context\": {}, ");
    EXPECT_EQ (request.loadFileAsString(),
               "{\"id\": 2, \"type\": \"prompt\", \"conv\": \"main\", \"context\": {}, \"revise\": true, \"text\": \"brighter\", "
               "\"song\": \"demo\"}");
    EXPECT_EQ (built, 1); // a given context is used as it is
}

TEST_F (LinkFixture, SelectionSummaryShowsTheCountOnlyWhenSomethingIsSelected)
{
    link.selectionSummary ({ { 0, { 1 } } }, { { 0, { 2, 3 } } });
    EXPECT_EQ (hooks.status, juce::StringArray { "1 note + 2 clips selected on 1 track - the agent sees them (esc clears)" });
    link.selectionSummary ({}, {});
    EXPECT_EQ (hooks.status.size(), 1);
}

TEST_F (LinkFixture, FableCommandSwitchesTheModelAndSendsTheRest)
{
    AskOptions options;
    juce::StringArray switches;
    link.askOptions = [&] { return options; };
    link.switchModel = [&] (const juce::String& id) { switches.add (id); options.modelChoice = id; };
    const auto request = root.getChildFile ("agent/ipc/request.json");

    hooks.prompt = "/FABLE";
    link.sendPrompt ("/FABLE", false);
    EXPECT_EQ (switches, juce::StringArray { "claude-fable-5" });
    EXPECT_EQ (hooks.prompt, "");
    link.sendPrompt ("/fable", false);
    EXPECT_EQ (switches, (juce::StringArray { "claude-fable-5", "" }));
    EXPECT_FALSE (request.exists());

    link.sendPrompt ("/fable    ", false); // switches, sends nothing
    EXPECT_EQ (switches.size(), 3);
    EXPECT_FALSE (request.exists());
    EXPECT_FALSE (link.requests.runActive);

    options.genreText = "house";
    options.genreSource = "user";
    options.modelList = { { "Fable (top)", "claude-fable-5" } };
    link.sendPrompt ("/fable make it darker", false);
    EXPECT_EQ (switches.size(), 3); // already the top model
    EXPECT_EQ (request.loadFileAsString(),
               "{\"id\": 1, \"type\": \"prompt\", \"conv\": \"main\", \"model\": \"claude-fable-5\", \"effort\": \"max\", "
               "\"genre_pref\": \"house\", \"genre_src\": \"user\", \"text\": \"make it darker\", \"song\": \"demo\"}");
    EXPECT_EQ (hooks.status.getReference (hooks.status.size() - 1), "agent working (Fable (top))...");
}

TEST_F (LinkFixture, LoopLabAsksCarryTheirConstraintsAndSeedBars)
{
    AskOptions options;
    options.loopLabOn = true;
    options.genreText = "house"; // no genre on a loop ask
    options.loopChips = { "same key", "denser" };
    options.loopStart = 4.0;
    options.loopEnd = 12.0;
    options.skeletonSeed = true;
    link.askOptions = [&] { return options; };
    const auto request = root.getChildFile ("agent/ipc/request.json");

    link.sendPrompt ("dark pads", false);
    EXPECT_EQ (request.loadFileAsString(),
               "{\"id\": 1, \"type\": \"loops\", \"conv\": \"main\", \"seed_skeleton\": true, \"text\": \"dark pads. HARD CONSTRAINTS: "
               "same key; denser (every variation must respect these).\", \"seedBars\": [1.00, 3.00], \"bars\": 2, \"count\": 4, "
               "\"song\": \"demo\"}");
    EXPECT_EQ (link.lastLoopPrompt, "dark pads. HARD CONSTRAINTS: same key; denser (every variation must respect these).");
    EXPECT_EQ (hooks.status.getReference (hooks.status.size() - 1), "loop lab working (seeded from selection)...");

    request.deleteFile();
    link.requests.resetSendButton();
    options.loopChips = {};
    options.loopEnd = 4.0;
    link.sendPrompt ("dark pads", false);
    EXPECT_EQ (request.loadFileAsString(),
               "{\"id\": 2, \"type\": \"loops\", \"conv\": \"main\", \"seed_skeleton\": true, \"text\": \"dark pads\", \"bars\": 2, "
               "\"count\": 4, \"song\": \"demo\"}");
    EXPECT_EQ (hooks.status.getReference (hooks.status.size() - 1), "loop lab working...");
}

TEST_F (LinkFixture, RetryExplainAndTheMasterAsk)
{
    const auto request = root.getChildFile ("agent/ipc/request.json");
    link.retryLastAsk(); // nothing asked yet
    EXPECT_FALSE (request.exists());

    const auto longAsk = juce::String::repeatedString ("a", 100);
    link.sendPrompt (longAsk, false);
    link.retryLastAsk();
    EXPECT_EQ (hooks.status.getReference (hooks.status.size() - 1), "producer mid-take - retry when it goes idle");
    request.deleteFile();
    link.requests.resetSendButton();

    hooks.log.clear();
    link.retryLastAsk();
    EXPECT_EQ (hooks.log[0], "retrying: " + longAsk.substring (0, 80) + "...");
    EXPECT_TRUE (request.loadFileAsString().contains ("\"text\": \"" + longAsk + "\""));
    request.deleteFile();
    link.requests.resetSendButton();

    int explained = 0;
    link.onExplainUsed = [&] { ++explained; };
    link.explainTake(); // no take on the stand
    EXPECT_EQ (explained, 0);
    link.setTakePending (true);
    link.explainTake();
    EXPECT_EQ (explained, 1);
    EXPECT_TRUE (request.loadFileAsString().contains ("\"revise\": true, \"text\": \"Do NOT change the take. Explain"));

    hooks.log.clear();
    link.askAboutMaster ("why so loud?");
    EXPECT_EQ (hooks.log, juce::StringArray { "[ui] resolve the pending take first" });
    EXPECT_FALSE (link.masterPinned);
    request.deleteFile();
    link.requests.resetSendButton();
    link.setTakePending (false);
    link.askAboutMaster ("why so loud?");
    EXPECT_TRUE (link.masterPinned);
    EXPECT_TRUE (request.loadFileAsString().contains ("\"text\": \"why so loud?\""));
}
