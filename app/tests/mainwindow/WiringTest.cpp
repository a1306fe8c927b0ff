// The window's wiring: every panel hook is bound and reaches its operation,
// every header control has its hint, title and style, and the header's own
// controls (snap, tempo, master, DIM, metronome, bar step, typed position,
// Loop Lab, pads, genre, verbs, jam column, ask box, attachments, overlays)
// do what they say.
#include "MainWindowTestSupport.h"
#include "base/FileOpener.h"
#include "base/UiSettings.h"
#include "studio/TempoEdits.h"

using namespace mivodaw;
using mivodaw::test::WindowFixture;

namespace
{
juce::String tooltipText (juce::Component* c)
{
    auto* t = dynamic_cast<juce::TooltipClient*> (c);
    return t != nullptr ? t->getTooltip() : juce::String ("<no tooltip>");
}
} // namespace

TEST_F (WindowFixture, EveryBoundHookIsSetAndReachesItsOperation)
{
    auto w = openWindow();
    juce::StringArray traced;
    w->actions.trace = [&] (const char* name) { traced.add (name); };

    ASSERT_GE (w->hookBindings.size(), 90u);
    juce::StringArray names;
    for (const auto& b : w->hookBindings)
    {
        SCOPED_TRACE (b.hook);
        EXPECT_FALSE (names.contains (b.hook)) << "bound twice";
        names.add (b.hook);
        traced.clear();
        EXPECT_TRUE (b.fire()) << "not bound";
        if (b.operation.isNotEmpty())
        {
            EXPECT_TRUE (traced.contains (b.operation)) << "reached " << traced.joinIntoString (", ");
        }
    }
    pump (50);
}

TEST_F (WindowFixture, HeaderHintsTitlesAndStylesAreExact)
{
    auto w = openWindow();
    struct Row
    {
        const char *control, *hint, *title, *style;
    };
    const Row rows[] {
        { "gridKnob", "GRID - the snap resolution as a detented rotary (mirrors the snap box)", "Grid resolution", "" },
        { "clickKnob", "CLICK level - the metronome's own trim (persists)", "Click level", "" },
        { "homeButton", "RETURN TO ZERO", "", "" },
        { "backBarButton", "REWIND one bar (through the real transport)", "", "" },
        { "forwardBarButton", "FORWARD one bar", "", "" },
        { "stopAllButton", "STOP ALL - stop the transport and silence every voice (MIDI panic)", "", "" },
        { "padBankPrevButton", "PAD BANK - previous page of scenes", "", "" },
        { "padBankNextButton", "PAD BANK - next page of scenes", "", "" },
        { "playButton", "play / stop  -  space", "", "" },
        { "loopButton", "loop playback over the region (drag on the ruler to set one; toggling with none set loops 8 bars "
                        "at the playhead)", "", "" },
        { "undoButton", "undo  -  ctrl+Z", "", "" },
        { "redoButton", "redo  -  ctrl+shift+Z", "", "" },
        { "addTrackButton", "add a track by hand - or just ask the producer for one", "", "glyph:plus" },
        { "exportButton", "EXPORT - master wav, stems, and every world this song can travel to", "", "glyph:out" },
        { "auditionButton", "A/B the take against the current song", "", "" },
        { "keepButton", "KEEP the take - it lands in your Time Machine", "", "" },
        { "passButton", "PASS - the base song stays untouched; say why and the next take obeys", "", "" },
        { "snapBox", "grid snap  -  G flips GRID <-> SLIP", "Grid snap", "snapjewel" },
        { "songPickBox", "switch song", "Song picker", "" },
        { "newSongButton", "start a new song", "", "primary" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.control);
        auto* c = w->controlNamed (r.control);
        ASSERT_NE (c, nullptr);
        EXPECT_EQ (tooltipText (c), r.hint);
        EXPECT_EQ (c->getTitle(), r.title);
        EXPECT_EQ (c->getComponentID(), r.style);
    }
    EXPECT_EQ (w->addTrackButton.getButtonText(), "Track");
    EXPECT_EQ (w->agentButton.getComponentID(), "glyph:spark");
    EXPECT_EQ (w->connectButton.getComponentID(), "glyph:plug");
    EXPECT_EQ (w->historyButton.getComponentID(), "glyph:clock");
    EXPECT_EQ (w->bpmLabel.getComponentID(), "sevenseg");
    for (auto* k : std::initializer_list<juce::Component*> { &w->tapButton, &w->clkButton, &w->keysButton })
        EXPECT_EQ (k->getComponentID(), "keycap");
}

