// The panels' hooks: each bound once, at construction, to the operation it
// runs (WindowActions) or to the window's own small answer (studio/HookRules).
// Every closure captures only the window and reads its state when called.
// Each binding is also listed in the hook registry (studio::HookRegistry)
// with a way to call it, so one test can call every hook and see it reach
// its operation.
#include "mainwindow/MainComponent.h"
#include "chat/DeckBindings.h"
#include "roll/RollBindings.h"
#include "studio/HookRegistry.h"
#include "mainwindow/MainEditContext.h"
#include "editing/MixEdits.h"
#include "ears/EarsBindings.h"
#include "lanes/LanesBindings.h"
#include "plugins/ears/EarsTapPlugin.h"
#include "base/Env.h"
#include "base/UiKeys.h"
#include "base/UiSettings.h"
#include "studio/Positions.h"
#include "commands/WindowToggles.h"
#include "rack/InspectorBindings.h"
#include "rack/RackBindings.h"
#include "factory/FactoryBindings.h"
#include "score/ScoreBindings.h"

using namespace mivodaw;

void MainComponent::bindPanelHooks()
{
    studio.hookRegistry.clear();
    factory::bindFactory (factoryPanel, studio, actions, studio.hookRegistry, { paths });
    // What the factory page reads of the header's analyser, the ears tap, the
    // deck's loudness and the lanes' meters.
    auto& f = factoryPanel;
    f.spectrum = &headerBar.spectrum;
    studio.hookRegistry.bind ("factory.masterSamples", "", f.masterSamples, [this] (float* left, float* right, int count)
    {
        auto* ears = dynamic_cast<EarsTapPlugin*> (findEarsTap());
        if (ears == nullptr)
            return 0;
        auto& tap = ears->getTap();
        return studio::copyScopeFrames (tap.ringData.data(), (int) tap.ringData.size(),
                                        tap.writeHead.load (std::memory_order_acquire), count, left, right);
    }, nullptr, nullptr, 0);
    studio.hookRegistry.bind ("factory.lastTakeText", "", f.lastTakeText, [this] { return studio::loudnessText (proposalDeck.earsLufs); });
    studio.hookRegistry.bind ("factory.trackLevelDb", "", f.trackLevelDb,
              [this] (int i) { return juce::isPositiveAndBelow (i, lanes.size()) ? lanes[i]->levelDb : -100.0f; }, 0);
    studio.hookRegistry.bind ("factory.returnLevelDb", "", f.returnLevelDb, [this] (int b)
    {
        const auto lane = studio::busLaneIndex (b, (int) session.song.buses.size(), lanes.size());
        return lane ? lanes[*lane]->levelDb : -100.0f;
    }, 0);
    deviceRowDesk.bind ({ [this] { resized(); }, [this] (juce::Component& row) { if (row.getParentComponent() != this) addChildComponent (row); },
                          [this] { return views.area.deviceRowSqueezed; } });
    rack::bindRack (fxRack, studio, actions, studio.hookRegistry, { [this] { resized(); repaint(); } });
    bindGridAndStripHooks();
    bindOverlayHooks();
    roll::bindPianoRoll (pianoRoll, studio, actions, studio.hookRegistry);
    // What of the roll reaches other panels: a kit track's lane draws its
    // notes again; the score page follows a note edit taken back too.
    studio.hookRegistry.bind ("roll.onKitTrackChanged", "", pianoRoll.onKitTrackChanged, [this] (int track)
    {
        if (juce::isPositiveAndBelow (track, lanes.size()))
        {
            lanes[track]->pictureStale = true;
            lanes[track]->repaint();
        }
    }, 0);
    actions.inPlaceEditRefused = [this, rollFollows = std::move (actions.inPlaceEditRefused)]
    {
        rollFollows();
        views.scorePage.songRestored();
    };
    bindMixerHooks();
    bindRulerAndScoreHooks();
    // Panels reached only through their hooks (MainPanelHooks.cpp).
    bindStubPanelHooks();
    bindLiveDeckAndVoiceHooks();
    // The prompt box, the palette, the rails and the history panel (MainPromptWiring.cpp).
    bindPromptAndRailHooks();
    rackDesk.bind (actions, { [this] { resized(); }, [this] (int l) { return lanes[l]->levelDb; }, [this] { return lanes.size(); },
                              [this] (int code) { railsFollowRack (code); } });
}

