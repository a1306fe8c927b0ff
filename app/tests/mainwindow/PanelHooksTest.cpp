// The hooks of the panels that reach the window only through them (the live
// deck, the pad grid, the tune panel, the reference player, the socket row's
// MIC, the frost veil) answer from the window's state when called, and the
// pulse feeds their animation fields.
#include "MainWindowTestSupport.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"

using namespace mivodaw;
using mivodaw::test::WindowFixture;

TEST_F (WindowFixture, LiveDeckHooksFollowTheSelection)
{
    auto w = openWindow();
    auto& deck = w->liveDeck;
    const int n = (int) w->session.song.tracks.size();
    ASSERT_GE (n, 3);

    w->rollTrackIndex = -1;
    EXPECT_EQ (deck.trackName(), "");
    EXPECT_EQ (deck.styleLabel(), "");
    EXPECT_EQ (deck.accentColour(), theme::accent);
    EXPECT_EQ (deck.selectedInstrument(), nullptr);

    w->rollTrackIndex = 1;
    const auto& t = w->session.song.tracks[1];
    EXPECT_EQ (deck.trackName(), t.name);
    EXPECT_EQ (deck.accentColour(), trackColour (t, 1));

    // Stepping opens the rack of the track beside, as a strip's rack item
    // does, wrapping at both ends: the rack shows that track and the
    // selection points there.
    struct Step
    {
        int from, step, opened;
    };
    for (const auto& s : { Step { n - 1, 1, 0 }, Step { -1, -1, n - 1 } })
    {
        SCOPED_TRACE (s.step);
        w->viewState.setPanel (studio::Panel::fxRack, false);
        w->rollTrackIndex = s.from;
        deck.stepSelection (s.step);
        EXPECT_TRUE (w->viewState.panel (studio::Panel::fxRack));
        EXPECT_EQ (w->fxRack.kind, FxRackPanel::Kind::track);
        EXPECT_EQ (w->fxRack.targetIndex, s.opened);
        EXPECT_EQ (w->rollTrackIndex, s.opened);
    }

    // The faders: the master through the song's operation, the band through the slider.
    deck.setMasterLevel (-4.5);
    EXPECT_DOUBLE_EQ (deck.masterGainDb(), -4.5);
    EXPECT_DOUBLE_EQ (w->session.song.masterGainDb, -4.5);
    deck.setBandLevel (1.2);
    EXPECT_DOUBLE_EQ (w->headerBar.toolbar.bandLevelSlider.getValue(), 1.2);
    EXPECT_DOUBLE_EQ (deck.bandAmount(), 1.2);

    // A pot turn lands in the selected track's source values and arms the
    // save: no undo step, the other tracks untouched; with no lane selected
    // nothing is written.
    const auto before = w->session.song;
    const bool couldUndo = w->session.history.canUndo();
    w->session.saveCountdown = -1;
    w->rollTrackIndex = 2;
    deck.setFxParam ("cutoff", 1234.5);
    EXPECT_FLOAT_EQ (w->session.song.tracks[2].params.at ("cutoff"), 1234.5f);
    EXPECT_EQ (w->session.saveCountdown, 30);
    EXPECT_EQ (w->session.history.canUndo(), couldUndo);
    for (int i : { 0, 1 })
        EXPECT_EQ (w->session.song.tracks[(size_t) i].params, before.tracks[(size_t) i].params);
    w->session.saveCountdown = -1;
    w->rollTrackIndex = -1;
    const auto turned = songToText (w->session.song);
    deck.setFxParam ("cutoff", 99.0);
    EXPECT_EQ (songToText (w->session.song), turned);
    EXPECT_EQ (w->session.saveCountdown, -1);
}

