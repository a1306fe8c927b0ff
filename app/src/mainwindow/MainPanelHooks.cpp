// Hooks of the panels that reach the window only through them: the factory
// port, the pad grid, the tune panel, the round strip, the reference player,
// the live deck, the socket row's MIC, the voice mic button, the attachment
// tray and the frost veil. Each closure captures only the window, reads its
// state when called and is listed in the hook registry (studio::HookRegistry)
// like every other binding.
#include "mainwindow/MainComponent.h"
#include "studio/HookRegistry.h"
#include "agentlink/ExchangeFolder.h"
#include "base/Env.h"
#include "commands/KeyHelpOverlay.h"
#include "roll/TuneBindings.h"
#include "factory/FactoryBindings.h"
#include "ears/EarsBindings.h"
#include "live/LiveBindings.h"
#include "mainwindow/DeckParameters.h"
#include "studio/AgentRowRules.h"
#include "studio/Positions.h"
#include "studio/PreviewRules.h"
#include "theme/DeviceStyle.h"
#include "theme/TrackColour.h"

using namespace mivodaw;

void MainComponent::openTuneLab()
{
    roll::openTuneLab (tunePanel, studio, actions, [this] { resized(); });
}

void MainComponent::bindStubPanelHooks()
{
    // Added hidden; the layout pass shows them.
    if (factoryPort.getParentComponent() == nullptr)
        for (auto* c : std::initializer_list<juce::Component*> { &factoryPort, &roundStrip, &referencePlayer, &tunePanel, &padGrid,
                                                                 &jamStrip, &liveDeck, &attachTray, &voiceMicButton, &ghostGlass })
            addChildComponent (c);
    wireStage(); // the action rails and the patch field, hidden too (MainStage.cpp)

    factory::bindFactoryPort (factoryPort, studio, actions, studio.hookRegistry, { [this] { flushPendingLayout(); } });

    live::bindPadGrid (padGrid, studio, actions, studio.hookRegistry);

    roll::bindTune (tunePanel, studio, actions, studio.hookRegistry, { [this] { resized(); repaint(); } });
    // The interpreter the tune job runs under is the agent link's to know.
    actions.tuneLab.python = [this] { return pythonExe (paths.root); };

    ears::bindRoundStrip (roundStrip, studio, actions, studio.hookRegistry);
    ears::bindReferencePlayer (referencePlayer, studio, actions, studio.hookRegistry, { [this] { resized(); } });

    producerDesk.bindAttachTray (attachTray, [this] { resized(); });

    // The veil renews its frosted picture as it comes into view; a click on it
    // (around the face it seats) closes the face window.
    actions.refreshFrostHook = [this]
    {
        commands::frostPictureOf (*this, faceFrost);
        frostVeil.backdrop = faceFrost.frost.isValid() ? &faceFrost.frost : nullptr;
        frostVeil.repaint();
    };
    studio.hookRegistry.bind ("frost.onRefresh", "refreshFrostAction", frostVeil.onRefresh, [this] { actions.refreshFrostAction(); });
    studio.hookRegistry.bind ("frost.onClick", "faceWindowBackdropAction", frostVeil.onClick, [this] { actions.faceWindowBackdropAction(); });
}

void MainComponent::bindLiveDeckAndVoiceHooks()
{
    live::DeckSeams deck;
    deck.parametersOf = mainwindow::deckParametersOf;
    deck.openRack = [this] (int track)
    {
        if (views.mixerPanel.onOpenRack)
            views.mixerPanel.onOpenRack (track);
    };
    deck.masterGain = [this] (double dB)
    {
        if (views.mixerPanel.onMasterGain)
            views.mixerPanel.onMasterGain (dB);
    };
    live::bindLiveDeck (liveDeck, studio, actions, studio.hookRegistry, std::move (deck));

    // The socket row's MIC and the mic button share one path.
    headerBar.bindSocketMic (studio.hookRegistry, { [this] { voiceMicButton.triggerClick(); }, [this] { return voiceMicButton.ear.voiceOn; } });

    producerDesk.bindVoice (voiceMicButton);
}