void MainComponent::bindGridAndStripHooks()
{
    lanes::bindLiveGrid (liveGrid, studio, actions, studio.hookRegistry, paths.root);
    actions.liveGridHooks.relightPads = [this] { laneBinder.refreshPadLights (liveGrid.song, engineLink.getEdit()); };

    ears::bindHearStrip (hearStrip, studio, actions, studio.hookRegistry);

    auto& p = headerBar.portalFoot;
    studio.hookRegistry.bind ("socket.onBridges", "", p.onBridges, [this] { headerBar.connectButton.triggerClick(); });
    studio.hookRegistry.bind ("socket.syncMode", "", p.syncMode, [this] { return connectorBay.syncMode ? connectorBay.syncMode() : 0; });
    studio.hookRegistry.bind ("socket.linkPeers", "", p.linkPeers, [this] { return engineLink.linkPeers(); });
    studio.hookRegistry.bind ("socket.setSyncMode", "setSyncSourceAction", p.setSyncMode, [this] (int source)
    {
        if (connectorBay.setSyncMode)
            connectorBay.setSyncMode (source);
    }, 0);
}

void MainComponent::bindOverlayHooks()
{
    rack::bindInspector (inspectorPanel, studio, actions, studio.hookRegistry);
    // The track meters are the lanes'.
    studio.hookRegistry.bind ("inspector.trackLevelDb", "", inspectorPanel.trackLevelDb,
              [this] (int l) { return juce::isPositiveAndBelow (l, lanes.size()) ? lanes[l]->levelDb : -100.0f; }, 0);

    auto& bay = connectorBay;
    studio.hookRegistry.bind ("bay.syncMode", "", bay.syncMode, [this] { return livePlay.sync.currentSource(); });
    studio.hookRegistry.bind ("bay.setSyncMode", "setSyncSourceAction", bay.setSyncMode, [this] (int s) { actions.setSyncSourceAction (s); }, 0);
    studio.hookRegistry.bind ("bay.onPick", "", bay.onPick, [this] (const juce::String& id)
    {
        if (id.isNotEmpty())
            runConnectorAction (id);
    }, juce::String());

    auto& chat = chatPanel;
    studio.hookRegistry.bind ("chat.onAudition", "", chat.onAudition, [this]
    {
        if (takeStand.hasPendingTake)
            headerBar.toolbar.auditionButton.triggerClick();
    });
    studio.hookRegistry.bind ("chat.onKeep", "keepButtonAction", chat.onKeep, [this] { actions.keepButtonAction(); });
    studio.hookRegistry.bind ("chat.onPass", "passButtonAction", chat.onPass, [this] { actions.passButtonAction(); });
    studio.hookRegistry.bind ("chat.onPlayRenderedTake", "playRenderedTakeAction", chat.onPlayRenderedTake, [this] { actions.playRenderedTakeAction(); });
    studio.hookRegistry.bind ("chat.onRetry", "retryAskAction", chat.onRetry, [this] { actions.retryAskAction(); });
    studio.hookRegistry.bind ("chat.onMakeTrack", "makeTrackAction", chat.onMakeTrack, [this] (int n) { actions.makeTrackAction (n); }, 0);
    studio.hookRegistry.bind ("chat.onPlayBlindTake", "playBlindTakeAction", chat.onPlayBlindTake, [this] (const juce::String& path) { actions.playBlindTakeAction (path); },
              juce::String());
    studio.hookRegistry.bind ("chat.onPickVariant", "pickVariantAction", chat.onPickVariant, [this] (const juce::String& l) { actions.pickVariantAction (l); },
              juce::String());
    studio.hookRegistry.bind ("chat.onCardRemoved", "", chat.onCardRemoved, [this] (juce::Component* card) { chatCards.forget (card); },
              static_cast<juce::Component*> (nullptr));

    chat::bindProposalDeck (proposalDeck, studio, actions, studio.hookRegistry, { [this] { resized(); } });
}

