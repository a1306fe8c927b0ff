// The toolbar controls placed by the layout pass: the agent column's verb row
// and prompt row with the talkback's box (the rectangles of layoutBody), the take review buttons
// seated in the proposal deck, and the live view's jam and stop columns (the
// rectangles of layoutMainArea). The controls the producer menu reaches
// (model box, Lab, Crate, Chats, SEED, Restyle, the verbs and colour verbs)
// take no room in the column and stay hidden. The prompt row, the browser
// and preset rails and the history panel sit where the passes put them.
#include "mainwindow/MainComponent.h"
#include "theme/Fonts.h"

void MainComponent::placeComposerControls (const mainwindow::BodyInputs& in)
{
    const auto& B = bodyLayout;
    auto& t = headerBar.toolbar;
    const bool on = in.agentOn;

    for (auto* c : std::initializer_list<juce::Component*> { &t.labButton, &t.crateButton, &t.chatsButton, &t.modelBox,
                                                             &t.seedButton, &t.restyleButton })
        c->setVisible (false);
    for (auto* b : t.verbButtons)
        b->setVisible (false);
    for (auto* b : t.colorButtons)
        b->setVisible (false);

    const std::pair<juce::Component*, juce::Rectangle<int>> rows[] {
        { &t.sendButton, B.sendButton },       { &t.attachButton, B.attachButton }, { &t.genreBox, B.genreBox },
        { &t.makeButton, B.makeButton },       { &t.humButton, B.humButton },       { &t.bringSongButton, B.bringSongButton },
        { &t.finishButton, B.finishButton },   { &t.producerMenuButton, B.producerMenuButton },
    };
    // A row the column has no room for is left out: hidden, not squeezed.
    for (const auto& [control, bounds] : rows)
    {
        const bool promptRow = control == &t.sendButton || control == &t.attachButton;
        control->setVisible (on && (promptRow ? B.promptRowShown : B.verbRowShown));
        control->setBounds (on ? bounds : juce::Rectangle<int>());
    }

    // The column's panels: the stage's flip panel, the reference player, the
    // mic, the attachments.
    factoryPort.setVisible (on && B.factoryPortShown);
    factoryPort.setBounds (on ? B.factoryPort : juce::Rectangle<int>());
    const std::pair<juce::Component*, juce::Rectangle<int>> panels[] {
        { &referencePlayer, B.referencePlayer }, { &voiceMicButton, B.voiceMicButton } };
    for (const auto& [panel, bounds] : panels)
    {
        panel->setVisible (on && (panel == &referencePlayer ? ! bounds.isEmpty() : B.promptRowShown));
        panel->setBounds (on ? bounds : juce::Rectangle<int>());
    }
    attachTray.setVisible (on && B.attachTrayShown);
    attachTray.setBounds (on ? B.attachTray : juce::Rectangle<int>());

    for (int i = 0; i < browserDesk.loopCards.size(); ++i) // the loop lab's cards
    {
        const bool shown = on && i < (int) B.loopCards.size();
        browserDesk.loopCards[i]->setVisible (shown);
        browserDesk.loopCards[i]->setBounds (shown ? B.loopCards[(size_t) i] : juce::Rectangle<int>());
    }
    for (int i = 0; i < t.labChips.size(); ++i)
    {
        const bool shown = on && in.labOn && i < (int) B.labChips.size();
        t.labChips[i]->setVisible (shown);
        t.labChips[i]->setBounds (shown ? B.labChips[(size_t) i] : juce::Rectangle<int>());
    }

    // The take review buttons sit in the deck's own slots while it shows,
    // those the review wants (no audition on a first take, only the listen
    // toggle while a take streams), and the surgical badge beside them while
    // a take with a verdict shows: the deck lays out the same slots around
    // its readouts.
    const auto wanted = takeDesk.takeButtonsWanted();
    const bool badgeWanted = in.deckShown && surgicalBadge.text.isNotEmpty();
    mivodaw::chat::DeckLayoutIn slots;
    slots.bounds = B.deck;
    slots.keepShown = wanted[0];
    slots.passShown = wanted[1];
    slots.auditionShown = wanted[2];
    slots.explainShown = wanted[3];
    slots.badgeShown = badgeWanted;
    slots.badgeWidth = juce::roundToInt (theme::textWidth (theme::uiFontBold (9.0f), surgicalBadge.text)) + 30;
    slots.noteOpen = proposalDeck.noteOpen;
    slots.earsShown = proposalDeck.earsShown;
    slots.itemsBarShown = proposalDeck.itemsBar.isVisible();
    const auto seats = mivodaw::chat::layoutDeck (slots);
    const std::tuple<juce::Button*, juce::Rectangle<int>, bool> takeButtons[] {
        { &t.keepButton, seats.keep, wanted[0] }, { &t.passButton, seats.pass, wanted[1] },
        { &t.auditionButton, seats.audition, wanted[2] }, { &t.explainButton, seats.explain, wanted[3] },
    };
    for (const auto& [button, bounds, shown] : takeButtons)
    {
        button->setVisible (in.deckShown && shown && ! bounds.isEmpty());
        button->setBounds (in.deckShown ? bounds : juce::Rectangle<int>());
        if (button->isVisible())
            button->toFront (false);
    }
    const auto badge = badgeWanted ? seats.badge : juce::Rectangle<int>();
    surgicalBadge.setVisible (! badge.isEmpty());
    surgicalBadge.setBounds (badge);
    if (surgicalBadge.isVisible())
        surgicalBadge.toFront (false);
    // The deck's painted row ends where the buttons now sit: its own layout
    // ran when its bounds moved, before they were shown or hidden here.
    proposalDeck.resized();
    raiseWindowOverlays();
}

