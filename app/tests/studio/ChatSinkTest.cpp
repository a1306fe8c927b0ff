// The chat sink: the agent link's entries, streamed text, levels, cards and
// the run's start and end reach the registered chat; without one, entries
// fall back to the activity sink and nothing is lost or crashes.
#include "StudioTestSupport.h"
#include "base/ActivitySink.h"
#include "studio/ChatSink.h"

using namespace mivodaw;
using namespace mivodaw::studio;

namespace
{
struct RecordingChat : ChatSink
{
    void addLine (int kind, const juce::String& text, const juce::StringArray& items) override
    {
        lines.add (juce::String (kind) + ":" + text + (items.isEmpty() ? "" : " [" + items.joinIntoString (",") + "]"));
    }
    void setStreamingText (const juce::String& text, bool thinking) override { streamed.add ((thinking ? "thinking:" : "") + text); }
    void setEntryLevels (int kind, const std::vector<float>& levels) override { levelCalls.add (juce::String (kind) + "x" + juce::String ((int) levels.size())); }
    void addCard (std::unique_ptr<juce::Component> card, int height) override
    {
        cards.push_back (std::move (card));
        heights.push_back (height);
    }
    void setBusy (bool b) override { busy.add (b ? "run" : "end"); }
    juce::StringArray lines, streamed, levelCalls, busy;
    std::vector<std::unique_ptr<juce::Component>> cards;
    std::vector<int> heights;
};

struct SinkFixture : ::testing::Test
{
    test::ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    Studio studio { base::ProjectPaths { test::makeProjectRoot() } };
    RecordingChat chat;
    SinkFixture() { activitySink().clearRecorded(); }
    ~SinkFixture() override { setChatSink (nullptr); }
};
} // namespace

TEST_F (SinkFixture, TheAgentLinksHooksReachTheRegisteredChat)
{
    setChatSink (&chat);
    auto& hooks = studio.agentHooks;
    hooks.addChatEntry (3, "bass up", { "fx", "set_gain", "Bass", "#ff0000" });
    hooks.addChatEntry (7, "ears", { "mix", "-1", "0", "-9" });
    hooks.addChatEntry (8, "hears", {});
    hooks.addChatEntry (11, "", { "A", "a.wav", "-9", "-1" });
    hooks.setStreamingText ("partial", false);
    hooks.setStreamingText ("hmm", true);
    chatEntryLevels (6, std::vector<float> (170, 0.5f));
    chatAddCard (std::make_unique<juce::Component>(), 48);
    EXPECT_EQ (chat.lines, juce::StringArray ({ "3:bass up [fx,set_gain,Bass,#ff0000]", "7:ears [mix,-1,0,-9]", "8:hears",
                                                "11: [A,a.wav,-9,-1]" }));
    EXPECT_EQ (chat.streamed, juce::StringArray ({ "partial", "thinking:hmm" }));
    EXPECT_EQ (chat.levelCalls, juce::StringArray ({ "6x170" }));
    EXPECT_EQ (chat.heights, std::vector<int> { 48 });
    EXPECT_TRUE (activitySink().recorded().empty());

    // A run starts with an ask or an instant request and ends with the Send
    // reset or an error.
    hooks.showRunning (true);
    hooks.showRunning (false);
    hooks.setAgentWorking();
    hooks.addChatEntry (5, "render failed", { "retryable" });
    EXPECT_EQ (chat.busy, juce::StringArray ({ "run", "end", "run", "end" }));
}

TEST_F (SinkFixture, WithoutAChatEntriesGoToTheActivitySink)
{
    studio.agentHooks.addChatEntry (5, "no chat yet", {});
    chatStreamingText ("dropped", false);
    chatEntryLevels (7, { 0.1f });
    chatAddCard (std::make_unique<juce::Component>(), 40); // deleted, not leaked
    chatSetBusy (true);
    ASSERT_EQ (activitySink().recorded().size(), 1u);
    EXPECT_EQ (activitySink().recorded()[0].role, 5);
    EXPECT_EQ (activitySink().recorded()[0].text, "no chat yet");
}

namespace
{
// A mono ramp of `samples` at 48 kHz: every sample above zero.
void writeRamp (const juce::File& f, int samples)
{
    f.getParentDirectory().createDirectory();
    f.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (new juce::FileOutputStream (f), 48000, 1, 16, {}, 0));
    ASSERT_NE (w, nullptr);
    juce::AudioBuffer<float> b (1, samples);
    for (int i = 0; i < samples; ++i)
        b.setSample (0, i, (float) (i % 100 + 1) / 200.0f);
    w->writeFromAudioSampleBuffer (b, 0, samples);
}
} // namespace

TEST_F (SinkFixture, AnEarsCardBringsTheRenderedTakesLevels)
{
    struct LevelChat : RecordingChat
    {
        void setEntryLevels (int kind, const std::vector<float>& levels) override
        {
            RecordingChat::setEntryLevels (kind, levels);
            last = levels;
        }
        std::vector<float> last;
    } levelChat;
    setChatSink (&levelChat);
    auto& hooks = studio.agentHooks;
    studio.songSession.songName = "demo";
    const auto take = studio.songSession.takeAudioFile();
    EXPECT_EQ (take.getFileName(), "_prop_demo.wav");

    hooks.addChatEntry (7, "ears", { "mix", "-1", "0", "-9" }); // no render yet: the card keeps no levels
    EXPECT_TRUE (levelChat.levelCalls.isEmpty());

    // A render an earlier take left (older than this take's file) is not this take's.
    writeRamp (take, 48000);
    const auto takeFile = take.getSiblingFile ("_prop_demo.json");
    takeFile.replaceWithText ("{}");
    take.setLastModificationTime (takeFile.getLastModificationTime() - juce::RelativeTime::seconds (5));
    hooks.addChatEntry (7, "ears", { "prop", "-1", "0", "-9" });
    EXPECT_TRUE (levelChat.levelCalls.isEmpty());

    take.replaceWithText ("RIFF but not audio"); // a broken render: still nothing, nothing thrown
    hooks.addChatEntry (7, "ears", { "prop", "-1", "0", "-9" });
    EXPECT_TRUE (levelChat.levelCalls.isEmpty());

    writeRamp (take, 48000);
    hooks.addChatEntry (3, "bass up", {}); // other kinds read nothing
    EXPECT_TRUE (levelChat.levelCalls.isEmpty());
    hooks.addChatEntry (7, "ears", { "prop", "-1", "0", "-9" });
    EXPECT_EQ (levelChat.levelCalls, juce::StringArray ({ "6x170", "7x170" }));
    ASSERT_EQ (levelChat.last.size(), 170u);
    for (auto level : levelChat.last)
    {
        EXPECT_GT (level, 0.0f);
        EXPECT_LE (level, 1.0f);
    }
    setChatSink (nullptr);
}