//==============================================================================
void MainComponent::bindMixerHooks()
{
    auto& m = views.mixerPanel;
    auto& dock = views.mixDockPanel;
    m.masterScope = dock.masterScope = factoryPanel.spectrum = &headerBar.spectrum;
    m.masterScopeMode = dock.masterScopeMode = uiFlag ("mixImage") ? 1 : 0;
    m.signalOpen = uiFlag ("mixSignal");
    if (base::envIsSet ("MIVODAW_SNAP_MIXFACE"))
        m.masterScopeMode = dock.masterScopeMode = 1;
    if (base::envIsSet ("MIVODAW_SNAP_MIXSIGNAL"))
        m.signalOpen = true;
    actions.stripRepaint.mixerPage = [this] { views.mixerPanel.repaint(); };

    // The lanes: their rows, meters and operations (a strip is its lane's header).
    studio.hookRegistry.bind ("mixer.laneCount", "", m.laneCount, [this] { return lanes.size(); });
    studio.hookRegistry.bind ("mixer.laneLevelDb", "", m.laneLevelDb,
              [this] (int row) { return juce::isPositiveAndBelow (row, lanes.size()) ? lanes[row]->levelDb : -100.0f; }, 0);
    studio.hookRegistry.bind ("mixer.onLaneGain", "", m.onLaneGain, [this] (int row, double dB) { laneBinder.deskGainAction (row, dB); }, 0, 0.0);
    studio.hookRegistry.bind ("mixer.onLanePan", "", m.onLanePan, [this] (int row, double pan) { laneBinder.deskPanAction (row, pan); }, 0, 0.0);
    studio.hookRegistry.bind ("mixer.onLaneMute", "", m.onLaneMute, [this] (int row, bool on) { laneBinder.deskMuteAction (row, on); }, -1, false);
    studio.hookRegistry.bind ("mixer.onLaneSolo", "", m.onLaneSolo, [this] (int row, bool on) { laneBinder.deskSoloAction (row, on); }, -1, false);
    studio.hookRegistry.bind ("mixer.onLaneColour", "", m.onLaneColour,
              [this] (int row, const juce::String& c) { laneBinder.deskColourAction (row, c); }, -1, juce::String());
    studio.hookRegistry.bind ("mixer.onLaneDelete", "", m.onLaneDelete, [this] (int row) { laneBinder.deskDeleteAction (row); }, -1);
    studio.hookRegistry.bind ("mixer.onTrackGain", "setStripGainAction", m.onTrackGain, [this] (int t, double dB) { actions.setStripGainAction (t, dB); }, 0, -4.5);
    studio.hookRegistry.bind ("mixer.onTrackPan", "setStripPanRepaintAction", m.onTrackPan,
              [this] (int t, double p) { actions.setStripPanRepaintAction (t, p); }, 0, 0.3);
    studio.hookRegistry.bind ("mixer.onBusGain", "setBusGainAction", m.onBusGain, [this] (int b, double dB) { actions.setBusGainAction (b, dB); }, 0, -4.5);

    studio.hookRegistry.bind ("mixer.onMasterGain", "setMasterGainAction", m.onMasterGain, [this] (double dB) { actions.setMasterGainAction (dB); },
              session.song.masterGainDb);
    studio.hookRegistry.bind ("mixer.masterLevel", "", m.masterLevel, [this] { return engineLink.masterLevelDb; });
    studio.hookRegistry.bind ("mixer.onProducerContextToggled", "refreshPinsAction", m.onProducerContextToggled, [this] { actions.refreshPinsAction(); });
    studio.hookRegistry.bind ("mixer.pluginAt", "", m.pluginAt, [this] (int t, int s) { return engineLink.trackPluginAt (t, s); }, 0, -1);
    studio.hookRegistry.bind ("mixer.onParamEdited", "setTrackParamAction", m.onParamEdited,
              [this] (int t, int s, const juce::String& id, double v) { actions.setTrackParamAction (t, s, id, v); }, -1, -1, juce::String(),
              0.0);
    studio.hookRegistry.bind ("mixer.onMidiLearn", "armMidiLearnAction", m.onMidiLearn, [this] (int t, bool pan) { actions.armMidiLearnAction (t, pan); }, 0, false);
    studio.hookRegistry.bind ("mixer.onOpenFace", "openFace", m.onOpenFace, [this] (int t) { actions.openFace (t, -1); }, 0);
    // A strip's face item is offered for a track of the song (the face window
    // says itself when the track has no instrument to show).
    studio.hookRegistry.bind ("mixer.canOpenFace", "", m.canOpenFace,
              [this] (int t) { return juce::isPositiveAndBelow (t, (int) session.song.tracks.size()); }, 0);
    studio.hookRegistry.bind ("mixer.onOpenRack", "openSelectedRackAction", m.onOpenRack, [this] (int s) { actions.openSelectedRackAction (s); }, 0);
    studio.hookRegistry.bind ("mixer.onRename", "renameChannelAction", m.onRename, [this] (int s) { actions.renameChannelAction (s); }, 0);
    studio.hookRegistry.bind ("mixer.onGestureStart", "pushUndoAction", m.onGestureStart, [this] { actions.pushUndoAction(); });
    studio.hookRegistry.bind ("mixer.onSendGestureStart", "pushUndoAction", m.onSendGestureStart, [this] { actions.pushUndoAction(); });
    studio.hookRegistry.bind ("mixer.onSendsChanged", "sendsChangedAction", m.onSendsChanged, [this] { actions.sendsChangedAction(); });
    studio.hookRegistry.bind ("mixer.onSendLevel", "", m.onSendLevel, [this] (int track, const juce::String& bus, double dB)
    {
        auto ctx = windowEditContext (*this);
        mivodaw::editing::draftSendLevel (ctx, track, bus, dB);
    }, -1, juce::String(), 0.0);
    studio.hookRegistry.bind ("mixer.onAddReturnBus", "addReturnBusAction", m.onAddReturnBus,
              [this] (const juce::String& kind) { actions.addReturnBusAction (kind); }, juce::String());

    // The docked desk shares the page's lanes and most of its callbacks; it
    // has no MIDI learn, face, undo steps, send commit, new bus or signal view.
    studio.hookRegistry.bind ("dock.laneCount", "", dock.laneCount, m.laneCount);
    studio.hookRegistry.bind ("dock.laneLevelDb", "", dock.laneLevelDb, m.laneLevelDb, 0);
    studio.hookRegistry.bind ("dock.onLaneGain", "", dock.onLaneGain, m.onLaneGain, 0, 0.0);
    studio.hookRegistry.bind ("dock.onLanePan", "", dock.onLanePan, m.onLanePan, 0, 0.0);
    studio.hookRegistry.bind ("dock.onLaneMute", "", dock.onLaneMute, m.onLaneMute, -1, false);
    studio.hookRegistry.bind ("dock.onLaneSolo", "", dock.onLaneSolo, m.onLaneSolo, -1, false);
    studio.hookRegistry.bind ("dock.onLaneColour", "", dock.onLaneColour, m.onLaneColour, -1, juce::String());
    studio.hookRegistry.bind ("dock.onLaneDelete", "", dock.onLaneDelete, m.onLaneDelete, -1);
    studio.hookRegistry.bind ("dock.onTrackGain", "setStripGainAction", dock.onTrackGain, m.onTrackGain, 0, -5.5);
    studio.hookRegistry.bind ("dock.onTrackPan", "setStripPanRepaintAction", dock.onTrackPan, m.onTrackPan, 0, -0.3);
    studio.hookRegistry.bind ("dock.onBusGain", "setBusGainAction", dock.onBusGain, m.onBusGain, 0, -5.5);
    studio.hookRegistry.bind ("dock.onMasterGain", "setMasterGainAction", dock.onMasterGain, m.onMasterGain, session.song.masterGainDb);
    studio.hookRegistry.bind ("dock.masterLevel", "", dock.masterLevel, m.masterLevel);
    studio.hookRegistry.bind ("dock.onProducerContextToggled", "refreshPinsAction", dock.onProducerContextToggled, m.onProducerContextToggled);
    studio.hookRegistry.bind ("dock.pluginAt", "", dock.pluginAt, m.pluginAt, 0, -1);
    studio.hookRegistry.bind ("dock.onParamEdited", "setTrackParamAction", dock.onParamEdited, m.onParamEdited, -1, -1, juce::String(), 0.0);
    studio.hookRegistry.bind ("dock.onOpenRack", "openSelectedRackAction", dock.onOpenRack, m.onOpenRack, 0);
    studio.hookRegistry.bind ("dock.onRename", "renameChannelAction", dock.onRename, m.onRename, 0);

    studio.hookRegistry.bind ("mixer.masterPeaks", "", m.masterPeaks, factoryPanel.masterSamples, nullptr, nullptr, 0);
    studio.hookRegistry.bind ("dock.masterPeaks", "", dock.masterPeaks, factoryPanel.masterSamples, nullptr, nullptr, 0);
    studio.hookRegistry.bind ("mixer.onSignalToggled", "setMixSignalAction", m.onSignalToggled, [this] (bool open)
    {
        views.mixerPanel.signalOpen = open;
        actions.setMixSignalAction (open);
    }, m.signalOpen);
    studio.hookRegistry.bind ("dock.onScopeModeChanged", "setMixImageAction", dock.onScopeModeChanged, [this] (int mode)
    {
        views.mixerPanel.masterScopeMode = views.mixDockPanel.masterScopeMode = mode;
        actions.setMixImageAction (mode);
        views.mixerPanel.repaint();
        views.mixDockPanel.repaint();
    }, dock.masterScopeMode);
    studio.hookRegistry.bind ("mixer.onScopeModeChanged", "setMixImageAction", m.onScopeModeChanged, dock.onScopeModeChanged, m.masterScopeMode);
    studio.hookRegistry.bind ("mixer.onHint", "", m.onHint, studio.statusLine.setter(), juce::String());
    studio.hookRegistry.bind ("dock.onHint", "", dock.onHint, m.onHint, juce::String());
}

