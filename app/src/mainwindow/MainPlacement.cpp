// The toolbar controls placed by the layout pass: the agent column's verb row
// and prompt row with the talkback's box (the rectangles of layoutBody), the take review buttons
// seated in the proposal deck, and the live view's jam and stop columns (the
// rectangles of layoutMainArea). The controls the producer menu reaches
// (model box, Lab, Crate, Chats, SEED, Restyle, the verbs and colour verbs)
// take no room in the column and stay hidden. The prompt row, the browser
// and preset rails and the history panel sit where the passes put them.
#include "mainwindow/MainComponent.h"
#include "mainwindow/Seats.h"
#include "theme/Fonts.h"

using mainwindow::SeatRule;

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

    // A row the column has no room for is left out: hidden, not squeezed (it
    // keeps its rectangle while the column shows). Then the column's panels:
    // the stage's flip panel, the reference player, the mic, the attachments.
    const bool promptRow = on && B.promptRowShown, verbRow = on && B.verbRowShown;
    const mainwindow::Seat column[] {
        { &t.sendButton, B.sendButton, promptRow },           { &t.attachButton, B.attachButton, promptRow },
        { &t.genreBox, B.genreBox, verbRow },                 { &t.makeButton, B.makeButton, verbRow },
        { &t.humButton, B.humButton, verbRow },               { &t.bringSongButton, B.bringSongButton, verbRow },
        { &t.finishButton, B.finishButton, verbRow },         { &t.producerMenuButton, B.producerMenuButton, verbRow },
        { &factoryPort, B.factoryPort, on && B.factoryPortShown },
        { &referencePlayer, B.referencePlayer, on && ! B.referencePlayer.isEmpty() },
        { &voiceMicButton, B.voiceMicButton, promptRow },     { &attachTray, B.attachTray, on && B.attachTrayShown },
    };
    for (const auto& s : column) // the column off, every one lies empty
        mainwindow::applySeat ({ s.component, on ? s.bounds : juce::Rectangle<int>(), s.shown }, SeatRule::keepWhenHidden);

    for (int i = 0; i < browserDesk.loopCards.size(); ++i) // the loop lab's cards
        mainwindow::applySeat ({ browserDesk.loopCards[i], mainwindow::seatAt (B.loopCards, i), on && i < (int) B.loopCards.size() });
    for (int i = 0; i < t.labChips.size(); ++i)
        mainwindow::applySeat ({ t.labChips[i], mainwindow::seatAt (B.labChips, i), on && in.labOn && i < (int) B.labChips.size() });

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
    const mainwindow::Seat deckSeats[] {
        { &t.keepButton, seats.keep, wanted[0] },         { &t.passButton, seats.pass, wanted[1] },
        { &t.auditionButton, seats.audition, wanted[2] }, { &t.explainButton, seats.explain, wanted[3] },
        { &surgicalBadge, badgeWanted ? seats.badge : juce::Rectangle<int>(), badgeWanted },
    };
    for (const auto& s : deckSeats)
    {
        mainwindow::applySeat ({ s.component, in.deckShown ? s.bounds : juce::Rectangle<int>(), in.deckShown && s.shown && ! s.bounds.isEmpty() },
                               SeatRule::keepWhenHidden);
        if (s.component->isVisible())
            s.component->toFront (false);
    }
    // The deck's painted row ends where the buttons now sit: its own layout
    // ran when its bounds moved, before they were shown or hidden here.
    proposalDeck.resized();
    raiseWindowOverlays();
}

void MainComponent::placeLiveControls (const mainwindow::MainAreaLayout& L)
{
    auto& t = headerBar.toolbar;
    const bool live = L.liveControlsShown;
    mainwindow::applySeats ({
        { &t.jamGenreBox, L.jamGenreBox, live },
        { &t.jamVibeBox, L.jamVibeBox, live },
        { &t.jamButton, L.jamButton, live },
        { &t.micButton, L.micButton, live },
        { &t.toSongButton, L.toSongButton, live && L.toSongShown },
        { &t.bandLevelSlider, L.bandLevelSlider, live },
        { &t.stopAllButton, L.stopAllButton, live },
        { &t.padBankPrevButton, L.padBankPrevButton, live && L.padPagingShown },
        { &t.padBankNextButton, L.padBankNextButton, live && L.padPagingShown },
    });
    mainwindow::applyAreaSeats (panelRows, L); // the panels the pass seats (the live view's, the tune panel)
    ghostGlass.setBounds (getLocalBounds());
}

//==============================================================================
// The prompt row sits where the body layout put it (the agent column shown).
void MainComponent::placePromptRow()
{
    const bool on = headerBar.agentButton.getToggleState() && ! bodyLayout.promptBox.isEmpty();
    mainwindow::applySeat ({ &promptBox, bodyLayout.promptBox, on });
    if (! on)
        paletteDrop.setVisible (false);
    producerDesk.updatePromptHint();
}

void MainComponent::placeRailsAndHistory (const mainwindow::MainAreaLayout& L)
{
    mainwindow::applySeats ({ { &browserRail, L.browserRail, ! L.browserRail.isEmpty() },
                              { &presetBrowser, L.presetBrowser, ! L.presetBrowser.isEmpty() } },
                            SeatRule::placeFirst);
    // Over the stage the body's pass seats the panel above the factory port.
    const bool overStage = ! L.historyShown && bodyLayout.historyShown;
    mainwindow::applySeat ({ &historyPanel, L.historyShown ? L.historyPanel : bodyLayout.historyPanel, L.historyShown || overStage });
}
