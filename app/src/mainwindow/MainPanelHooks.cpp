// Hooks of the panels that reach the window only through them: the factory
// port, the pad grid, the tune panel, the round strip, the reference player,
// the live deck, the socket row's MIC, the voice mic button, the attachment
// tray and the frost veil. Each closure captures only the window, reads its
// state when called and is listed in hookBindings like every other binding.
#include "mainwindow/MainComponent.h"
#include "mainwindow/BindHook.h"
#include "agentlink/ExchangeFolder.h"
#include "base/Env.h"
#include "commands/KeyHelpOverlay.h"
#include "studio/AgentRowRules.h"
#include "studio/Positions.h"
#include "studio/PreviewRules.h"
#include "theme/DeviceStyle.h"
#include "theme/TrackColour.h"

using namespace mivodaw;

void MainComponent::openTuneLab()
{
    if (! actions.tuneLab.openLab())
        return;
    tuneOpen = true;
    resized();
    tunePanel.repaint();
}

void MainComponent::bindStubPanelHooks()
{
    // Added hidden; the layout pass shows them.
    if (factoryPort.getParentComponent() == nullptr)
        for (auto* c : std::initializer_list<juce::Component*> { &factoryPort, &roundStrip, &referencePlayer, &tunePanel, &padGrid,
                                                                 &jamStrip, &liveDeck, &attachTray, &voiceMicButton, &ghostGlass })
            addChildComponent (c);
    wireStage(); // the action rails and the patch field, hidden too (MainStage.cpp)

    auto& port = factoryPort;
    bindHook ("port.onDive", "", port.onDive, [this] { flushPendingLayout(); });
    bindHook ("port.onPlayPause", "", port.onPlayPause, [this] { togglePlayAction(); });
    bindHook ("port.onStop", "", port.onStop, [this] { stopButtonAction(); });
    bindHook ("port.onSeek", "seekSongBeat", port.onSeek, [this] (double b) { actions.seekSongBeat (std::max (0.0, b)); }, 0.0);
    bindHook ("port.onSelectTrack", "tracksSelectedAction", port.onSelectTrack,
              [this] (int t, bool add) { actions.tracksSelectedAction (t, add); }, 0, false);
    bindHook ("port.onToggleMute", "toggleMuteAction", port.onToggleMute, [this] (int t) { actions.toggleMuteAction (t); }, 0);
    bindHook ("port.onToggleSolo", "toggleSoloAction", port.onToggleSolo, [this] (int t) { actions.toggleSoloAction (t); }, 0);
    bindHook ("port.onLoop", "loopRangeAction", port.onLoop, [this] (double a, double b) { actions.loopRangeAction (a, b); },
              0.0, 4.0);
    bindHook ("port.onStripGain", "setStripGainWithGroupsAction", port.onStripGain,
              [this] (int t, double dB) { actions.setStripGainWithGroupsAction (t, dB); }, 0, 0.0);
    bindHook ("port.onGestureStart", "pushUndoAction", port.onGestureStart, [this] { actions.pushUndoAction(); });

    auto& pads = padGrid;
    bindHook ("pads.sceneCount", "", pads.sceneCount, [this] { return studio::sceneCountFor (liveGrid.song); });
    bindHook ("pads.sceneName", "sceneNameAction", pads.sceneName, [this] (int i) { return actions.sceneNameAction (i); }, 0);
    bindHook ("pads.playingScene", "", pads.playingScene, [this] { return liveGrid.playingScene(); });
    bindHook ("pads.onLaunch", "launchSceneAction", pads.onLaunch, [this] (int i) { launchScene (i); }, 0);
    // The pads', the factory panels' and the effects rack's polls ride the
    // window's pulse (MainPulse.cpp) instead of clocks of their own.
    factoryPanel.runOnOwnersClock();
    deviceRow.runOnOwnersClock();
    fxRack.stopTimer();

    auto& tune = tunePanel;
    auto& lab = actions.tuneLab;
    lab.rollTrack = [this] { return rollTrackIndex; };
    lab.later = [this] (int ms, std::function<void()> fn) { actions.later (ms, std::move (fn)); };
    lab.repaint = [this] { tunePanel.repaint(); };
    lab.python = [this] { return pythonExe (paths.root); };
    bindHook ("tune.onTune", "tuneAction", tune.onTune,
              [this] (const juce::String& style, float strength, bool wet, const juce::String& guide, bool region)
              { actions.tuneAction (style, strength, wet, guide, region); },
              juce::String ("hard"), 1.0f, false, juce::String(), false);
    bindHook ("tune.onLive", "liveRetuneAction", tune.onLive,
              [this] (bool on, float amount, float ms) { actions.liveRetuneAction (on, amount, ms); }, false, 1.0f, 40.0f);
    bindHook ("tune.onHear", "goToBeatWithRunway", tune.onHear, [this] (double b) { actions.goToBeatWithRunway (b); }, 0.5);
    bindHook ("tune.onClose", "", tune.onClose, [this]
    {
        actions.tuneLab.closeLab();
        tuneOpen = false;
        resized();
        repaint();
    });

    auto& round = roundStrip;
    bindHook ("round.onPlay", "playRoundAction", round.onPlay, [this] (const juce::File& f) { actions.playRoundAction (f); }, juce::File());
    bindHook ("round.onStatus", "", round.onStatus, [this] (const juce::String& t) { setStatus (t); }, juce::String());

    auto& ref = referencePlayer;
    bindHook ("reference.onPlayFile", "auditionSampleAction", ref.onPlayFile,
              [this] (const juce::File& f, float gainDb) { actions.auditionSampleAction (f, gainDb); }, juce::File(), 0.0f);
    bindHook ("reference.onStop", "endAuditionAction", ref.onStop, [this] { actions.endAuditionAction(); });
    bindHook ("reference.onGainDb", "previewGainAction", ref.onGainDb, [this] (float dB) { actions.previewGainAction (dB); }, 0.0f);
    bindHook ("reference.onMuteMix", "setMasterMuteAction", ref.onMuteMix, [this] (bool on) { actions.setMasterMuteAction (on); }, false);
    bindHook ("reference.getPlayPosition", "previewFractionAction", ref.getPlayPosition, [this] { return actions.previewFractionAction(); });
    bindHook ("reference.isPlaying", "previewPlayingAction", ref.isPlaying, [this] { return actions.previewPlayingAction(); });
    bindHook ("reference.getRenderFile", "songRenderFileAction", ref.getRenderFile, [this] { return actions.songRenderFileAction(); });
    bindHook ("reference.getPeaks", "previewLevelsAction", ref.getPeaks, [this] { return actions.previewLevelsAction(); });
    bindHook ("reference.onStatus", "", ref.onStatus, [this] (const juce::String& t) { setStatus (t); }, juce::String());
    bindHook ("reference.onAsk", "sendTextAction", ref.onAsk, [this] (const juce::String& t) { actions.sendTextAction (t); },
              juce::String());
    bindHook ("reference.onLayoutChanged", "", ref.onLayoutChanged, [this] { resized(); });
    bindHook ("reference.onSeek", "previewSeekAction", ref.onSeek, [this] (double f) { actions.previewSeekAction (f); }, 0.0);

    // The reference curve the desks and the factory draw over the mix: one provider for all three.
    bindHook ("factory.referenceSpectrum", "", factoryPanel.referenceSpectrum, [this] (float* bands)
    {
        const auto& r = referencePlayer;
        return studio::referenceCurve (r.loaded(), r.refBandsValid, r.refBands.data(), r.matchOn(), r.refLufs, r.mixLufs, bands);
    }, static_cast<float*> (nullptr));
    bindHook ("mixer.referenceTrace", "", views.mixerPanel.referenceTrace, factoryPanel.referenceSpectrum, static_cast<float*> (nullptr));
    bindHook ("dock.referenceTrace", "", views.mixDockPanel.referenceTrace, factoryPanel.referenceSpectrum, static_cast<float*> (nullptr));

    auto& tray = attachTray;
    bindHook ("attach.onOpen", "", tray.onOpen, [this] (const juce::File& file) { openAttachment (file); }, juce::File());
    bindHook ("attach.onRemove", "detachFileAction", tray.onRemove,
              [this] (const juce::File& file) { actions.detachFileAction (file); }, juce::File());

    // The veil renews its frosted picture as it comes into view; a click on it
    // (around the face it seats) closes the face window.
    actions.refreshFrostHook = [this]
    {
        commands::frostPictureOf (*this, faceFrost);
        frostVeil.backdrop = faceFrost.frost.isValid() ? &faceFrost.frost : nullptr;
        frostVeil.repaint();
    };
    bindHook ("frost.onRefresh", "refreshFrostAction", frostVeil.onRefresh, [this] { actions.refreshFrostAction(); });
    bindHook ("frost.onClick", "faceWindowBackdropAction", frostVeil.onClick, [this] { actions.faceWindowBackdropAction(); });
}

