// The request channel: byte-exact envelopes, the verdict queue, requests
// waiting behind an unread request.json, the queued ask, Stop and failed
// writes. A fake timer stands in for the window's.
#include "Support/FakeClocks.h"
#include "TestSupport.h"
#include "agentlink/RecordingHooks.h"
#include "agentlink/RequestChannel.h"
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace mivodaw;

namespace
{
using test::FakeTimer;

struct ChannelFixture : ::testing::Test
{
    juce::File dir = test::makeTempFolder ("channel");
    test::RecordingHooks hooks;
    RequestChannel channel { hooks };
    FakeTimer timer;
    int starts = 0;
    juce::StringArray sentAsks;

    void SetUp() override
    {
        channel.exchangeDir = dir;
        channel.songName = "demo";
        channel.later = timer.hook();
        channel.startProducer = [this] { ++starts; };
        channel.sendAsk = [this] (const juce::String& t) { sentAsks.add (t); };
    }

    juce::String request() const { return dir.getChildFile ("request.json").loadFileAsString(); }
    void producerTakes() { dir.getChildFile ("request.json").deleteFile(); }
};
} // namespace

TEST (RequestEnvelope, ByteExact)
{
    struct Case { int id; const char* type; const char* conv; const char* persona; const char* fields; const char* song; const char* out; };
    for (const auto& c : {
             Case { 1, "prompt", "main", "default", "\"text\": \"make it darker\",", "demo",
                    R"({"id": 1, "type": "prompt", "conv": "main", "text": "make it darker", "song": "demo"})" },
             Case { 2, "hum_topline", "main", "default", "", "demo",
                    R"({"id": 2, "type": "hum_topline", "conv": "main",  "song": "demo"})" },
             Case { 3, "verb", "c2", "mentor", "\"verb\": \"doctor\", \"args\": {},", "demo",
                    R"({"id": 3, "type": "verb", "conv": "c2", "persona": "mentor", "verb": "doctor", "args": {}, "song": "demo"})" },
             Case { 4, "make_track", "main", "default", "", "say \"hi\"\\",
                    R"({"id": 4, "type": "make_track", "conv": "main",  "song": "say \"hi\"\\"})" },
             Case { 7, "prompt", "main", "default",
                    "\"model\": \"claude-fable-5\", \"effort\": \"max\", \"text\": \"make it darker\",", "demo",
                    R"({"id": 7, "type": "prompt", "conv": "main", "model": "claude-fable-5", "effort": "max", "text": "make it darker", "song": "demo"})" },
             Case { 8, "loops", "main", "default", "\"text\": \"dark pads\", \"seedBars\": [1.00, 3.00], \"bars\": 2, \"count\": 4,", "demo",
                    R"({"id": 8, "type": "loops", "conv": "main", "text": "dark pads", "seedBars": [1.00, 3.00], "bars": 2, "count": 4, "song": "demo"})" } })
    {
        const auto text = requestEnvelope (c.id, c.type, c.conv, c.persona, c.fields, c.song);
        EXPECT_EQ (text, c.out);
        EXPECT_TRUE (juce::JSON::parse (text).isObject()) << text;
    }
}

TEST_F (ChannelFixture, LosslessCaptureIsWrittenWithCrLfAndNoBom)
{
    channel.writeRequest ("audio_to_midi", "\"track\": \"Bass\",\n  \"mode\": \"lossless\",");
    juce::MemoryBlock bytes;
    dir.getChildFile ("request.json").loadFileAsData (bytes);
    const auto raw = bytes.toString();
    EXPECT_EQ (raw, "{\"id\": 1, \"type\": \"audio_to_midi\", \"conv\": \"main\", \"track\": \"Bass\",\r\n  \"mode\": \"lossless\", \"song\": \"demo\"}");
    EXPECT_EQ (starts, 1);
}

TEST_F (ChannelFixture, ANewRequestNeverReplacesAnUnreadOne)
{
    channel.writeRequest ("prompt", "\"text\": \"make it faster\",", "make it faster");
    channel.writeRequest ("verb", "\"verb\": \"doctor\", \"args\": {},");
    channel.writeRequest ("hum_topline", "");
    EXPECT_TRUE (request().contains ("make it faster"));
    timer.advance (6000);
    EXPECT_TRUE (request().contains ("make it faster"));
    producerTakes();
    timer.advance (600);
    EXPECT_TRUE (request().contains ("\"id\": 2, \"type\": \"verb\""));
    producerTakes();
    timer.advance (600);
    EXPECT_TRUE (request().contains ("\"id\": 3, \"type\": \"hum_topline\""));
    EXPECT_TRUE (channel.waiting.empty());
}

TEST_F (ChannelFixture, AWaitingRequestIsGivenUpAfterItsTriesWithOneLine)
{
    channel.startRun();
    channel.writeRequest ("verb", "\"verb\": \"doctor\", \"args\": {},");
    channel.writeRequest ("prompt", "\"text\": \"x\",", "x");
    timer.advance (600 * 1000);
    EXPECT_EQ (channel.waiting.size(), 1u);
    timer.advance (600);
    EXPECT_TRUE (channel.waiting.empty());
    EXPECT_EQ (hooks.log, juce::StringArray ({ "[ui] gave up on a waiting request - the producer never took the one before it" }));
    EXPECT_EQ (hooks.prompt, "x");
    EXPECT_FALSE (channel.runActive);
}

