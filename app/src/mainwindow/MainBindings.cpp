// The panels' hooks: each bound once, at construction, to the operation it
// runs (WindowActions) or to the window's own small answer (studio/HookRules).
// Every closure captures only the window and reads its state when called.
// Each binding is also listed in hookBindings with a way to call it, so one
// test can call every hook and see it reach its operation.
#include "mainwindow/MainComponent.h"
#include "mainwindow/BindHook.h"
#include "mainwindow/MainEditContext.h"
#include "editing/MixEdits.h"
#include "plugins/ears/EarsTapPlugin.h"
#include "base/Env.h"
#include "base/UiKeys.h"
#include "base/UiSettings.h"
#include "studio/BlockClipboard.h"
#include "studio/Positions.h"
#include "commands/WindowToggles.h"

using namespace mivodaw;

void MainComponent::bindPanelHooks()
{
    hookBindings.clear();
    bindFactoryHooks();
    bindGridAndStripHooks();
    bindOverlayHooks();
    bindEditorHooks();
    bindMixerHooks();
    bindRulerAndScoreHooks();
    // Panels reached only through their hooks (MainPanelHooks.cpp).
    bindStubPanelHooks();
    bindLiveDeckAndVoiceHooks();
    // The prompt box, the palette, the rails and the history panel (MainPromptWiring.cpp).
    bindPromptAndRailHooks();
}

void MainComponent::bindFactoryHooks()
{
    auto& f = factoryPanel;
    f.song = &session.song;
    f.spectrum = &spectrum;
    bindHook ("factory.masterSamples", "", f.masterSamples, [this] (float* left, float* right, int count)
    {
        auto* ears = dynamic_cast<EarsTapPlugin*> (findEarsTap());
        if (ears == nullptr)
            return 0;
        auto& tap = ears->getTap();
        return studio::copyScopeFrames (tap.ringData.data(), (int) tap.ringData.size(),
                                        tap.writeHead.load (std::memory_order_acquire), count, left, right);
    }, nullptr, nullptr, 0);
    bindHook ("factory.setTrackParam", "setTrackParamAction", f.setTrackParam,
              [this] (int t, int s, const juce::String& n, float v) { actions.setTrackParamAction (t, s, n, v); }, 0, 0, juce::String(), 0.0f);
    bindHook ("factory.setBusParam", "setBusFxParamAction", f.setBusParam,
              [this] (int b, int s, const juce::String& n, float v) { actions.setBusFxParamAction (b, s, n, v); }, 0, 0, juce::String(), 0.0f);
    bindHook ("factory.setMasterParam", "setMasterFxParamAction", f.setMasterParam,
              [this] (int s, const juce::String& n, float v) { actions.setMasterFxParamAction (s, n, v); }, 0, juce::String(), 0.0f);
    bindHook ("factory.lastTakeText", "", f.lastTakeText, [this] { return studio::loudnessText (proposalDeck.earsLufs); });
    bindHook ("factory.statusText", "", f.statusText, [this] { return studio::factoryTitleText (session.song, session.songName); });
    bindHook ("factory.receiptsFile", "", f.receiptsFile, [this] { return paths.below ("agent/receipts.jsonl"); });
    bindHook ("factory.songName", "", f.songName, [this] { return session.songName; });
    bindHook ("factory.trackPluginAt", "", f.trackPluginAt, [this] (int t, int s) { return engineLink.trackPluginAt (t, s); }, 0, 0);
    bindHook ("factory.masterPluginAt", "", f.masterPluginAt, [this] (int i) { return engineLink.masterPluginAt (i); }, 0);
    bindHook ("factory.busPluginAt", "", f.busPluginAt,
              [this] (int b, int s) { return engineLink.busPluginAt ((int) session.song.tracks.size(), b, s); }, 0, 0);
    bindHook ("factory.trackColour", "", f.trackColour, [this] (int i) { return studio::hookTrackColour (session.song, i); }, 0);
    bindHook ("factory.trackLevelDb", "", f.trackLevelDb,
              [this] (int i) { return juce::isPositiveAndBelow (i, lanes.size()) ? lanes[i]->levelDb : -100.0f; }, 0);
    bindHook ("factory.returnLevelDb", "", f.returnLevelDb, [this] (int b)
    {
        const auto lane = studio::busLaneIndex (b, (int) session.song.buses.size(), lanes.size());
        return lane ? lanes[*lane]->levelDb : -100.0f;
    }, 0);
    bindHook ("factory.masterLevelDb", "", f.masterLevelDb, [this] { return engineLink.masterLevelDb; });
    bindHook ("factory.openTrackFace", "openFace", f.openTrackFace, [this] (int t, int s) { actions.openFace (t, s); }, 0, 0);
    bindHook ("factory.openMasterFace", "openMasterFaceAction", f.openMasterFace, [this] (int s) { actions.openMasterFaceAction (s); }, 0);
    bindHook ("factory.openBusFace", "openBusFaceAction", f.openBusFace, [this] (int b, int s) { actions.openBusFaceAction (b, s); }, 0, 0);
    bindHook ("factory.selectTrack", "tracksSelectedAction", f.selectTrack, [this] (int i) { actions.tracksSelectedAction (i, false); }, 0);
    bindHook ("factory.setTrackGain", "setStripGainWithGroupsAction", f.setTrackGain,
              [this] (int i, double dB) { actions.setStripGainWithGroupsAction (i, dB); }, 0, 0.0);
    bindHook ("factory.setTrackPan", "setStripPanAction", f.setTrackPan, [this] (int i, double p) { actions.setStripPanAction (i, p); }, 0, 0.0);
    bindHook ("factory.setMasterGain", "setMasterGainAction", f.setMasterGain, [this] (double dB) { actions.setMasterGainAction (dB); },
              session.song.masterGainDb);
    bindHook ("factory.setSendDb", "sendPatchAction", f.setSendDb,
              [this] (int t, const juce::String& b, double dB) { actions.sendPatchAction (t, b, dB); }, 0, juce::String(), -100.0);

    bindRackHooks();
}