void MainComponent::bindLiveDeckAndVoiceHooks()
{
    auto& deck = liveDeck;
    auto selected = [this] { return studio::isSelection ((int) session.song.tracks.size(), rollTrackIndex) ? rollTrackIndex : -1; };
    bindHook ("deck.selectedInstrument", "selectedInstrumentAction", deck.selectedInstrument,
              [this] { return actions.selectedInstrumentAction (rollTrackIndex); });
    bindHook ("deck.trackName", "", deck.trackName, [this, selected]
    {
        const int i = selected();
        return i < 0 ? juce::String() : session.song.tracks[(size_t) i].name;
    });
    bindHook ("deck.styleLabel", "", deck.styleLabel, [this, selected]
    {
        const int i = selected();
        if (i < 0)
            return juce::String();
        const auto& t = session.song.tracks[(size_t) i];
        return trackStyleFor (t.name, t.sourceRef);
    });
    bindHook ("deck.accentColour", "", deck.accentColour, [this, selected]
    {
        const int i = selected();
        return i < 0 ? theme::accent : trackColour (session.song.tracks[(size_t) i], i);
    });
    bindHook ("deck.stepSelection", "", deck.stepSelection, [this] (int step)
    {
        if (! views.mixerPanel.onOpenRack)
            return;
        if (const auto next = studio::steppedSelection ((int) session.song.tracks.size(), rollTrackIndex, step))
            views.mixerPanel.onOpenRack (*next);
    }, 1);
    // A pot turn: the take guard before the device moves, then the selected
    // track's source value is written and saved, no undo step.
    bindHook ("deck.mayTurn", "", deck.mayTurn, [this] { return session.editGuard(); });
    bindHook ("deck.setFxParam", "setTrackParamAction", deck.setFxParam,
              [this, selected] (const juce::String& name, double v) { actions.setTrackParamAction (selected(), -1, name, v); },
              juce::String(), 0.0);
    bindHook ("deck.masterGainDb", "", deck.masterGainDb, [this] { return session.song.masterGainDb; });
    bindHook ("deck.bandAmount", "", deck.bandAmount, [this] { return toolbar.bandLevelSlider.getValue(); });
    bindHook ("deck.setMasterLevel", "setMasterGainAction", deck.setMasterLevel, [this] (double dB)
    {
        if (views.mixerPanel.onMasterGain)
            views.mixerPanel.onMasterGain (dB);
    }, session.song.masterGainDb);
    bindHook ("deck.setBandLevel", "bandLevelAction", deck.setBandLevel,
              [this] (double v) { toolbar.bandLevelSlider.setValue (v, juce::sendNotificationSync); }, 0.5);
    bindHook ("deck.pushUndo", "pushUndoAction", deck.pushUndo, [this] { actions.pushUndoAction(); });

    // The socket row's MIC and the mic button share one path.
    bindHook ("socket.onMic", "", portalFoot.onMic, [this] { voiceMicButton.triggerClick(); });
    bindHook ("socket.micHot", "", portalFoot.micHot, [this] { return voiceMicButton.ear.voiceOn; });

    auto& ear = voiceMicButton.ear;
    ear.root = paths.root;
    ear.ipcDir = studio::voiceExchangeFolder (paths.root, base::envHasText ("MIVODAW_IPC") ? std::optional (base::envText ("MIVODAW_IPC")) : std::nullopt,
                                              juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                              juce::File::getCurrentWorkingDirectory());
    bindHook ("voice.onPartial", "promptChangedAction", ear.onPartial, [this] (const juce::String& t) { actions.promptChangedAction (t); },
              juce::String());
    // An utterance ended (its id); the mic's state changed (voice mode, the placeholder).
    bindHook ("voice.onCommit", "voiceStateAction", ear.onCommit, [this] (int id) { actions.voiceStateAction (id); }, 0);
    bindHook ("voice.onStateChanged", "voiceModeAction", ear.onStateChanged, [this] { actions.voiceModeAction(); });
    bindHook ("voice.onWords", "voiceWordsAction", ear.onWords, [this] (int id, const juce::String& t) { actions.voiceWordsAction (id, t); },
              0, juce::String());
    // The ear's lines (warm-up included) go to the transcript as well.
    bindHook ("voice.onMessage", "voiceWarmingAction", ear.onMessage, [this] (const juce::String& t) { actions.voiceWarmingAction (t); },
              juce::String ("[voice] ready"));
    actions.prewarmVoice (ear);
}