TEST_F (WindowFixture, SnapBoxKnobLabChipsAndPadPages)
{
    auto w = openWindow();
    EXPECT_EQ (w->snapBox.getText(), "snap: 1/16");
    w->snapBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (w->pianoRoll.snapBeats, 4.0);
    w->gridKnob.setValue (4.0, juce::sendNotificationSync);
    EXPECT_EQ (w->snapBox.getText(), "snap: 1/16");
    EXPECT_DOUBLE_EQ (w->pianoRoll.snapBeats, 0.25);

    auto chip = [&] (const char* caption) -> juce::TextButton&
    {
        for (auto* c : w->toolbar.labChips)
            if (c->getButtonText() == caption)
                return *c;
        throw std::runtime_error ("no chip");
    };
    ASSERT_EQ (w->toolbar.labChips.size(), 7);
    chip ("sparser").setToggleState (true, juce::dontSendNotification);
    chip ("denser").triggerClick();
    pump (30);
    EXPECT_TRUE (chip ("denser").getToggleState());
    EXPECT_FALSE (chip ("sparser").getToggleState());
    chip ("denser").triggerClick(); // off again: sparser stays off
    pump (30);
    EXPECT_FALSE (chip ("denser").getToggleState());
    EXPECT_FALSE (chip ("sparser").getToggleState());

    Song scenes = w->session.song;
    scenes.scenes.clear();
    for (int i = 0; i < 17; ++i)
        scenes.scenes.add ("s" + juce::String (i));
    w->liveGrid.song = &scenes;
    for (int i = 0; i < 4; ++i)
        w->toolbar.padBankNextButton.triggerClick();
    pump (30);
    EXPECT_EQ (w->toolbar.padPage, 2);
    for (int i = 0; i < 4; ++i)
        w->toolbar.padBankPrevButton.triggerClick();
    pump (30);
    EXPECT_EQ (w->toolbar.padPage, 0);
    w->liveGrid.song = &w->session.song;
}