void MainComponent::bindRackHooks()
{
    auto& r = fxRack;
    r.song = &session.song;
    bindHook ("rack.onChainRebuild", "rackChainChangedAction", r.onChainRebuild, [this] { actions.rackChainChangedAction(); });
    bindHook ("rack.onSongChanged", "armSaveCountdownAction", r.onSongChanged, [this] { actions.armSaveCountdownAction(); });
    bindHook ("rack.pluginAt", "", r.pluginAt, [this] (int i)
    {
        return engineLink.rackPluginAt ((int) fxRack.kind, fxRack.targetIndex, i);
    }, 0);
    bindHook ("rack.openEditor", "openRackFaceAction", r.openEditor, [this] (int slot) { actions.openRackFaceAction (slot); }, 0);
    bindHook ("rack.onClose", "closeRackAction", r.onClose, [this] { actions.closeRackAction(); });
    bindHook ("rack.onMasterCheck", "masterCheckButtonAction", r.onMasterCheck, [this] { actions.masterCheckButtonAction(); });
    bindHook ("rack.onAutoMaster", "autoMasterButtonAction", r.onAutoMaster, [this] { actions.autoMasterButtonAction(); });
    bindHook ("rack.askAgent", "askAboutAction", r.askAgent, [this] (const juce::String& t) { actions.askAboutAction (t); }, juce::String());
    bindHook ("rack.onContextChanged", "refreshPinsAction", r.onContextChanged, [this] { actions.refreshPinsAction(); });
    bindHook ("rack.listFaustFx", "listFaustFxAction", r.listFaustFx, [this] { return actions.listFaustFxAction(); });
    bindHook ("rack.listPlugins", "", r.listPlugins, [this] { return engineLink.knownPluginNamesAction(); });
    bindHook ("rack.logLine", "", r.logLine, [this] (const juce::String& line) { if (line.isNotEmpty()) studio.logLine (line); }, juce::String());

    actions.closeRackHook = [this]
    {
        fxRackOpen = false;
        if (fxRack.contextModule != -1) // a closed rack pins no effect
        {
            fxRack.contextModule = -1;
            refreshPins();
        }
        resized();
        repaint();
    };
    actions.openRackHook = [this] (int code) { openSelectedRack (code); };
    actions.openTrackRackHook = [this] (int t, int fx) { openTrackRackAt (t, fx); };
    actions.masterCacheFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache/mivodaw");
    actions.masterView.running = [this] (bool check, bool autoMaster)
    {
        fxRack.masterCheckRunning = check;
        fxRack.autoMasterRunning = autoMaster;
        fxRack.repaint();
    };
    actions.masterView.report = [this] (const juce::var& report)
    {
        fxRack.masterReport = report;
        fxRack.repaint();
    };
}