TEST_F (WindowFixture, PadTuneReferenceSocketAndVeilHooks)
{
    auto w = openWindow();
    juce::StringArray traced;
    w->actions.trace = [&] (const char* name) { traced.add (name); };

    EXPECT_EQ (w->padGrid.sceneCount(), std::max (4, studio::sceneCountFor (&w->session.song)));
    EXPECT_EQ (w->padGrid.playingScene(), -1);
    auto song = w->session.song;
    song.scenes = { "Intro", "" };
    w->session.replaceWithoutUndo (song);
    EXPECT_EQ (w->padGrid.sceneName (0), "Intro");
    EXPECT_EQ (w->padGrid.sceneName (1), "Scene 2");
    EXPECT_EQ (w->padGrid.sceneName (7), "Scene 8");

    // The tune panel's go-to leaves a beat of runway; its close is the window's.
    w->tunePanel.onHear (9.0);
    EXPECT_NEAR (w->engineLink.playheadBeat(), 8.0, 1e-3);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "-> b9.0 (one beat of runway)");
    w->viewState.tuneOpen = true;
    w->resized();
    EXPECT_TRUE (w->tunePanel.isVisible());
    w->tunePanel.onClose();
    EXPECT_FALSE (w->viewState.tuneOpen);
    EXPECT_FALSE (w->tunePanel.isVisible());

    // The reference player: no preview player yet, so neutral answers; the
    // mix file under the root.
    EXPECT_EQ (w->referencePlayer.getPlayPosition(), 0.0);
    EXPECT_FALSE (w->referencePlayer.isPlaying());
    EXPECT_EQ (w->referencePlayer.getPeaks(), std::make_pair (0.0f, 0.0f));
    EXPECT_EQ (w->referencePlayer.getRenderFile(), root.getChildFile ("songs/" + w->session.songName + ".wav"));
    w->referencePlayer.onMuteMix (true);
    EXPECT_TRUE (w->engineLink.masterMuted);
    w->referencePlayer.onStop();
    EXPECT_FALSE (w->engineLink.masterMuted) << "the end of an audition lifts the mute";

    // One reference curve for the factory and both desks, drawn only with a record.
    float bands[72] {};
    EXPECT_FALSE (w->views.mixerPanel.referenceTrace (bands));
    const auto record = root.getChildFile ("ref.wav");
    record.replaceWithText ("x");
    w->referencePlayer.referenceFile = record;
    w->referencePlayer.refBands.fill (-36.0f);
    w->referencePlayer.refBandsValid = true;
    EXPECT_TRUE (w->views.mixDockPanel.referenceTrace (bands));
    EXPECT_FLOAT_EQ (bands[71], 0.5f);
    EXPECT_TRUE (w->factoryPanel.referenceSpectrum (bands));

    // The socket row's MIC is the mic button's click; it is cold until then.
    EXPECT_FALSE (w->headerBar.portalFoot.micHot());
    EXPECT_EQ (w->voiceMicButton.ear.ipcDir, root.getChildFile ("agent/ipc"));

    // The frost veil renews its frosted picture as it comes into view; a
    // click on it closes the face it seats and hides it.
    w->setSize (1200, 700);
    w->frostVeil.backdrop = nullptr;
    w->frostVeil.content = std::make_unique<juce::Component>();
    w->frostVeil.setVisible (true);
    ASSERT_NE (w->frostVeil.backdrop, nullptr);
    EXPECT_TRUE (w->frostVeil.backdrop->isValid());
    traced.clear();
    w->frostVeil.onClick();
    EXPECT_TRUE (traced.contains ("faceWindowBackdropAction"));
    EXPECT_EQ (w->frostVeil.content, nullptr);
    EXPECT_FALSE (w->frostVeil.isVisible());
    w->frostVeil.onClick(); // twice is harmless
    EXPECT_FALSE (w->frostVeil.isVisible());
    w->actions.trace = nullptr; // `traced` goes before the window does
}

