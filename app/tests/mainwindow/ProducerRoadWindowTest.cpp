// The producer's road in a live window with the stand-in producer as a real
// process: with agent/sidecar.py missing an ask says so once in the chat
// (the reason and the path), the header's status dot is not green, the asks
// made meanwhile wait (the newest one), and when the script is back the ask
// goes out once and its take lands.
#include "MainWindowTestSupport.h"
#include "base/ActivitySink.h"
#include "song/SongFile.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
int linesStartingWith (const juce::String& prefix)
{
    int n = 0;
    for (const auto& line : activitySink().recordedTexts())
        n += line.startsWith (prefix) ? 1 : 0;
    return n;
}

// The colour of the chat header's status dot.
juce::Colour statusDot (ChatPanel& chat)
{
    const auto picture = shoot (chat, "producer-down-chat.png");
    return picture.getPixelAt (168, juce::jmin (32, chat.getHeight()) / 2);
}
} // namespace

TEST_F (WindowFixture, AMissingProducerIsSaidOnceAndTheAskRunsOnceWhenItIsBack)
{
    ScopedEnv on ("MIVODAW_NO_SIDECAR", nullptr), lamp ("MIVODAW_ROUTE_LAMP", "0"), steps ("MIVODAW_STANDIN_STEP_S", "0.05");
    const auto script = root.getChildFile ("agent/sidecar.py");
    script.deleteFile();
    auto w = openWindow();
    w->setSize (1440, 900);
    w->headerBar.agentButton.setToggleState (true, juce::dontSendNotification);
    w->resized();
    std::uint32_t clock = 1000000; // the supervisor's clock: its relaunch gaps pass when the test says
    w->agentLink.sidecar.nowMs = [&] { return clock; };
    const auto green = statusDot (w->chatPanel);

    w->promptBox.setText ("make it faster");
    w->actions.sendPrompt (1);
    const auto said = "[ui] the producer did not start: its script is missing (" + script.getFullPathName() + ")";
    EXPECT_EQ (linesStartingWith (said), 1) << activitySink().recordedTexts().joinIntoString ("\n");
    EXPECT_TRUE (w->chatPanel.offline);
    const auto dot = statusDot (w->chatPanel);
    EXPECT_NE (dot, green);
    EXPECT_LT (dot.getGreen(), dot.getRed()) << "the dot is not green";
    EXPECT_FALSE (w->agentLink.requests.runActive) << "nothing composes";
    EXPECT_EQ (w->headerBar.toolbar.sendButton.getButtonText(), "Send");
    EXPECT_FALSE (w->agentLink.exchangeDir.getChildFile ("request.json").exists());

    // Asked again while it is away: the newer ask waits, the older is dropped.
    w->promptBox.setText ("make it slower");
    w->actions.sendPrompt (1);
    EXPECT_EQ (linesStartingWith ("[ui] dropped your earlier waiting ask: make it faster"), 1);
    EXPECT_EQ (linesStartingWith (said), 1) << "said once";

    // The script is back: the next relaunch finds it, the waiting ask goes out.
    ASSERT_TRUE (sourceRoot().getChildFile ("agent/sidecar.py").copyFileTo (script));
    ASSERT_TRUE (pumpUntil ([&]
    {
        clock += 61000;
        w->agentLink.checkSidecarAlive();
        return w->takeStand.hasPendingTake;
    }, 120000)) << activitySink().recordedTexts().joinIntoString ("\n");
    EXPECT_EQ (linesStartingWith ("[ui] the producer is back - your waiting ask goes out now: make it slower"), 1);
    EXPECT_FALSE (w->chatPanel.offline);
    EXPECT_DOUBLE_EQ (w->takeStand.takeSong.bpm, w->session.song.bpm - 4.0);

    // The producer's own log: one ask, the newest.
    juce::StringArray asks;
    for (const auto& line : juce::StringArray::fromLines (root.getChildFile ("songs/.chat/demo_track.jsonl").loadFileAsString()))
        if (const auto v = juce::JSON::parse (line); v["role"] == "user")
            asks.add (v["text"].toString());
    EXPECT_EQ (asks, juce::StringArray ({ "make it slower" }));
}