void MainComponent::bindGridAndStripHooks()
{
    auto& g = liveGrid;
    g.song = &session.song;
    g.projectRoot = paths.root;
    bindHook ("grid.onTakeBlocked", "takePreviewNoticeAction", g.onTakeBlocked, [this] { actions.takePreviewNoticeAction(); });
    bindHook ("grid.getEdit", "", g.getEdit, [this] { return engineLink.getEdit(); });
    actions.liveGridHooks.launchScene = [this] (int scene) { liveGrid.launchScene (scene); }; // its after-launch hook relights the pads
    actions.liveGridHooks.relightPads = [this] { laneBinder.refreshPadLights (liveGrid.song, engineLink.getEdit()); };
    bindHook ("grid.onSongEdited", "songEditedAction", g.onSongEdited, [this] { actions.songEditedAction(); });
    bindHook ("grid.onLaunch", "playAction", g.onLaunch, [this] { actions.playAction(); });
    bindHook ("grid.getPlayheadBeats", "", g.getPlayheadBeats, [this] { return engineLink.getEdit() != nullptr ? engineLink.playheadBeat() : 0.0; });
    bindHook ("grid.isPlaying", "", g.isPlaying, [this] { return engineLink.isPlaying(); });
    bindHook ("grid.onSeedFromSong", "seedLauncher", g.onSeedFromSong, [this] { actions.seedLauncher(); });
    bindHook ("grid.barsToBeats", "", g.barsToBeats, [this] (double bar) { return studio::barsToBeats (studio.songOnShow(), bar); }, 1.0);
    bindHook ("grid.beatsToBars", "", g.beatsToBars, [this] (double beat) { return studio::beatsToBars (studio.songOnShow(), beat); }, 4.0);
    bindHook ("grid.onScenesLaunched", "padLightsAction", g.onScenesLaunched, [this] { actions.padLightsAction(); });
    bindHook ("grid.onDropToSlot", "crateToSlotAction", g.onDropToSlot,
              [this] (int t, int slot, const juce::String& kind, const juce::String& name) { actions.crateToSlotAction (t, slot, kind, name); }, 0, 0, juce::String(), juce::String());

    auto& h = hearStrip;
    bindHook ("hear.onSeekBeat", "auditionFromBarAction", h.onSeekBeat, [this] (double b) { actions.auditionFromBarAction (b); }, 0.0);
    bindHook ("hear.onSeekFraction", "auditionFromBarAction", h.onSeekFraction,
              [this] (double f) { actions.auditionFromBarAction (f * songLengthBeats()); }, 0.0);
    bindHook ("hear.secondsToBeats", "", h.secondsToBeats,
              [this] (double t) { return engineLink.getEdit() != nullptr ? engineLink.secondsToBeats (t) : 0.0; }, 1.0);
    bindHook ("hear.beatOfBar", "", h.beatOfBar, [this] (int bar)
    {
        const auto& song = takeStand.auditioningTake ? takeStand.takeSong : session.song;
        return studio::barsToBeats (song, bar);
    }, 2);

    auto& p = portalFoot;
    bindHook ("socket.onBridges", "", p.onBridges, [this] { connectButton.triggerClick(); });
    bindHook ("socket.syncMode", "", p.syncMode, [this] { return connectorBay.syncMode ? connectorBay.syncMode() : 0; });
    bindHook ("socket.linkPeers", "", p.linkPeers, [this] { return engineLink.linkPeers(); });
    bindHook ("socket.setSyncMode", "setSyncSourceAction", p.setSyncMode, [this] (int source)
    {
        if (connectorBay.setSyncMode)
            connectorBay.setSyncMode (source);
    }, 0);
}

