// The reference deck in the window, through the window's bindings and the
// null device: a record at -20 LUFS against a render at -14 plays on B at
// +6 dB with the master 100 dB down, A silences it and gives the master back,
// EJECT stops everything, TO AGENT writes the producer's prompt.
#include "EarsTestSupport.h"
#include "../mainwindow/MainWindowTestSupport.h"
#include "studio/PreviewPlayer.h"

using namespace mivodaw;
using mivodaw::test::WindowFixture;

namespace
{
// A 1 kHz sine filling both channels reads -0.25 LUFS at amplitude 1.
float refSineAmplitudeFor (float lufs) { return std::pow (10.0f, (lufs + 0.25f) / 20.0f); }
} // namespace

TEST_F (WindowFixture, TheReferenceDeckPlaysLevelMatchedAgainstTheMix)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    w->headerBar.agentButton.setToggleState (true, juce::dontSendNotification);
    w->resized();
    auto& deck = w->referencePlayer;
    EXPECT_EQ (deck.getHeight(), 44 - 4);

    const float recordAmp = refSineAmplitudeFor (-20.0f);
    const auto record = test::writeRecord (root.getChildFile ("Reference Track.wav"), 48000.0, 2, 5.0, test::sine (1000.0, 48000.0, recordAmp), 32);
    test::writeRecord (root.getChildFile ("songs/" + w->session.songName + ".wav"), 48000.0, 2, 5.0,
                       test::sine (1000.0, 48000.0, refSineAmplitudeFor (-14.0f)), 32);

    deck.loadReference (record);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "reference: Reference Track.wav - measuring");
    EXPECT_EQ (deck.getHeight(), 104 - 4);
    ASSERT_TRUE (pumpUntil ([&] { return ears::lufsMeasured (deck.refLufs) && ears::lufsMeasured (deck.mixLufs); }, 60000));
    EXPECT_NEAR (deck.refLufs, -20.0f, 0.05f);
    EXPECT_NEAR (deck.mixLufs, -14.0f, 0.05f);
    EXPECT_NEAR (deck.matchedGainDb(), 6.0f, 0.1f);
    // Both band sets: the tall deck, the comparison on the status line.
    EXPECT_EQ (deck.getHeight(), 152 - 4);
    EXPECT_TRUE (w->headerBar.statusLabel.getText().startsWith ("reference vs mix (level-aligned): LOW ")) << w->headerBar.statusLabel.getText();

    // PLAY: B at +6 dB, the master pulled down.
    deck.playButton.onClick();
    auto* player = w->actions.previewPlayer.get();
    ASSERT_NE (player, nullptr);
    EXPECT_TRUE (player->isPlaying());
    EXPECT_NEAR (player->transport.getGain(), std::pow (10.0f, deck.matchedGainDb() / 20.0f), 1e-3f);
    EXPECT_TRUE (w->engineLink.masterMuted);
    EXPECT_EQ (deck.playButton.getButtonText(), "STOP");
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "B - the reference, level-matched");
    // The device plays it: the tap's peak comes to about twice the record's.
    ASSERT_TRUE (pumpUntil ([&] { return player->levels().first > 1.5f * recordAmp; }, 20000));
    EXPECT_NEAR (player->levels().first, 2.0f * recordAmp, 0.15f * recordAmp);

    // A: the record keeps running, silent; the master restored.
    deck.aButton.onClick();
    EXPECT_TRUE (player->isPlaying());
    EXPECT_EQ (player->transport.getGain(), 0.0f);
    EXPECT_FALSE (w->engineLink.masterMuted);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "A - the mix");

    // TO AGENT: the ask goes out as the user's prompt.
    deck.toAgentButton.onClick();
    juce::String written;
    for (const auto& f : w->agentLink.exchangeDir.findChildFiles (juce::File::findFiles, true, "*.json"))
        if (f.loadFileAsString().contains ("Match the reference record 'Reference Track'. Level-aligned, it carries LOW "))
            written = f.getFileName();
    EXPECT_TRUE (written.isNotEmpty()) << "no request holds the ask";

    // EJECT: everything stops, the deck is small again.
    deck.bButton.onClick();
    EXPECT_TRUE (w->engineLink.masterMuted);
    deck.ejectButton.onClick();
    EXPECT_FALSE (player->isPlaying());
    EXPECT_FALSE (w->engineLink.masterMuted);
    EXPECT_FALSE (deck.loaded());
    EXPECT_EQ (deck.getHeight(), 44 - 4);
    EXPECT_EQ (deck.playButton.getButtonText(), "PLAY");
}

// An MP3 through the window's bindings: PLAY pressed while it decodes says so
// on the status line and gives the preview player nothing; the decoded copy
// then plays in B with the master down, and no "cannot play" was ever shown.
TEST_F (WindowFixture, AnMp3PlayedBeforeItIsDecodedStartsOnceItIs)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    w->headerBar.agentButton.setToggleState (true, juce::dontSendNotification);
    w->resized();
    auto& deck = w->referencePlayer;
    deck.decodeCommand = test::fakeRecordDecoder (root);
    // Every line the status line shows (the window's actions' and the deck's among them).
    juce::StringArray shown;
    const auto heard = w->studio.statusLine.listen ([&shown] (const studio::StatusNotice& n)
    {
        if (n.kind == studio::StatusNotice::Kind::status)
            shown.add (n.text);
    });
    const auto record = root.getChildFile ("First Dance.mp3");
    record.replaceWithText ("ID3 stand-in");

    deck.loadReference (record);
    deck.playButton.onClick();
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "reference: First Dance.mp3 - still decoding; it plays once decoded");
    auto* player = w->actions.previewPlayer.get();
    EXPECT_TRUE (player == nullptr || ! player->isPlaying());
    EXPECT_FALSE (w->engineLink.masterMuted);
    EXPECT_FALSE (shown.joinIntoString ("\n").contains ("cannot play")) << shown.joinIntoString ("\n");

    ASSERT_TRUE (pumpUntil ([&] { return ! deck.decoding; }, 60000));
    player = w->actions.previewPlayer.get();
    ASSERT_NE (player, nullptr);
    EXPECT_TRUE (player->isPlaying());
    EXPECT_TRUE (deck.sideB);
    EXPECT_TRUE (w->engineLink.masterMuted);
    EXPECT_EQ (deck.playButton.getButtonText(), "STOP");
    for (const auto& s : shown)
        EXPECT_FALSE (s.startsWith ("cannot play")) << s;
    deck.ejectButton.onClick();
    EXPECT_FALSE (player->isPlaying());
    EXPECT_FALSE (w->engineLink.masterMuted);
}