void MainComponent::placeLiveControls (const mainwindow::MainAreaLayout& L)
{
    auto& t = headerBar.toolbar;
    const bool live = L.liveControlsShown;
    const std::tuple<juce::Component*, juce::Rectangle<int>, bool> controls[] {
        { &t.jamGenreBox, L.jamGenreBox, live },
        { &t.jamVibeBox, L.jamVibeBox, live },
        { &t.jamButton, L.jamButton, live },
        { &t.micButton, L.micButton, live },
        { &t.toSongButton, L.toSongButton, live && L.toSongShown },
        { &t.bandLevelSlider, L.bandLevelSlider, live },
        { &t.stopAllButton, L.stopAllButton, live },
        { &t.padBankPrevButton, L.padBankPrevButton, live && L.padPagingShown },
        { &t.padBankNextButton, L.padBankNextButton, live && L.padPagingShown },
    };
    for (const auto& [control, bounds, shown] : controls)
    {
        control->setVisible (shown);
        control->setBounds (shown ? bounds : juce::Rectangle<int>());
    }

    const std::tuple<juce::Component*, juce::Rectangle<int>, bool> panels[] {
        { &padGrid, L.padGrid, live },
        { &jamStrip, L.jamStrip, live && L.jamStripShown },
        { &liveDeck, L.liveDeck, live && L.liveDeckShown },
        { &tunePanel, L.tunePanel, L.tunePanelShown },
    };
    for (const auto& [panel, bounds, shown] : panels)
    {
        panel->setVisible (shown);
        panel->setBounds (shown ? bounds : juce::Rectangle<int>());
    }
    ghostGlass.setBounds (getLocalBounds());
}

//==============================================================================
// The prompt row sits where the body layout put it (the agent column shown).
void MainComponent::placePromptRow()
{
    const bool on = headerBar.agentButton.getToggleState() && ! bodyLayout.promptBox.isEmpty();
    promptBox.setVisible (on);
    promptBox.setBounds (on ? bodyLayout.promptBox : juce::Rectangle<int>());
    if (! on)
        paletteDrop.setVisible (false);
    producerDesk.updatePromptHint();
}

void MainComponent::placeRailsAndHistory (const mainwindow::MainAreaLayout& L)
{
    browserRail.setBounds (L.browserRail);
    browserRail.setVisible (! L.browserRail.isEmpty());
    presetBrowser.setBounds (L.presetBrowser);
    presetBrowser.setVisible (! L.presetBrowser.isEmpty());
    // Over the stage the body's pass seats the panel above the factory port.
    const bool overStage = ! L.historyShown && bodyLayout.historyShown;
    const bool shown = L.historyShown || overStage;
    historyPanel.setVisible (shown);
    historyPanel.setBounds (L.historyShown ? L.historyPanel : overStage ? bodyLayout.historyPanel : juce::Rectangle<int>());
}