void MainComponent::bindOverlayHooks()
{
    auto& i = inspectorPanel;
    bindHook ("inspector.getSong", "", i.getSong, [this] { return &session.song; });
    bindHook ("inspector.selectedTrack", "", i.selectedTrack, [this] { return selectedTracks.empty() ? -1 : rollTrackIndex; });
    bindHook ("inspector.trackLevelDb", "", i.trackLevelDb,
              [this] (int l) { return juce::isPositiveAndBelow (l, lanes.size()) ? lanes[l]->levelDb : -100.0f; }, 0);
    bindHook ("inspector.pluginAt", "", i.pluginAt, [this] (int t, int fx) { return engineLink.trackPluginAt (t, fx); }, 0, -1);
    bindHook ("inspector.persistParam", "setTrackParamAction", i.persistParam,
              [this] (int t, int s, const juce::String& n, float v) { actions.setTrackParamAction (t, s, n, v); }, 0, 0, juce::String(), 0.0f);
    bindHook ("inspector.showHint", "", i.showHint, [this] (const juce::String& t) { setStatus (t); }, juce::String());
    bindHook ("inspector.setGainDb", "setStripGainAction", i.setGainDb, [this] (int t, double dB) { actions.setStripGainAction (t, dB); }, 0, 0.0);
    bindHook ("inspector.setPan", "setStripPanRepaintAction", i.setPan,
              [this] (int t, double p) { actions.setStripPanRepaintAction (t, p); }, 0, 0.0);
    bindHook ("inspector.toggleMuteSolo", "toggleMuteSoloAction", i.toggleMuteSolo, [this] (int t, int w) { actions.toggleMuteSoloAction (t, w); }, 0, 1);
    bindHook ("inspector.setFxBypass", "setFxBypassAction", i.setFxBypass, [this] (int t, int s, bool b) { actions.setFxBypassAction (t, s, b); }, 0, 0, false);
    bindHook ("inspector.openTrackRack", "openTrackRackAction", i.openTrackRack, [this] (int t, int fx) { actions.openTrackRackAction (t, fx); }, 0, 0);
    bindHook ("inspector.setSendDb", "setSendLevelAction", i.setSendDb,
              [this] (int t, const juce::String& b, double dB) { actions.setSendLevelAction (t, b, dB); }, 0, juce::String(), 0.0);
    bindHook ("inspector.pullSend", "sendPatchAction", i.pullSend,
              [this] (int t, const juce::String& b) { actions.sendPatchAction (t, b, -100.0); }, 0, juce::String());
    bindHook ("inspector.onClose", "", i.onClose, [this]
    {
        inspectorOpen = false;
        inspectorPanel.setVisible (false);
    });

    auto& bay = connectorBay;
    bindHook ("bay.syncMode", "", bay.syncMode, [this] { return livePlay.sync.currentSource(); });
    bindHook ("bay.setSyncMode", "setSyncSourceAction", bay.setSyncMode, [this] (int s) { actions.setSyncSourceAction (s); }, 0);
    bindHook ("bay.onPick", "", bay.onPick, [this] (const juce::String& id)
    {
        if (id.isNotEmpty())
            runConnectorAction (id);
    }, juce::String());

    auto& chat = chatPanel;
    bindHook ("chat.onAudition", "", chat.onAudition, [this]
    {
        if (takeStand.hasPendingTake)
            toolbar.auditionButton.triggerClick();
    });
    bindHook ("chat.onKeep", "keepButtonAction", chat.onKeep, [this] { actions.keepButtonAction(); });
    bindHook ("chat.onPass", "passButtonAction", chat.onPass, [this] { actions.passButtonAction(); });
    bindHook ("chat.onPlayRenderedTake", "playRenderedTakeAction", chat.onPlayRenderedTake, [this] { actions.playRenderedTakeAction(); });
    bindHook ("chat.onRetry", "retryAskAction", chat.onRetry, [this] { actions.retryAskAction(); });
    bindHook ("chat.onMakeTrack", "makeTrackAction", chat.onMakeTrack, [this] (int n) { actions.makeTrackAction (n); }, 0);
    bindHook ("chat.onPlayBlindTake", "playBlindTakeAction", chat.onPlayBlindTake, [this] (const juce::String& path) { actions.playBlindTakeAction (path); },
              juce::String());
    bindHook ("chat.onPickVariant", "pickVariantAction", chat.onPickVariant, [this] (const juce::String& l) { actions.pickVariantAction (l); },
              juce::String());
    bindHook ("chat.onCardRemoved", "", chat.onCardRemoved, [this] (juce::Component* card) { chatCards.forget (card); },
              static_cast<juce::Component*> (nullptr));

    auto& deck = proposalDeck;
    bindHook ("deck.onShowTakeSpan", "showTakeSpanAction", deck.onShowTakeSpan, [this] (double a, double b) { actions.showTakeSpanAction (a, b); },
              0.0, 4.0);
    bindHook ("deck.onPassWithReason", "passWithReasonAction", deck.onPassWithReason,
              [this] (const juce::String& r) { actions.passWithReasonAction (r); }, juce::String());
    bindHook ("deck.onRelayout", "", deck.onRelayout, [this] { resized(); });
    bindHook ("deck.onWalkToHunk", "walkToHunkAction", deck.onWalkToHunk, [this] (int h) { actions.walkToHunkAction (h); }, 0);
    bindHook ("deck.onLevelMatch", "toggleLevelMatchAction", deck.onLevelMatch, [this] {
        actions.toggleLevelMatchAction();
        logLine (commands::levelMatchLine (takeStand.levelMatch, true)); // the level-match switch's log line
    });
}

