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
#include "editing/EditContext.h"
#include "editing/MixEdits.h"
#include "ears/EarsBindings.h"
#include "lanes/LanesBindings.h"
#include "base/Env.h"
#include "base/UiKeys.h"
#include "base/UiSettings.h"
#include "studio/Positions.h"
#include "commands/WindowToggles.h"
#include "rack/InspectorBindings.h"
#include "rack/RackBindings.h"
#include "factory/FactoryBindings.h"
#include "score/ScoreBindings.h"
#include "mixer/MixerBindings.h"
#include "browser/RailBindings.h"
#include "chat/BayBindings.h"

using namespace mivodaw;

void MainComponent::bindPanelHooks()
{
    studio.hookRegistry.clear();
    factory::bindFactory (factoryPanel, studio, actions, studio.hookRegistry, { paths });
    // What the factory page reads of the header's analyser; what the desks'
    // meters read of the ears tap and the lanes' meters.
    auto& f = factoryPanel;
    f.spectrum = &headerBar.spectrum;
    auto& meters = studio.meterReaders;
    ears::bindMasterSamples (studio);
    meters.trackLevelDb = [this] (int i) { return juce::isPositiveAndBelow (i, lanes.size()) ? lanes[i]->levelDb : -100.0f; };
    meters.returnLevelDb = [this] (int b)
    {
        const auto lane = studio::busLaneIndex (b, (int) session.song.buses.size(), lanes.size());
        return lane ? lanes[*lane]->levelDb : -100.0f;
    };
    deviceRowDesk.bind ({ [this] { resized(); }, [this] (juce::Component& row) { if (row.getParentComponent() != this) addChildComponent (row); },
                          [this] { return views.area.deviceRowSqueezed; } });
    rack::bindRack (fxRack, studio, actions, studio.hookRegistry, { [this] { resized(); repaint(); }, &faceWindows });
    bindGridAndStripHooks();
    bindOverlayHooks();
    roll::bindPianoRoll (pianoRoll, studio, actions, studio.hookRegistry);
    // What of the roll reaches other panels: a kit track's lane draws its
    // notes again; the score page follows a note edit taken back too.
    actions.redrawLaneHook = [this] (int track)
    {
        if (juce::isPositiveAndBelow (track, lanes.size()))
        {
            lanes[track]->pictureStale = true;
            lanes[track]->repaint();
        }
    };
    actions.inPlaceEditRefused = [this, rollFollows = std::move (actions.inPlaceEditRefused)]
    {
        rollFollows();
        views.scorePage.songRestored();
    };
    mixer::MixerSeams mixerSeams;
    mixerSeams.laneCount = [this] { return lanes.size(); };
    mixerSeams.laneLevelDb = [this] (int row) { return juce::isPositiveAndBelow (row, lanes.size()) ? lanes[row]->levelDb : -100.0f; };
    mixerSeams.laneColour = [this] (int row, const juce::String& c) { laneBinder.deskColourAction (row, c); };
    mixerSeams.laneDelete = [this] (int row) { laneBinder.deskDeleteAction (row); };
    mixerSeams.draftSendLevel = [this] (int track, const juce::String& bus, double dB)
    {
        auto ctx = mivodaw::editing::editContextNow (studio, actions);
        mivodaw::editing::draftSendLevel (ctx, track, bus, dB);
    };
    mixerSeams.masterSamples = factoryPanel.masterSamples;
    mixerSeams.masterScope = factoryPanel.spectrum;
    mixer::bindMixer (views.mixerPanel, views.mixDockPanel, studio, actions, studio.hookRegistry, std::move (mixerSeams));
    bindRulerAndScoreHooks();
    // Panels reached only through their hooks (MainPanelHooks.cpp).
    bindStubPanelHooks();
    bindLiveDeckAndVoiceHooks();
    // The prompt box, the palette, the rails and the history panel (MainPromptWiring.cpp).
    bindPromptAndRailHooks();
    browser::bindRails (browserRail, presetBrowser, actions, studio.hookRegistry,
                        { [this] (const juce::String& plugin, const juce::String& preset) { addPresetTrack (plugin, preset); },
                          [this] { return headerBar.presetRailButton.getToggleState(); } });
    rackDesk.bind (actions, { [this] { resized(); }, [this] (int l) { return lanes[l]->levelDb; }, [this] { return lanes.size(); },
                              [this] (int code)
                              {
                                  chainSelected = code < 0;
                                  railsFollowRack (actionRail, actionRailB, session.song, code, laneBinder.selection.laneSelection);
                              } });
}

void MainComponent::bindGridAndStripHooks()
{
    lanes::bindLiveGrid (liveGrid, studio, actions, studio.hookRegistry, paths.root);
    actions.liveGridHooks.relightPads = [this] { laneBinder.refreshPadLights (liveGrid.song, engineLink.getEdit()); };

    ears::bindHearStrip (hearStrip, studio, actions, studio.hookRegistry);

    headerBar.bindSocketRow (studio.hookRegistry, { [this] { return connectorBay.syncMode ? connectorBay.syncMode() : 0; }, [this] (int source)
    {
        if (connectorBay.setSyncMode)
            connectorBay.setSyncMode (source);
    } });
}

void MainComponent::bindOverlayHooks()
{
    rack::bindInspector (inspectorPanel, studio, actions, studio.hookRegistry);

    chat::bindConnectorBay (connectorBay, producerDesk, actions, studio.hookRegistry, { [this] { return livePlay.sync.currentSource(); } });

    auto& chat = chatPanel;
    takeDesk.bindChatTakeHooks ({ chat.onAudition, chat.onKeep, chat.onPass, chat.onPlayRenderedTake, chat.onRetry, chat.onMakeTrack,
                                  chat.onPlayBlindTake, chat.onPickVariant, chat.onCardRemoved }, chatCards);

    chat::bindProposalDeck (proposalDeck, studio, actions, studio.hookRegistry, { [this] { resized(); } });
}

void MainComponent::bindRulerAndScoreHooks()
{
    rulerDesk.bind (studio.hookRegistry, { [this] { return songLengthBeats(); } });

    bindScore (views.scorePage, studio, actions, studio.hookRegistry);
    // A press on a rung of the stage veil's section ladder seeks to that section.
    studio.hookRegistry.bind ("veil.onPick", "seekSongBeat", stageVeil.onPick, [this] (double b) { actions.seekSongBeat (std::max (0.0, b)); }, 0.0);
    actions.stripMuteHook = [this] (int t, bool on) { laneBinder.muteSolo.setStripMuteAction (t, on); };
    actions.stripSoloHook = [this] (int t, bool on) { laneBinder.muteSolo.setStripSoloAction (t, on); };
    actions.toggleMuteHook = [this] (int t) { laneBinder.muteSolo.toggleMuteAction (t); };
    factory::bindFaceWindows (faceWindows, studio, actions);
    // What the face windows read of the ghost panes.
    faceWindows.layoutGhostPanes = [this] { layoutGhostPanes(); };
    laneBinder.openFace = [this] (int t, int s) { actions.openFace (t, s); };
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
