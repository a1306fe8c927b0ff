// The producer's side as the window seats it. The desks bind themselves
// (chat/ProducerDesk: the connectors, the talkback row and the talkback, the
// console and the context tray, the account, the deck's readings, the
// conversations; chat/StageRails: the action rails; commands/PaletteDesk
// under the talkback; browser/RailToggles; rack/InspectorBindings); the
// window adds its children and fills only the seams that are its own: its
// header's controls, its overlay fade and close, its frosted picture, the
// tray's place in its layout, and the take's cards' gestures, which the take
// desk binds (the verdict's side of the cards and the prompt history's
// refill go through the operations' panel links). The agent-first view is its stage.
#include "mainwindow/MainComponent.h"
#include "browser/RailToggles.h"
#include "commands/PaletteBindings.h"
#include "header/JobInHeader.h"
#include "rack/InspectorBindings.h"
#include "rack/RackBindings.h"
#include "takes/TakeReview.h"

using namespace mivodaw;

void MainComponent::wireConnectors()
{
    producerDesk.bindConnectors ({ &headerBar.connectButton, &headerBar.exportButton, this, [this] (juce::Component& overlay) { settingsDesk.fadeIn (overlay); },
                                   {}, [this] { header::giveStatusPlaceToJob (headerBar, *this, layout); } });
}

void MainComponent::wireGenreAndVerbs()
{
    auto& t = headerBar.toolbar;
    producerDesk.bindGenreAndVerbs ({ &t.genreBox, &t.makeButton, &t.humButton, &t.restyleButton, &t.verbButtons, &t.colorButtons,
                                      &t.sendButton, &t.attachButton, &t.askBox, &t.askOpen },
                                    { this, {}, {}, {} });
}

void MainComponent::wireConsole()
{
    auto& t = headerBar.toolbar;
    producerDesk.bindConsole ({ &t.modelBox, &t.modelChoices, &t.seedButton, &t.labButton, &headerBar.gearButton, &t.labChips, &contextTray,
                                &t.producerMenuButton },
                              { this, &consoleFrost, [this] (std::unique_ptr<juce::Component> overlay) { return dismissOverlay (std::move (overlay)); },
                                [this] { return bodyLayout.contextTray; } });
    producerDesk.bindAccount ({ &headerBar.acctButton, this, [this] (juce::AlertWindow& dialog) { dialogs.keep (dialog); } });
}

// The routing lamp's own check, read back on the window's status line and its second lane.
juce::String MainComponent::routeLampSelfTest()
{
    return producerDesk.routeLampSelfTest ({ [this] { return headerBar.statusLabel.getText(); },
                                             [this] { return laneStack.askTargetLit (1); } });
}

void MainComponent::wireDeck()
{
    auto& t = headerBar.toolbar;
    proposalDeck.attach (surgicalBadge, t.auditionButton, t.explainButton, t.keepButton, t.passButton);
    producerDesk.bindDeckReadouts (proposalDeck, takeCards);
    producerDesk.bindConversations (takeCards, { &t.chatsButton }); // it settles the cards and refills the prompt history through the panel links
    promptHistoryDesk.bind (actions);

    // The take's cards' gestures are the take desk's to fill.
    auto& a = takeCards.actions;
    takeDesk.bindTakeCards ({ a.openTrack, a.openFrozenTrack, a.holdNote, a.hearCard, a.flowHunks, a.frozenHunks });
}

// The action rails' producers: the agent's receipts and the stage's
// selection (through the rail sinks the editing wiring calls), the ears'
// readings and the record band on the second rail, the verdict freezing
// every live card (the take desk calls the rails' link) and the song on show
// refreshing them.
void MainComponent::wireAgentMode()
{
    stageRails.bind(); // the rail card desk's cards on the two rails (chat/StageRails)
    stageRails.settleOnVerdict (actions); // the verdict freezes every live card of both rails, after the chat's own cards
    producerDesk.bindRailReadings (actionRailB); // the ears' reading of a mix or a take on the second rail
    producerDesk.bindCandidates(); // the producer's which-track question, a card in the transcript

    // The hand selection: a lane header press and the device port; what the producer sees of it.
    handSelection.bind();
    producerDesk.bindSelectionContext(); // the lanes' toggled notes and rebuilds reach the desk through the operations

    stageRails.bindAgentModeKey ([this] (bool on) { setAgentMode (on); });
    rack::bindInspectorToggle (inspectorPanel, studio, actions); // pointing through the lanes' door
}

//==============================================================================
// The agent-first view: the lanes step back behind the veil, the prompt box
// takes the keys and the rails show the selection.
void MainComponent::setAgentMode (bool on)
{
    if (on == viewState.stageShown)
        return;
    if (! on)
        return flushPendingLayout(); // the lanes come back; the pulse fades the veil out
    laneStack.hideLanes();
    stageVeil.setVisible (true);
    showStageVeil (true); // the Agent button on, the rails' selection cards, the layout
    stageRails.showStage();
    producerDesk.focusPrompt();
    resized();
    repaint();
}

//==============================================================================
// The prompt row's children and the rails, seated once; the talkback binds
// itself (the producer's desk, with its "@" mentions the palette's list
// shows), the rails' toggles and their part of the ask's context.
void MainComponent::bindPromptAndRailHooks()
{
    if (promptBox.getParentComponent() == nullptr)
    {
        promptHistoryDesk.styleBadge();
        addChildComponent (promptBox);
        addChildComponent (promptHistBadge);
        addChildComponent (paletteDrop);
        // The rails: the browser rail shows (its room comes with the Files toggle), the preset rail waits.
        addAndMakeVisible (browserRail);
        browserRail.setOpaque (true); // its paint fills every pixel, so nothing under it is painted
        addChildComponent (presetBrowser);
        addChildComponent (historyPanel);
        paletteDrop.setAlwaysOnTop (true);
        producerDesk.bindPrompt (promptBox, &headerBar.toolbar.labButton, { paletteDesk.promptList (promptHistoryDesk), &paletteDesk.mentions });

        // What the ask's context and the pins read of the rack, then of the rail.
        rack::addRackToAskContext (fxRack, studio.askContext);
        browser::addRailToAskContext (browserRail, studio.askContext);
        browser::bindRailToggles (headerBar.libraryButton, headerBar.presetRailButton, browserDesk.soundsRailTooltip(), studio, actions);
    }

    commands::bindPalette (paletteDrop, actions, studio.hookRegistry);

    takeDesk.bindHistoryHooks();
}