TEST_F (WindowFixture, TempoEditsTakeOneUndoStepAndRevertOutOfRange)
{
    auto w = openWindow();
    auto& s = w->session;
    const double start = s.song.bpm;
    const int undoBefore = (int) s.history.undoTexts.size();

    w->bpmLabel.setText ("128 bpm", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (s.song.bpm, 128.0);
    EXPECT_EQ (w->bpmLabel.getText(), "128 BPM");
    EXPECT_EQ ((int) s.history.undoTexts.size(), undoBefore + 1);
    EXPECT_EQ (s.saveCountdown, 30);
    EXPECT_NEAR (w->engineLink.getEdit()->tempoSequence.getTempo (0)->getBpm(), 128.0, 1e-9);

    w->bpmLabel.setText ("300", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (s.song.bpm, 128.0);
    EXPECT_EQ (w->bpmLabel.getText(), "128 BPM");
    EXPECT_EQ ((int) s.history.undoTexts.size(), undoBefore + 1);

    w->bpmLabel.onNudge (0.1);
    EXPECT_DOUBLE_EQ (s.song.bpm, 128.1);
    EXPECT_EQ (w->bpmLabel.getText(), "128.1 BPM");
    w->bpmLabel.onNudge (500);
    EXPECT_DOUBLE_EQ (s.song.bpm, 220.0);
    const int atTop = (int) s.history.undoTexts.size();
    w->bpmLabel.onNudge (1); // nothing to change: no snapshot
    EXPECT_EQ ((int) s.history.undoTexts.size(), atTop);
    w->bpmLabel.onNudge (-1000);
    EXPECT_DOUBLE_EQ (s.song.bpm, 40.0);
    s.undo();
    EXPECT_DOUBLE_EQ (s.song.bpm, 220.0);
    juce::ignoreUnused (start);
    EXPECT_EQ (studio::bpmReadoutText (120.0), "120 BPM");
    EXPECT_EQ (studio::bpmReadoutText (120.5), "120.5 BPM");
}

TEST_F (WindowFixture, MasterPotDimAndPeakReset)
{
    auto w = openWindow();
    auto master = [&] { return w->engineLink.getEdit()->getMasterVolumePlugin()->getVolumeDb(); };
    w->masterPot.writeValue (-3.0f);
    EXPECT_DOUBLE_EQ (w->session.song.masterGainDb, -3.0);
    EXPECT_EQ (w->masterPot.valueText(), "-3.0");
    w->dimButton.setToggleState (true, juce::sendNotificationSync);
    w->dimButton.onClick();
    EXPECT_NEAR (master(), -23.0f, 1e-4);
    EXPECT_EQ (w->statusLabel.getText(), "monitors dimmed -20 dB (live only)");
    w->dimButton.setToggleState (false, juce::dontSendNotification);
    w->dimButton.onClick();
    EXPECT_NEAR (master(), -3.0f, 1e-4);

    w->outputMeter.peakHoldDb[0] = -2.0f;
    w->outputMeter.peakHoldDb[1] = -1.0f;
    w->engineLink.startPlayback();
    w->peakResetButton.onClick();
    EXPECT_FLOAT_EQ (w->outputMeter.peakHoldDb[0], -100.0f);
    EXPECT_FLOAT_EQ (w->outputMeter.peakHoldDb[1], -100.0f);
    w->engineLink.stopPlayback();
}

TEST_F (WindowFixture, MetronomeBarStepAndTypedPosition)
{
    setUiValue ("clickRecOnly", true);
    auto w = openWindow();
    w->clkButton.setToggleState (true, juce::dontSendNotification);
    w->clkButton.onClick();
    EXPECT_EQ (w->statusLabel.getText(), "metronome ON (recording only)");
    EXPECT_TRUE (getUiFlag ("click", false));

    w->transportLcd.onGoto ("2.1");
    EXPECT_EQ (w->statusLabel.getText(), "-> 2.1");
    const double bar2 = w->engineLink.positionSeconds();
    EXPECT_NEAR (bar2, 240.0 / w->session.song.bpm, 1e-6);
    w->forwardBarButton.onClick();
    EXPECT_NEAR (w->engineLink.positionSeconds(), 2 * bar2, 1e-6);
    w->homeButton.onClick();
    EXPECT_NEAR (w->engineLink.positionSeconds(), 0.0, 1e-9);
}

TEST_F (WindowFixture, GenreBoxVerbsAndJamColumn)
{
    root.getChildFile ("agent/genres.json").replaceWithText (R"(["house", "", "drill"])");
    setUiValue ("jamVibe", "wave");
    setUiValue ("jamGain", 5);
    auto w = openWindow();
    auto& t = w->toolbar;
    EXPECT_EQ (t.genreBox.getNumItems(), 3);
    EXPECT_EQ (t.genreBox.getItemId (2), 4);
    EXPECT_EQ (t.genreBox.getText(), "(auto)");
    EXPECT_EQ (t.jamGenreBox.getText(), "house");
    EXPECT_EQ (t.jamVibeBox.getText(), "wave");
    EXPECT_DOUBLE_EQ (t.bandLevelSlider.getValue(), 1.5);

    juce::StringArray verbs;
    w->actions.writeVerbRequest = [&] (const juce::String& verb, const juce::var&)
    {
        verbs.add (verb);
        return true;
    };
    ASSERT_EQ (t.verbButtons.size(), 5);
    ASSERT_EQ (t.colorButtons.size(), 3);
    for (auto* b : t.verbButtons)
        b->onClick();
    for (auto* b : t.colorButtons)
        b->onClick();
    EXPECT_EQ (verbs.joinIntoString (","), "doctor,prescribe,automix,humanize,finish,color,color,color");

    // FINISH clicks the "Finish" verb as a real click would.
    verbs.clear();
    t.finishButton.onClick();
    pump (50);
    EXPECT_EQ (verbs.joinIntoString (","), "finish");

    t.genreBox.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (getUiSetting ("genreFor:" + w->session.songName), "drill|user");
}

TEST_F (WindowFixture, AskBoxClosesOnceAndAttachmentsNeverRun)
{
    auto w = openWindow();
    juce::StringArray traced;
    w->actions.trace = [&] (const char* name) { traced.add (name); };
    auto& ask = w->toolbar.askBox;

    w->toolbar.askOpen = true;
    ask.setVisible (true);
    ask.setText ("   ");
    ask.onReturnKey();
    EXPECT_FALSE (w->toolbar.askOpen);
    EXPECT_FALSE (ask.isVisible());
    EXPECT_FALSE (traced.contains ("sendPrompt(0)"));

    w->toolbar.askOpen = true;
    ask.setText (" louder ");
    ask.onReturnKey();
    EXPECT_TRUE (traced.contains ("sendPrompt(0)"));
    ask.onEscapeKey(); // already closed: nothing
    ask.onFocusLost();
    EXPECT_FALSE (w->toolbar.askOpen);

    std::vector<juce::StringArray> launched;
    base::fileOpener().setLaunch ([&] (const juce::StringArray& argv) { launched.push_back (argv); return true; });
    const auto inbox = root.getChildFile ("inbox");
    inbox.createDirectory();
    const auto report = inbox.getChildFile ("report.pdf");
    report.replaceWithText ("%PDF");
    const auto hostile = inbox.getChildFile ("$(touch x).pdf");
    hostile.replaceWithText ("%PDF");
    const auto program = inbox.getChildFile ("run.sh");
    program.replaceWithText ("#!/bin/sh\ntouch ran\n");
    program.setExecutePermission (true);

    w->openAttachment (report);
    EXPECT_EQ (w->statusLabel.getText(), "opened report.pdf (system viewer)");
    w->openAttachment (hostile);
    w->openAttachment (program);
    w->openAttachment (inbox.getChildFile ("missing.pdf"));
    EXPECT_EQ (w->statusLabel.getText(), "opened missing.pdf (system viewer)");
    base::fileOpener().setLaunch ({});

    ASSERT_EQ (launched.size(), 3u);
    EXPECT_EQ (launched[0], juce::StringArray ("xdg-open", report.getFullPathName()));
    EXPECT_EQ (launched[1], juce::StringArray ("xdg-open", hostile.getFullPathName()));
    EXPECT_NE (launched[2][1], program.getFullPathName()); // never the program itself
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("x").exists());
    EXPECT_FALSE (inbox.getChildFile ("ran").exists());
}

TEST_F (WindowFixture, RoomAndConnectorFadeInOnceAndRefreshTheirRows)
{
    auto w = openWindow();
    w->setSize (1400, 900);
    w->roomButton.onClick();
    EXPECT_TRUE (w->settingsVault.isVisible());
    EXPECT_EQ (w->overlayFadeCount, 1);
    const auto rows = w->settingsVault.rows;
    w->settingsVault.rows.clear();
    w->roomButton.onClick(); // already open: rows again, no second fade
    EXPECT_EQ (w->overlayFadeCount, 1);
    EXPECT_EQ (w->settingsVault.rows, rows);
    w->settingsVault.onClose();
    EXPECT_FALSE (w->settingsVault.isVisible());

    w->connectButton.onClick();
    EXPECT_TRUE (w->connectorBay.isVisible());
    EXPECT_EQ (w->connectorBay.songName, w->session.songName);
    EXPECT_EQ (w->overlayFadeCount, 2);
    pump (250);
    EXPECT_FLOAT_EQ (w->connectorBay.getAlpha(), 1.0f);
}

TEST_F (WindowFixture, HookAnswersReadTheWindowWhenCalled)
{
    auto w = openWindow();
    const int n = (int) w->session.song.tracks.size();
    ASSERT_GT (n, 0);

    // Past the last track the ten-colour list goes on; 12 is its third colour
    // once the song has at most 12 tracks.
    if (n <= 12)
    {
        EXPECT_EQ (w->factoryPanel.trackColour (12).getARGB(), 0xfff8b48au);
    }
    EXPECT_FLOAT_EQ (w->factoryPanel.trackLevelDb (w->lanes.size() + 3), -100.0f);
    EXPECT_FLOAT_EQ (w->inspectorPanel.laneLevelDb (w->lanes.size() + 4), -100.0f);
    EXPECT_FLOAT_EQ (w->factoryPanel.returnLevelDb (99), -100.0f);

    w->laneBinder.selection.laneSelection.clear();
    w->rollTrackIndex = 2;
    EXPECT_EQ (w->inspectorPanel.selectedTrack(), -1);
    w->laneBinder.selection.laneSelection = { 2 };
    EXPECT_EQ (w->inspectorPanel.selectedTrack(), 2);
    EXPECT_EQ (w->inspectorPanel.thirdSelector(), -1);

    // The socket row: sync state through the bay (0 before its hook), no Link peers.
    EXPECT_EQ (w->portalFoot.linkPeers(), -1);
    auto bayHook = w->connectorBay.syncMode;
    w->connectorBay.syncMode = {};
    EXPECT_EQ (w->portalFoot.syncMode(), 0);
    w->connectorBay.syncMode = bayHook;
    EXPECT_EQ (w->portalFoot.syncMode(), 0);

    // Titles, loudness and the score's colours.
    w->proposalDeck.earsLufs = -14.04;
    EXPECT_EQ (w->factoryPanel.lastTakeText(), "-14.0 LUFS");
    EXPECT_TRUE (w->factoryPanel.statusText().startsWith ("MIVO CORE  -  " + w->session.songName + "  -  "));
    EXPECT_EQ (w->views.scorePage.trackColour (-1), theme::accent);
    EXPECT_EQ (w->views.scorePage.trackColour (n), theme::accent);

    // Closing the rack and the inspector clears the window's own flags.
    w->fxRackOpen = w->inspectorOpen = true;
    w->fxRack.onClose();
    w->inspectorPanel.onClose();
    EXPECT_FALSE (w->fxRackOpen);
    EXPECT_FALSE (w->inspectorOpen);

    // The chat's audition does nothing without a pending take.
    juce::StringArray traced;
    w->actions.trace = [&] (const char* name) { traced.add (name); };
    w->chatPanel.onAudition();
    pump (30);
    EXPECT_TRUE (traced.isEmpty());

    // The mixer's view choices are stored as the desks show them.
    w->views.mixerPanel.onScopeModeChanged (1);
    EXPECT_EQ (w->views.mixDockPanel.masterScopeMode, 1);
    EXPECT_TRUE (getUiFlag ("mixImage", false));
    w->views.mixerPanel.onSignalToggled (true);
    EXPECT_EQ (getUiSetting ("mixSignal"), "1");

    // The scope feed copies nothing for an empty request.
    float l[4] {}, r[4] {};
    EXPECT_EQ (w->factoryPanel.masterSamples (l, r, 0), 0);

    // A note copy empties the other copy list.
    w->actions.otherCopies = { "clip" };
    w->pianoRoll.afterNoteCopy();
    EXPECT_TRUE (w->actions.otherCopies.isEmpty());
}

TEST_F (WindowFixture, MixerViewPreferencesAtStart)
{
    setUiValue ("mixImage", true);
    setUiValue ("mixSignal", true);
    auto w = openWindow();
    EXPECT_EQ (w->views.mixerPanel.masterScopeMode, 1);
    EXPECT_EQ (w->views.mixDockPanel.masterScopeMode, 1);
    EXPECT_TRUE (w->views.mixerPanel.signalOpen);
    EXPECT_FALSE (w->views.mixDockPanel.signalOpen);
}

// Pictures of the wired header (written to MIVODAW_SHOT_DIR when it is set):
// a hint shown, the metronome on, the live view, the settings plate and the
// connector bay open.
TEST_F (WindowFixture, WiredHeaderPictures)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    auto shoot = [&] (const char* name) { EXPECT_TRUE (test::shoot (*w, name).isValid()); };

    w->clkButton.setToggleState (true, juce::dontSendNotification);
    w->clkButton.onClick();
    EXPECT_EQ (w->statusLabel.getText(), "metronome ON (rides play + record)");
    shoot ("wired_metronome_on_1600.png");

    w->viewSwitch.onPick (4);
    shoot ("wired_live_view_1600.png");
    w->viewSwitch.onPick (1);

    w->roomButton.onClick();
    pump (250);
    shoot ("wired_room_open_1600.png");
    w->settingsVault.onClose();
    w->connectButton.onClick();
    pump (250);
    shoot ("wired_connector_open_1600.png");
    w->connectorBay.onClose();
}