void MainComponent::bindEditorHooks()
{
    auto& roll = pianoRoll;
    roll.sharedClipboard = &studio::blockClipboard().clipboardNotes; // one copy with the lanes
    roll.votedChords = [this]() -> const std::vector<SongChord>*
    {
        // Only the edited song's vote: a take layer's preview song is another song.
        const auto& vote = agentLink.tools.chordVote;
        return pianoRoll.song == &session.song && vote.votedSong == session.songName ? &vote.voted : nullptr;
    };
    bindHook ("roll.onNotesChanged", "markSongEditedAction", roll.onNotesChanged, [this] { actions.markSongEditedAction(); });
    actions.inPlaceEditRefused = [this]
    {
        pianoRoll.songReplaced();
        pianoRoll.repaint();
        views.scorePage.songRestored();
    };
    bindHook ("roll.onKitTrackChanged", "", roll.onKitTrackChanged, [this] (int track)
    {
        if (juce::isPositiveAndBelow (track, lanes.size()))
        {
            lanes[track]->pictureStale = true;
            lanes[track]->repaint();
        }
    }, 0);
    bindHook ("roll.onProposalNoteClicked", "pianoRollHunkHoldAction", roll.onProposalNoteClicked,
              [this] (std::size_t note) { actions.pianoRollHunkHoldAction (note); }, std::size_t (0));
    // Guide notes sound only on a track of the edited song (not a take's layer).
    bindHook ("roll.onPreviewNote", "rollNoteAuditionAction", roll.onPreviewNote, [this] (int pitch, int velocity)
    { actions.rollNoteAuditionAction (pianoRoll.trackIndex, pianoRoll.song == &session.song ? 0 : 1, pitch, velocity); }, 60, 100);
    bindHook ("roll.onPreviewStop", "guideNotesOffAction", roll.onPreviewStop, [this] { actions.guideNotesOffAction(); });
    bindHook ("roll.onKeyPress", "typingKeyPressAction", roll.onKeyPress,
              [this] (const juce::KeyPress& k) { return actions.typingKeyPressAction (k); }, juce::KeyPress());
    bindHook ("roll.onKeyStateChange", "typingKeysAction", roll.onKeyStateChange, [this] { return actions.typingKeysAction(); });
    roll.fillPocketMenu = [this] (juce::PopupMenu& menu) { actions.grooveMenuAction (menu); };
    hookBindings.push_back ({ "roll.fillPocketMenu", "grooveMenuAction", [this]
                              {
                                  juce::PopupMenu menu;
                                  if (! pianoRoll.fillPocketMenu)
                                      return false;
                                  pianoRoll.fillPocketMenu (menu);
                                  return true;
                              } });
    bindHook ("roll.onBeforeEdit", "pushUndoAction", roll.onBeforeEdit, [this] { actions.pushUndoAction(); });
    bindHook ("roll.humanizeKernel", "humanizeAction", roll.humanizeKernel,
              [this] (int t, const std::vector<std::size_t>& n, const juce::String& seed)
              { return actions.humanizeAction (t, std::vector<int> (n.begin(), n.end()), seed); },
              0, std::vector<std::size_t> { 0 }, juce::String ("1"));
    bindHook ("roll.onReceipt", "rollReceiptAction", roll.onReceipt,
              [this] (const juce::String& op, int n, const juce::String& d) { actions.rollReceiptAction (op, n, d); }, juce::String(), 0, juce::String());
    bindHook ("roll.onNotesCopied", "rollNotesCopiedAction", roll.onNotesCopied, [this] { actions.rollNotesCopiedAction(); });
}

