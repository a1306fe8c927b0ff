// The panels bound to the services, once, at construction: each folder's
// bindX binds its panel's hooks to the operations (WindowActions) and lists
// them in the hook registry (studio::HookRegistry), so one test can call
// every hook and see it reach its operation. The window hands over only
// what it alone has (its layout pass, as the one listener of the view's
// layout request; its seats; a sibling the panel may not include), and binds
// its own part: the stage veil's ladder (mainwindow/StageVeil).
#include "mainwindow/MainComponent.h"
#include "browser/RailBindings.h"
#include "chat/BayBindings.h"
#include "chat/DeckBindings.h"
#include "ears/EarsBindings.h"
#include "factory/FactoryBindings.h"
#include "lanes/CanvasView.h"
#include "lanes/LanesBindings.h"
#include "live/LiveBindings.h"
#include "studio/DeviceParameters.h"
#include "mixer/MixerBindings.h"
#include "rack/InspectorBindings.h"
#include "rack/RackBindings.h"
#include "roll/RollBindings.h"
#include "roll/RollPocket.h"
#include "score/ScoreBindings.h"

using namespace mivodaw;

void MainComponent::bindPanelHooks()
{
    studio.hookRegistry.clear();
    // Every desk's "lay the window out again", heard until the window leaves the services.
    listening.push_back (viewState.layout.listen ([this] (bool repaintToo) { resized(); if (repaintToo) repaint(); }));
    // The factory page draws the header's analyser; the desks' meters read the ears tap.
    factory::bindFactory (factoryPanel, studio, actions, studio.hookRegistry, { paths, &headerBar.spectrum });
    ears::bindMasterSamples (studio);
    deviceRowDesk.bind (factory::DeviceRowSeams::seatedIn (*this, views.area.deviceRowSqueezed));
    rack::bindRack (fxRack, studio, actions, studio.hookRegistry, { &faceWindows });

    lanes::bindLiveGrid (liveGrid, studio, actions, studio.hookRegistry, paths.root);
    lanes::bindLaneStack (laneStack, liveGrid, studio, actions,
                          { [this] { return lanes::canvasWidth (getWidth(), headerBar.agentButton.getToggleState(), headerBar.libraryButton.getToggleState()); },
                            [this] { raiseOverlays(); } });
    browserDesk.bindLoopItems (studio.agentHooks); // the agent's loop variations become the desk's cards
    ears::bindHearStrip (hearStrip, studio, actions, studio.hookRegistry);
    // The socket row's sync lamps show and choose the live play's clock source, as the connector bay's do.
    headerBar.bindSocketRow (studio.hookRegistry);

    rack::bindInspector (inspectorPanel, studio, actions, studio.hookRegistry);
    chat::bindConnectorBay (connectorBay, producerDesk, actions, studio.hookRegistry);
    auto& chat = chatPanel;
    takeDesk.bindChatTakeHooks ({ chat.onAudition, chat.onKeep, chat.onPass, chat.onPlayRenderedTake, chat.onRetry, chat.onMakeTrack,
                                  chat.onPlayBlindTake, chat.onPickVariant, chat.onCardRemoved }, chatCards);
    chat::bindProposalDeck (proposalDeck, studio, actions, studio.hookRegistry);

    roll::bindPianoRoll (pianoRoll, studio, actions, studio.hookRegistry);
    roll::bindPocket (pianoRoll, actions);
    mixer::bindMixer (views.mixerPanel, views.mixDockPanel, studio, actions, studio.hookRegistry, { &headerBar.spectrum });

    rulerDesk.bind (studio.hookRegistry, laneStack); // the ruler heads the lane stack: its reach, its copies after each rebuild
    bindScore (views.scorePage, studio, actions, studio.hookRegistry);
    bindStageVeil (stageVeil, actions, studio.hookRegistry);
    factory::bindFaceWindows (faceWindows, studio, actions, studio.hookRegistry, { &factoryPanel, &deviceRow });

    // The panels that reach the window only through their hooks, added
    // hidden in the table's order (the layout pass shows them), with the
    // stage's rails and patch field (MainStage.cpp).
    if (factoryPort.getParentComponent() == nullptr)
        mainwindow::forEachPanel (panelRows, mainwindow::hiddenAtStart, [this] (juce::Component& c) { addChildComponent (c); });
    wireStage();
    factory::bindFactoryPort (factoryPort, studio, actions, studio.hookRegistry, { [this] { flushPendingLayout(); } });
    live::bindPadGrid (padGrid, studio, actions, studio.hookRegistry);
    for (const auto& row : panelRows) // the panels bound by one call, in the table's order
        if (row.bind)
            row.bind();
    ears::bindRoundStrip (roundStrip, studio, actions, studio.hookRegistry);
    ears::bindReferencePlayer (referencePlayer, studio, actions, studio.hookRegistry);
    producerDesk.bindAttachTray (attachTray);

    // The live deck's pots read the engine's devices behind their seam.
    live::bindLiveDeck (liveDeck, studio, actions, studio.hookRegistry, { studio::deviceParametersOf });
    // The socket row's MIC and the mic button share one path.
    headerBar.bindSocketMic (studio.hookRegistry);
    producerDesk.bindVoice (voiceMicButton);

    // The prompt box, the palette, the rails and the history panel (MainAgentModeWiring.cpp).
    bindPromptAndRailHooks();
    browser::bindRails (browserRail, presetBrowser, actions, studio.hookRegistry, browser::RailSeams::following (headerBar.presetRailButton, actions));
    rackDesk.bind (actions, { stageRails.rackFollower() }); // the rails follow a selected rack (chat/StageRails)
}
