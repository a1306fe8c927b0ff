// The mic button: which look each state gets, each look painted (written out
// to look at), and a click routed to the ear.
#include "../studio/StudioTestSupport.h"
#include "chat/VoiceMicButton.h"
#include "theme/Palette.h"

using namespace mivodaw::test;
using voicemic::Look;

// Drives the mic button at three levels: the pure mapping from state to look, the painter on an
// offscreen image, and the whole button with a real click. The first two need no message loop,
// since they call free functions directly. The click test starts JUCE's GUI side itself and pumps
// messages before it checks the result.
TEST (VoiceMicButton, LooksFollowTheState)
{
    struct Case { bool on; int vad, pending; bool hi; Look look; };
    // The order of precedence shows in the mixed cases: with the mic on, three pending and the
    // hover flag still give listening, and with it off, pending beats hover.
    const Case cases[] = {
        { true, 2, 0, false, Look::hearing }, { true, 1, 3, true, Look::listening }, { false, 0, 2, true, Look::transcribing },
        { false, 0, 0, true, Look::hover },   { false, 0, 0, false, Look::idle },
    };
    for (auto& c : cases)
        EXPECT_EQ (voicemic::lookOf (c.on, c.vad, c.pending, c.hi), c.look);
}

TEST (VoiceMicButton, EachLookPainted)
{
    const Look looks[] = { Look::idle, Look::hover, Look::listening, Look::hearing, Look::transcribing };
    juce::Image sheet (juce::Image::ARGB, 5 * 64, 64, true);
    {
        juce::Graphics g (sheet);
        g.fillAll (theme::base2);
        for (int i = 0; i < 5; ++i)
            voicemic::paintMic (g, { 64.0f * (float) i + 14.0f, 14.0f, 36.0f, 36.0f }, looks[i], 0.7f, looks[i] == Look::transcribing ? 1 : 0, 12345);
    }
    // Every active look colours its ring: its own hue shows beside the body.
    auto hueAt = [&] (int i) { return sheet.getPixelAt (64 * i + 13, 32); };
    // The sampled pixel lies one to the left of the body, which starts at 14, and level with its
    // centre, 14 + 18 = 32.
    EXPECT_NE (hueAt (3), hueAt (0));
    EXPECT_NE (hueAt (2), hueAt (0));
    const auto png = juce::File (juce::SystemStats::getEnvironmentVariable ("MIVODAW_TEST_ARTIFACTS", makeTempFolder ("mic").getFullPathName()))
                         .getChildFile ("voice_mic_looks.png");
    png.getParentDirectory().createDirectory();
    // A FileOutputStream opens an existing file for appending, so an old picture has to go first.
    png.deleteFile();
    juce::FileOutputStream out (png);
    juce::PNGImageFormat().writeImageToStream (sheet.rescaled (5 * 128, 128), out);
}

TEST (VoiceMicButton, AClickWithoutARootDoesNothing)
{
    juce::ScopedJuceInitialiser_GUI gui;
    VoiceMicButton mic;
    juce::StringArray messages;
    mic.ear.onMessage = [&] (const juce::String& m) { messages.add (m); };
    mic.triggerClick();
    // triggerClick only posts the click; without this pump the checks would run before it was
    // handled.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (mic.ear.voiceOn);
    EXPECT_TRUE (messages.isEmpty());
    EXPECT_EQ (mic.getTooltip(), voicemic::offTooltip);
}