void MainComponent::bindRulerAndScoreHooks()
{
    auto& r = views.ruler;
    studio.hookRegistry.bind ("ruler.barToBeat", "", r.barToBeat, [this] (double bar) { return studio::barsToBeats (studio.songOnShow(), bar); }, 1.0);
    studio.hookRegistry.bind ("ruler.beatToBar", "", r.beatToBar, [this] (double beat) { return studio::beatsToBars (studio.songOnShow(), beat); }, 4.0);
    studio.hookRegistry.bind ("ruler.beatUnitAt", "", r.beatUnitAt, [this] (double bar) { return studio::beatUnitAt (studio.songOnShow(), bar); }, 0.0);
    studio.hookRegistry.bind ("ruler.onSectionsChanged", "briefsChangedAction", r.onSectionsChanged, [this] { actions.briefsChangedAction(); });
    studio.hookRegistry.bind ("ruler.onSectionCommand", "sectionCommand", r.onSectionCommand,
              [this] (const juce::String& c, int i) { actions.sectionCommand (c, i); }, juce::String(), 0);
    studio.hookRegistry.bind ("ruler.onMeterMapChanged", "meterMapChangedAction", r.onMeterMapChanged, [this] { actions.meterMapChangedAction(); });
    studio.hookRegistry.bind ("ruler.onTempoMapChanged", "tempoMapChangedAction", r.onTempoMapChanged, [this] { actions.tempoMapChangedAction(); });
    studio.hookRegistry.bind ("ruler.onLoopChanged", "rulerLoopAction", r.onLoopChanged, [this] (double a, double b) { actions.rulerLoopAction (a, b); }, 0.0, 4.0);
    studio.hookRegistry.bind ("ruler.onIntensify", "intensifyAction", r.onIntensify,
              [this] (const juce::String& s, float a) { actions.intensifyAction (s, a); }, juce::String(), 0.0f);

    bindScore (views.scorePage, studio, actions, studio.hookRegistry);
    // A press on a rung of the stage veil's section ladder seeks to that section.
    studio.hookRegistry.bind ("veil.onPick", "seekSongBeat", stageVeil.onPick, [this] (double b) { actions.seekSongBeat (std::max (0.0, b)); }, 0.0);
    actions.stripMuteHook = [this] (int t, bool on) { laneBinder.muteSolo.setStripMuteAction (t, on); };
    actions.stripSoloHook = [this] (int t, bool on) { laneBinder.muteSolo.setStripSoloAction (t, on); };
    actions.toggleMuteHook = [this] (int t) { laneBinder.muteSolo.toggleMuteAction (t); };
    factory::bindFaceWindows (faceWindows, studio, actions);
    // What the face windows read of the lanes' meters, the ghost panes and the rack's chain.
    faceWindows.layoutGhostPanes = [this] { layoutGhostPanes(); };
    faceWindows.levelOf = [this] (const juce::String& name) -> float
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
    laneBinder.openFace = [this] (int t, int s) { actions.openFace (t, s); };
    actions.faceHooks.openRackSlot = [this] (int s) { faceWindows.openRackFace ((int) fxRack.kind, fxRack.targetIndex, s); };
    factoryPanel.facesOpen = deviceRow.facesOpen = true;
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
}