TEST_F (ChannelFixture, VerdictWaitsAndOthersAreHeldOff)
{
    channel.writeRequest ("prompt", "\"text\": \"a\",");
    channel.writeRequest ("accept", "");
    channel.writeRequest ("reject", "\"reason\": \"too loud\",");
    EXPECT_TRUE (channel.queuedVerdict.contains ("\"type\": \"reject\""));
    EXPECT_FALSE (channel.writeRequest ("verb", "\"verb\": \"doctor\", \"args\": {},"));
    EXPECT_EQ (hooks.status.joinIntoString ("|"),
               "agent is mid-run - your accept is queued (the take is safe)|"
               "agent is mid-run - your reject is queued (the take is safe)|"
               "hold on - your verdict is still queued (the agent is mid-run)");
    timer.advance (60000);
    EXPECT_TRUE (request().contains ("\"text\": \"a\""));
    producerTakes();
    timer.advance (600);
    EXPECT_TRUE (request().contains ("\"id\": 3, \"type\": \"reject\""));
    EXPECT_EQ (hooks.status[hooks.status.size() - 1], "verdict sent to the agent");
    EXPECT_EQ (channel.requestCounter, 4); // the dropped request used its id
}

TEST_F (ChannelFixture, QueuedAskGoesOutWhenClearOrComesBackAfter1001Tries)
{
    channel.startRun();
    channel.queueAsk ("make it faster");
    timer.advance (6000);
    EXPECT_TRUE (sentAsks.isEmpty());
    channel.resetSendButton();
    timer.advance (600);
    EXPECT_EQ (sentAsks, juce::StringArray ({ "make it faster" }));
    EXPECT_TRUE (channel.queuedAsk.isEmpty());

    channel.startRun();
    channel.queueAsk ("slower");
    timer.advance (600 * 1000);
    EXPECT_EQ (channel.queuedAsk, "slower");
    timer.advance (600);
    EXPECT_TRUE (channel.queuedAsk.isEmpty());
    EXPECT_EQ (hooks.prompt, "slower");
    EXPECT_EQ (hooks.status[hooks.status.size() - 1], "your queued ask is back in the box - the lane never cleared");
}

TEST_F (ChannelFixture, StopWritesCancelWithTheRunIdAndTheEndDeletesIt)
{
    channel.startRun();
    channel.requestStop();
    EXPECT_EQ (dir.getChildFile ("cancel").loadFileAsString(), "1");
    channel.runId = 42;
    channel.requestStop();
    EXPECT_EQ (dir.getChildFile ("cancel").loadFileAsString(), "42");
    EXPECT_EQ (hooks.running, 1);
    channel.resetSendButton();
    EXPECT_FALSE (dir.getChildFile ("cancel").exists());
    EXPECT_EQ (hooks.running, 0);
}

TEST_F (ChannelFixture, AFailedWriteIsSaidAndAFailedAskEndsTheRun)
{
    // A folder in the way: the rename over it fails, for every user.
    ASSERT_TRUE (dir.getChildFile ("request.json/in-the-way").create());
    channel.startRun();
    EXPECT_FALSE (channel.writeRequest ("prompt", "\"text\": \"make it faster\",", "make it faster"));
    ASSERT_EQ (hooks.log.size(), 1);
    EXPECT_TRUE (hooks.log[0].startsWith ("ERROR: could not write request.json - ")) << hooks.log[0];
    EXPECT_GT (hooks.log[0].length(), 40);
    EXPECT_FALSE (channel.runActive);
    EXPECT_EQ (hooks.prompt, "make it faster");
}

TEST_F (ChannelFixture, LaneAnswerNowOrAfterTheRun)
{
    channel.answerLane ("Bass", 1700000000.25);
    const auto answer = juce::JSON::parse (dir.getChildFile ("answer.json"));
    EXPECT_EQ (answer["track"].toString(), "Bass");
    EXPECT_EQ (answer["song"].toString(), "demo");
    EXPECT_EQ (sentAsks.size(), 1);
    EXPECT_TRUE (sentAsks[0].startsWith ("the 'Bass' lane is the one I mean "));
    channel.startRun();
    channel.answerLane ("Pad", 1.0);
    EXPECT_EQ (sentAsks.size(), 1);
    EXPECT_TRUE (channel.pendingAnswer.startsWith ("the 'Pad' lane"));
}

// The ask a producer that went down never read is taken back from
// request.json, and only that one: another request under the name stays the
// producer's, and so do a named pipe and a link put there (neither is read,
// nor does the pipe hold the window).
TEST_F (ChannelFixture, OnlyTheWindowsOwnUnreadAskIsTakenBack)
{
    const auto file = dir.getChildFile ("request.json");
    const auto elsewhere = test::makeTempFolder ("channel_elsewhere").getChildFile ("ask.json");
    struct Case
    {
        const char* what;
        std::function<void (const juce::String& written)> swap; // what lies under the name at the take-back
        bool takenBack;
    } cases[] = {
        { "its own ask", [] (const juce::String&) {}, true },
        { "another request", [&] (const juce::String& written) { file.replaceWithText (written.replace ("\"id\": ", "\"id\": 9")); }, false },
        { "a named pipe", [&] (const juce::String&) { file.deleteFile(); ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0); }, false },
        { "a link to its ask", [&] (const juce::String& written)
          {
              elsewhere.replaceWithText (written);
              file.deleteFile();
              ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
          }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        file.deleteFile();
        channel.queuedAsk = {};
        ASSERT_TRUE (channel.writeRequest ("prompt", "\"text\": \"make it faster\",", "make it faster"));
        c.swap (request());
        channel.takeBackUnreadAsk();
        EXPECT_EQ (channel.queuedAsk, c.takenBack ? "make it faster" : "");
        EXPECT_EQ (file.exists() || file.isSymbolicLink(), ! c.takenBack);
        EXPECT_FALSE (dir.getChildFile ("request.json.withdrawn").exists() || dir.getChildFile ("request.json.withdrawn").isSymbolicLink());
    }
}