//==============================================================================
void MainComponent::bindMixerHooks()
{
    auto& m = views.mixerPanel;
    auto& dock = views.mixDockPanel;
    m.masterScope = dock.masterScope = factoryPanel.spectrum = &spectrum;
    m.masterScopeMode = dock.masterScopeMode = uiFlag ("mixImage") ? 1 : 0;
    m.signalOpen = uiFlag ("mixSignal");
    if (base::envIsSet ("MIVODAW_SNAP_MIXFACE"))
        m.masterScopeMode = dock.masterScopeMode = 1;
    if (base::envIsSet ("MIVODAW_SNAP_MIXSIGNAL"))
        m.signalOpen = true;
    actions.stripRepaint.inspector = [this] { inspectorPanel.repaint(); };
    actions.stripRepaint.mixerPage = [this] { views.mixerPanel.repaint(); };

    // The lanes: their rows, meters and operations (a strip is its lane's header).
    bindHook ("mixer.laneCount", "", m.laneCount, [this] { return lanes.size(); });
    bindHook ("mixer.laneLevelDb", "", m.laneLevelDb,
              [this] (int row) { return juce::isPositiveAndBelow (row, lanes.size()) ? lanes[row]->levelDb : -100.0f; }, 0);
    bindHook ("mixer.onLaneGain", "", m.onLaneGain, [this] (int row, double dB) { laneBinder.deskGainAction (row, dB); }, 0, 0.0);
    bindHook ("mixer.onLanePan", "", m.onLanePan, [this] (int row, double pan) { laneBinder.deskPanAction (row, pan); }, 0, 0.0);
    bindHook ("mixer.onLaneMute", "", m.onLaneMute, [this] (int row, bool on) { laneBinder.deskMuteAction (row, on); }, -1, false);
    bindHook ("mixer.onLaneSolo", "", m.onLaneSolo, [this] (int row, bool on) { laneBinder.deskSoloAction (row, on); }, -1, false);
    bindHook ("mixer.onLaneColour", "", m.onLaneColour,
              [this] (int row, const juce::String& c) { laneBinder.deskColourAction (row, c); }, -1, juce::String());
    bindHook ("mixer.onLaneDelete", "", m.onLaneDelete, [this] (int row) { laneBinder.deskDeleteAction (row); }, -1);
    bindHook ("mixer.onTrackGain", "setStripGainAction", m.onTrackGain, [this] (int t, double dB) { actions.setStripGainAction (t, dB); }, 0, -4.5);
    bindHook ("mixer.onTrackPan", "setStripPanRepaintAction", m.onTrackPan,
              [this] (int t, double p) { actions.setStripPanRepaintAction (t, p); }, 0, 0.3);
    bindHook ("mixer.onBusGain", "setBusGainAction", m.onBusGain, [this] (int b, double dB) { actions.setBusGainAction (b, dB); }, 0, -4.5);

    bindHook ("mixer.onMasterGain", "setMasterGainAction", m.onMasterGain, [this] (double dB) { actions.setMasterGainAction (dB); },
              session.song.masterGainDb);
    bindHook ("mixer.masterLevel", "", m.masterLevel, [this] { return engineLink.masterLevelDb; });
    bindHook ("mixer.onProducerContextToggled", "refreshPinsAction", m.onProducerContextToggled, [this] { actions.refreshPinsAction(); });
    bindHook ("mixer.pluginAt", "", m.pluginAt, [this] (int t, int s) { return engineLink.trackPluginAt (t, s); }, 0, -1);
    bindHook ("mixer.onParamEdited", "setTrackParamAction", m.onParamEdited,
              [this] (int t, int s, const juce::String& id, double v) { actions.setTrackParamAction (t, s, id, v); }, -1, -1, juce::String(),
              0.0);
    bindHook ("mixer.onMidiLearn", "armMidiLearnAction", m.onMidiLearn, [this] (int t, bool pan) { actions.armMidiLearnAction (t, pan); }, 0, false);
    bindHook ("mixer.onOpenFace", "openFace", m.onOpenFace, [this] (int t) { actions.openFace (t, -1); }, 0);
    // A strip's face item is offered for a track of the song (the face window
    // says itself when the track has no instrument to show).
    bindHook ("mixer.canOpenFace", "", m.canOpenFace,
              [this] (int t) { return juce::isPositiveAndBelow (t, (int) session.song.tracks.size()); }, 0);
    bindHook ("mixer.onOpenRack", "openSelectedRackAction", m.onOpenRack, [this] (int s) { actions.openSelectedRackAction (s); }, 0);
    bindHook ("mixer.onRename", "renameChannelAction", m.onRename, [this] (int s) { actions.renameChannelAction (s); }, 0);
    bindHook ("mixer.onGestureStart", "pushUndoAction", m.onGestureStart, [this] { actions.pushUndoAction(); });
    bindHook ("mixer.onSendGestureStart", "pushUndoAction", m.onSendGestureStart, [this] { actions.pushUndoAction(); });
    bindHook ("mixer.onSendsChanged", "sendsChangedAction", m.onSendsChanged, [this] { actions.sendsChangedAction(); });
    bindHook ("mixer.onSendLevel", "", m.onSendLevel, [this] (int track, const juce::String& bus, double dB)
    {
        auto ctx = windowEditContext (*this);
        mivodaw::editing::draftSendLevel (ctx, track, bus, dB);
    }, -1, juce::String(), 0.0);
    bindHook ("mixer.onAddReturnBus", "addReturnBusAction", m.onAddReturnBus,
              [this] (const juce::String& kind) { actions.addReturnBusAction (kind); }, juce::String());

    // The docked desk shares the page's lanes and most of its callbacks; it
    // has no MIDI learn, face, undo steps, send commit, new bus or signal view.
    bindHook ("dock.laneCount", "", dock.laneCount, m.laneCount);
    bindHook ("dock.laneLevelDb", "", dock.laneLevelDb, m.laneLevelDb, 0);
    bindHook ("dock.onLaneGain", "", dock.onLaneGain, m.onLaneGain, 0, 0.0);
    bindHook ("dock.onLanePan", "", dock.onLanePan, m.onLanePan, 0, 0.0);
    bindHook ("dock.onLaneMute", "", dock.onLaneMute, m.onLaneMute, -1, false);
    bindHook ("dock.onLaneSolo", "", dock.onLaneSolo, m.onLaneSolo, -1, false);
    bindHook ("dock.onLaneColour", "", dock.onLaneColour, m.onLaneColour, -1, juce::String());
    bindHook ("dock.onLaneDelete", "", dock.onLaneDelete, m.onLaneDelete, -1);
    bindHook ("dock.onTrackGain", "setStripGainAction", dock.onTrackGain, m.onTrackGain, 0, -5.5);
    bindHook ("dock.onTrackPan", "setStripPanRepaintAction", dock.onTrackPan, m.onTrackPan, 0, -0.3);
    bindHook ("dock.onBusGain", "setBusGainAction", dock.onBusGain, m.onBusGain, 0, -5.5);
    bindHook ("dock.onMasterGain", "setMasterGainAction", dock.onMasterGain, m.onMasterGain, session.song.masterGainDb);
    bindHook ("dock.masterLevel", "", dock.masterLevel, m.masterLevel);
    bindHook ("dock.onProducerContextToggled", "refreshPinsAction", dock.onProducerContextToggled, m.onProducerContextToggled);
    bindHook ("dock.pluginAt", "", dock.pluginAt, m.pluginAt, 0, -1);
    bindHook ("dock.onParamEdited", "setTrackParamAction", dock.onParamEdited, m.onParamEdited, -1, -1, juce::String(), 0.0);
    bindHook ("dock.onOpenRack", "openSelectedRackAction", dock.onOpenRack, m.onOpenRack, 0);
    bindHook ("dock.onRename", "renameChannelAction", dock.onRename, m.onRename, 0);

    bindHook ("mixer.masterPeaks", "", m.masterPeaks, factoryPanel.masterSamples, nullptr, nullptr, 0);
    bindHook ("dock.masterPeaks", "", dock.masterPeaks, factoryPanel.masterSamples, nullptr, nullptr, 0);
    bindHook ("mixer.onSignalToggled", "setMixSignalAction", m.onSignalToggled, [this] (bool open)
    {
        views.mixerPanel.signalOpen = open;
        actions.setMixSignalAction (open);
    }, m.signalOpen);
    bindHook ("dock.onScopeModeChanged", "setMixImageAction", dock.onScopeModeChanged, [this] (int mode)
    {
        views.mixerPanel.masterScopeMode = views.mixDockPanel.masterScopeMode = mode;
        actions.setMixImageAction (mode);
        views.mixerPanel.repaint();
        views.mixDockPanel.repaint();
    }, dock.masterScopeMode);
    bindHook ("mixer.onScopeModeChanged", "setMixImageAction", m.onScopeModeChanged, dock.onScopeModeChanged, m.masterScopeMode);
    bindHook ("mixer.onHint", "", m.onHint, [this] (const juce::String& t) { setStatus (t); }, juce::String());
    bindHook ("dock.onHint", "", dock.onHint, m.onHint, juce::String());
}