TEST_F (WindowFixture, PulseFeedsTheStubPanels)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1400, 900);

    // The tune panel's spinner turns while its job runs.
    w->viewState.tuneOpen = true;
    w->resized();
    w->tunePanel.state.running = true;
    w->tunePanel.state.phase = 0.98f;
    w->tickPulse();
    EXPECT_NEAR (w->tunePanel.state.phase, 0.01f, 1e-4f);
    w->tunePanel.state.running = false;
    w->tickPulse();
    EXPECT_NEAR (w->tunePanel.state.phase, 0.01f, 1e-4f);

    // The jam strip shows while active and its phase moves.
    w->views.liveViewButton.setToggleState (true, juce::dontSendNotification);
    w->toggleLiveViewAction();
    w->jamStrip.live = true;
    w->resized();
    ASSERT_TRUE (w->jamStrip.isVisible());
    const float before = w->jamStrip.phase;
    w->tickPulse();
    EXPECT_NEAR (w->jamStrip.phase, before + 0.05f, 1e-4f);

    // An attached jam player moves the strip's playhead: phrases of 2 and 4
    // bars, half way into the second; a stopped one leaves it where it was.
    w->jamStrip.phrases = { { 0.0, 2.0 }, { 8.0, 4.0 } };
    w->jamSession.player = std::make_unique<mivodaw::JamPlayer> (nullptr);
    w->jamSession.player->offline = true;
    const auto phrase = mivodaw::test::makeTempFolder ("jamhook").getChildFile ("p.wav");
    {
        juce::AudioBuffer<float> b (1, 2000);
        b.clear();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> wr (wav.createWriterFor (new juce::FileOutputStream (phrase), 44100.0, 1, 16, {}, 0));
        ASSERT_NE (wr, nullptr);
        wr->writeFromAudioSampleBuffer (b, 0, 2000);
    }
    w->tickPulse();
    EXPECT_EQ (w->jamStrip.playheadBeats, 0.0);
    ASSERT_TRUE (w->jamSession.player->loadFile (phrase, 1000.0 / 44100.0));
    ASSERT_TRUE (w->jamSession.player->loadFile (phrase, 0.0));
    juce::AudioBuffer<float> out (2, 2000);
    w->jamSession.player->getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, 2000));
    w->tickPulse();
    EXPECT_DOUBLE_EQ (w->jamStrip.playheadBeats, 16.0);
    w->jamSession.player->stop();
    w->tickPulse();
    EXPECT_DOUBLE_EQ (w->jamStrip.playheadBeats, 16.0);
    w->jamSession.player.reset();
    w->views.liveViewButton.setToggleState (false, juce::dontSendNotification);
    w->toggleLiveViewAction();

    // A closing deck fades out and calls its closed hook once.
    int closed = 0;
    w->proposalDeck.onClosed = [&] { ++closed; };
    w->proposalDeck.state = 1;
    w->resized();
    ASSERT_TRUE (w->proposalDeck.isVisible());
    w->proposalDeck.cardCount = 2;
    w->proposalDeck.closing = true;
    w->proposalDeck.closingStartMs = theme::nowMs() - 500;
    w->tickPulse();
    w->tickPulse();
    EXPECT_EQ (closed, 1);
    EXPECT_FALSE (w->proposalDeck.closing);
    EXPECT_TRUE (w->proposalDeck.ticked);

    // The piano roll gets the playhead while it shows (-1 when stopped).
    w->showPianoRoll (true);
    w->pianoRoll.playheadBeat = 5.0;
    w->tickPulse();
    EXPECT_EQ (w->pianoRoll.playheadBeat, -1.0);
    w->showPianoRoll (false);
}

// The history panel's clock runs while it shows; its list repaints while a
// version is on preview or, in this song's view, a row waits for the tool.
TEST_F (WindowFixture, HistoryPanelClockAndListRepaints)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1400, 900);
    auto& h = w->historyPanel;
    w->tickPulse();
    EXPECT_EQ (h.pulsePhase, 0.0f) << "hidden: no clock";
    w->viewState.historyOpen = true;
    w->resized();
    ASSERT_TRUE (h.isVisible());
    auto* recorder = new mivodaw::test::RepaintRecorder();
    h.setCachedComponentImage (recorder);

    const auto row = [] (const char* sha, bool stats)
    {
        mivodaw::takes::HistoryStats r;
        r.sha = sha;
        r.hasStats = stats;
        return r;
    };
    const struct
    {
        std::vector<mivodaw::takes::HistoryStats> rows;
        bool allSongs;
        const char* current;
        bool repaints;
    } cases[] {
        { {}, false, "", false },
        { { row ("aaaa", true), row ("bbbb", false) }, false, "", true },
        { { row ("aaaa", true), row ("bbbb", true) }, false, "", false },
        { { row ("aaaa", true), row ("bbbb", true) }, false, "bbbb", true },
        { { row ("aaaa", false) }, true, "", false },
    };
    float clock = h.pulsePhase;
    for (const auto& c : cases)
    {
        h.setRows (c.rows, "demo", c.allSongs, {}, {});
        h.setCurrentSha (c.current);
        recorder->areas.clear();
        w->tickPulse();
        EXPECT_EQ (h.pulsePhase, clock + 1.0f);
        clock = h.pulsePhase;
        EXPECT_EQ (recorder->count (h.model.listArea()) > 0, c.repaints) << c.rows.size() << c.allSongs << c.current;
    }
    h.setCachedComponentImage (nullptr);
}
