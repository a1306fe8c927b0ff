// The receipts tail, the fresh-proposal test, and the ask carrying the
// window's context.
#include "TestSupport.h"
#include "agentlink/AgentLink.h"
#include "agentlink/RecordingHooks.h"
#include <gtest/gtest.h>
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
        link.setHooks (&hooks);
        link.currentSong = [] { return juce::String ("demo"); };
    }

    void TearDown() override { link.setHooks (nullptr); }

    void append (const std::string& text) { ASSERT_TRUE (receipts.appendData (text.data(), text.size())); }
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

    append (std::string (100000, '[') + "\n" + "{\"tool\": \"after\"}\n");
    link.pollReceipts();
    EXPECT_EQ (hooks.receipts.size(), 5);
    EXPECT_EQ (hooks.receipts[3], "null"); // too deep: void, no crash
    EXPECT_EQ (hooks.receipts[4], "{\"tool\": \"after\"}");

    receipts.replaceWithText ("{\"tool\": \"again\"}\n"); // shrank: read from the start
    link.pollReceipts();
    EXPECT_EQ (hooks.receipts[5], "{\"tool\": \"again\"}");
    EXPECT_EQ (link.receiptsOffset, receipts.getSize());
}

TEST_F (LinkFixture, FreshProposalIsOneNotOlderThanTheSongFile)
{
    const auto songs = root.getChildFile ("songs");
    EXPECT_FALSE (link.hasFreshProposal()); // neither file
    songs.getChildFile ("_prop_demo.json").replaceWithText ("{}");
    EXPECT_FALSE (link.hasFreshProposal()); // no song file
    songs.getChildFile ("demo.json").replaceWithText ("{}");

    const auto t = juce::Time::getCurrentTime();
    songs.getChildFile ("demo.json").setLastModificationTime (t);
    songs.getChildFile ("_prop_demo.json").setLastModificationTime (t);
    EXPECT_TRUE (link.hasFreshProposal()); // equal times count
    songs.getChildFile ("_prop_demo.json").setLastModificationTime (t - juce::RelativeTime::seconds (5));
    EXPECT_FALSE (link.hasFreshProposal()); // older than the song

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
    songs.getChildFile ("_prop_demo.json").replaceWithText ("{}");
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