void MainComponent::bindRulerAndScoreHooks()
{
    auto& r = views.ruler;
    bindHook ("ruler.barToBeat", "", r.barToBeat, [this] (double bar) { return studio::barsToBeats (studio.songOnShow(), bar); }, 1.0);
    bindHook ("ruler.beatToBar", "", r.beatToBar, [this] (double beat) { return studio::beatsToBars (studio.songOnShow(), beat); }, 4.0);
    bindHook ("ruler.beatUnitAt", "", r.beatUnitAt, [this] (double bar) { return studio::beatUnitAt (studio.songOnShow(), bar); }, 0.0);
    bindHook ("ruler.onSectionsChanged", "briefsChangedAction", r.onSectionsChanged, [this] { actions.briefsChangedAction(); });
    bindHook ("ruler.onSectionCommand", "sectionCommand", r.onSectionCommand,
              [this] (const juce::String& c, int i) { actions.sectionCommand (c, i); }, juce::String(), 0);
    bindHook ("ruler.onMeterMapChanged", "meterMapChangedAction", r.onMeterMapChanged, [this] { actions.meterMapChangedAction(); });
    bindHook ("ruler.onTempoMapChanged", "tempoMapChangedAction", r.onTempoMapChanged, [this] { actions.tempoMapChangedAction(); });
    bindHook ("ruler.onLoopChanged", "rulerLoopAction", r.onLoopChanged, [this] (double a, double b) { actions.rulerLoopAction (a, b); }, 0.0, 4.0);
    bindHook ("ruler.onIntensify", "intensifyAction", r.onIntensify,
              [this] (const juce::String& s, float a) { actions.intensifyAction (s, a); }, juce::String(), 0.0f);

    auto& sc = views.scorePage;
    bindHook ("score.onBeforeEdit", "pushUndoAction", sc.onBeforeEdit, [this] { actions.pushUndoAction(); });
    bindHook ("score.onNotesEdited", "markSongEditedAction", sc.onNotesEdited, pianoRoll.onNotesChanged);
    bindHook ("score.auditionNoteOn", "scoreNoteAuditionAction", sc.auditionNoteOn,
              [this] (int t, int p, float v) { actions.scoreNoteAuditionAction (t, p, v); }, 0, 60, 0.5f);
    bindHook ("score.auditionNoteOff", "guideNotesOffAction", sc.auditionNoteOff, pianoRoll.onPreviewStop);
    bindHook ("score.onSelectionChanged", "setNoteSelectionAction", sc.onSelectionChanged,
              [this] (const std::map<int, std::set<int>>& m) { actions.setNoteSelectionAction (m); }, std::map<int, std::set<int>>());
    bindHook ("score.onSelectionAction", "sendTextAction", sc.onSelectionAction, [this] (const juce::String& t) { actions.sendTextAction (t); },
              juce::String());
    bindHook ("score.onExport", "exportScore", sc.onExport, [this] (const juce::String& f) { actions.exportScore (f); }, juce::String());
    bindHook ("score.trackColour", "", sc.trackColour, [this] (int i) { return studio::trackColourOrAccent (session.song, i); }, -1);
    bindHook ("score.getPlayheadBeat", "", sc.getPlayheadBeat,
              [this] { return engineLink.getEdit() != nullptr ? engineLink.playheadBeat() : -1.0; });
    bindHook ("score.isPlaying", "", sc.isPlaying, [this] { return engineLink.isPlaying(); });
    bindHook ("score.getTitle", "", sc.getTitle, [this] { return session.songName; });
    bindHook ("score.onSeek", "seekSongBeat", sc.onSeek, [this] (double b) { actions.seekSongBeat (std::max (0.0, b)); }, 0.0);
    // A press on a rung of the stage veil's section ladder seeks to that section.
    bindHook ("veil.onPick", "seekSongBeat", stageVeil.onPick, [this] (double b) { actions.seekSongBeat (std::max (0.0, b)); }, 0.0);
    bindHook ("score.loopRange", "", sc.loopRange, [this] { return std::pair { engineLink.loopStart, engineLink.loopEnd }; });
    bindHook ("score.setTrackMuted", "setStripMuteAction", sc.setTrackMuted, [this] (int t, bool on) { actions.setStripMuteAction (t, on); },
              0, false);
    bindHook ("score.setTrackSoloed", "setStripSoloAction", sc.setTrackSoloed, [this] (int t, bool on) { actions.setStripSoloAction (t, on); },
              0, false);
    bindHook ("score.isTrackMuted", "", sc.isTrackMuted, [this] (int t) { return engineLink.mutedTracks.count (t) > 0; }, 0);
    bindHook ("score.isTrackSoloed", "", sc.isTrackSoloed, [this] (int t) { return engineLink.soloedTracks.count (t) > 0; }, 0);
    bindHook ("score.onLyricEdited", "applyLyricEdit", sc.onLyricEdited,
              [this] (int i, const juce::String& t) { actions.applyLyricEdit (i, t); }, 0, juce::String());
    bindHook ("score.onHarmonyEdited", "applyHarmonyEdit", sc.onHarmonyEdited,
              [this] (int a, int b, const juce::String& c) { actions.applyHarmonyEdit (a, b, c); }, 0, 0, juce::String());
    actions.stripMuteHook = [this] (int t, bool on) { laneBinder.muteSolo.setStripMuteAction (t, on); };
    actions.stripSoloHook = [this] (int t, bool on) { laneBinder.muteSolo.setStripSoloAction (t, on); };
    actions.toggleMuteHook = [this] (int t) { laneBinder.muteSolo.toggleMuteAction (t); };
    bindFaceWindows();
    actions.toggleSoloHook = [this] (int t) { laneBinder.muteSolo.toggleSoloAction (t); };
    actions.noteSelectionHook = [this] (const std::map<int, std::set<int>>& m)
    {
        laneBinder.selection.setNoteSelection (m);
        laneBinder.syncSelection();
        refreshPins();
    };
    laneBinder.windowSteps.pointScorePage = [this]
    {
        views.scorePage.song = &session.song;
        views.scorePage.clearSelection();
    };
    actions.scoreChartEdited = [this] { views.scorePage.chartTextEdited(); };
    // The PDF export's writer is the page's own.
    actions.writeScorePdf = [this] (const juce::File& target) { return views.scorePage.exportPdf (target); };
}

void MainComponent::bindFaceWindows()
{
    auto& fw = faceWindows;
    fw.setStatus = [this] (const juce::String& t) { setStatus (t); };
    fw.layoutGhostPanes = [this] { layoutGhostPanes(); };
    fw.levelOf = [this] (const juce::String& name) -> float
    {
        if (name == "MASTER")
            return engineLink.masterLevelDb;
        const auto& song = session.song;
        if (name.startsWith ("bus:"))
        {
            for (size_t b = 0; b < song.buses.size(); ++b)
                if (song.buses[b].id == name.substring (4))
                    if (const auto lane = studio::busLaneIndex ((int) b, (int) song.buses.size(), lanes.size()))
                        return lanes[*lane]->levelDb;
            return -100.0f;
        }
        for (int t = 0; t < std::min ((int) song.tracks.size(), lanes.size()); ++t)
            if (song.tracks[(size_t) t].name == name)
                return lanes[t]->levelDb;
        return -100.0f;
    };
    fw.writeTrackParam = [this] (int t, int s, const juce::String& n, float v) { actions.setTrackParamAction (t, s, n, v); };
    fw.writeBusParam = [this] (int b, int s, const juce::String& n, float v) { actions.setBusFxParamAction (b, s, n, v); };
    fw.writeMasterParam = [this] (int s, const juce::String& n, float v) { actions.setMasterFxParamAction (s, n, v); };
    actions.faceHooks.openTrack = [&fw] (int t, int s) { fw.openFace (t, s); };
    laneBinder.openFace = [this] (int t, int s) { actions.openFace (t, s); };
    actions.faceHooks.openMaster = [&fw] (int s) { fw.openMasterFace (s); };
    actions.faceHooks.openBus = [&fw] (int b, int s) { fw.openBusFace (b, s, false); };
    actions.faceHooks.openRackSlot = [this] (int s) { faceWindows.openRackFace ((int) fxRack.kind, fxRack.targetIndex, s); };
    factoryPanel.facesOpen = deviceRow.facesOpen = true;
}
