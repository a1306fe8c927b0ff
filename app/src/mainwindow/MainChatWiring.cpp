// The producer's desk (chat/ProducerDesk) binds itself: the connectors, the
// talkback row, the console with its controls and the context tray, the
// account, the proposal deck's readings and the song's conversations. The
// window only fills the seams that are its own: the header's buttons and
// talkback row, its overlay fade and close, its frosted picture, the header's
// status line while a job runs there, where the roll and the lanes stand, the
// tray's place in the layout, the prompt history; and it makes the take's
// card components (the roll's and the rack's), whose gestures the take desk binds.
#include "chat/DeckBindings.h"
#include "mainwindow/MainComponent.h"
#include "rack/RackCard.h"
#include "roll/MidiCard.h"

using namespace mivodaw;

void MainComponent::wireConnectors()
{
    chat::ConnectorSeams seams;
    seams.connectButton = &headerBar.connectButton;
    seams.exportButton = &headerBar.exportButton; // the export menu (MainMenuWiring.cpp)
    seams.window = this;
    seams.fadeIn = [this] (juce::Component& overlay) { fadeInOverlay (overlay); };
    // While a job runs the header paints the job where the status line was.
    seams.jobShownInHeader = [this]
    {
        if (headerBar.statusLabel.getText().isNotEmpty())
        {
            headerBar.statusLabel.setText ({}, juce::dontSendNotification);
            repaint (layout.statusInStrip ? layout.headerInfoRect : headerBar.statusLabel.getBounds().expanded (6));
        }
    };
    producerDesk.bindConnectors (std::move (seams));
}

void MainComponent::wireGenreAndVerbs()
{
    auto& t = headerBar.toolbar;
    chat::TalkbackSeams seams;
    seams.window = this; // the row's controls are the window's children
    // The inline ask's places: the roll's corner and the lanes' beats in the window.
    seams.askPlaces = [this] (studio::InlineAskInput& in)
    {
        in.rollVisible = pianoRoll.isVisible();
        in.rollSelected = pianoRoll.selection.size();
        in.rollTopLeft = getLocalPoint (&pianoRoll, juce::Point<int>());
        in.laneCount = lanes.size();
        in.laneAt = [this] (int lane, std::optional<double> beat)
        {
            auto* l = lanes[lane];
            const int x = beat ? (int) l->beatToX (*beat) : l->getWidth() / 2;
            return getLocalPoint (l, juce::Point<int> (x, 0));
        };
        in.windowWidth = getWidth();
        in.windowHeight = getHeight();
    };
    producerDesk.bindGenreAndVerbs ({ &t.genreBox, &t.makeButton, &t.humButton, &t.restyleButton, &t.verbButtons, &t.colorButtons,
                                      &t.sendButton, &t.attachButton, &t.askBox, &t.askOpen },
                                    std::move (seams));
}

void MainComponent::wireConsole()
{
    auto& t = headerBar.toolbar;
    addChildComponent (contextTray);
    chat::ConsoleSeams seams;
    seams.window = this;
    seams.frost = &consoleFrost; // the picture the key help shares
    seams.dismiss = [this] (std::unique_ptr<juce::Component> overlay) { return dismissOverlay (std::move (overlay)); };
    seams.routeGlow = [this] { showRouteGlow(); };
    seams.trayArea = [this] { return bodyLayout.contextTray; };
    producerDesk.bindConsole ({ &t.modelBox, &t.modelChoices, &t.seedButton, &t.labButton, &headerBar.gearButton, &t.labChips, &contextTray,
                                &t.producerMenuButton },
                              std::move (seams));
    producerDesk.bindAccount ({ &headerBar.acctButton, this, [this] (juce::AlertWindow& dialog) { dialogs.keep (dialog); } });
}

// The routing lamp's own check, read back on the window's status line and its second lane.
juce::String MainComponent::routeLampSelfTest()
{
    return producerDesk.routeLampSelfTest ({ [this] { return headerBar.statusLabel.getText(); },
                                             [this] { return lanes.size() > 1 && lanes[1]->askTarget; } });
}

void MainComponent::wireDeck()
{
    auto& t = headerBar.toolbar;
    proposalDeck.attach (surgicalBadge, t.auditionButton, t.explainButton, t.keepButton, t.passButton);
    producerDesk.bindDeckReadouts (proposalDeck, takeCards);
    producerDesk.bindConversations (takeCards, { &t.chatsButton, [this] (const juce::StringArray& asks) { promptHistoryDesk.refill (asks); } });

    studio.cardMaker().midiCard = [] { return std::make_unique<MidiCard>(); };
    studio.cardMaker().rackCard = [] { return std::make_unique<RackCard>(); };
    auto& a = takeCards.actions;
    takeDesk.bindTakeCards ({ a.openTrack, a.openFrozenTrack, a.holdNote, a.hearCard, a.flowHunks, a.frozenHunks,
                              [this] (int verdict) { takeCards.settle (verdict); }, [this] { return takeCards.liveRack(); } });
}

// The deck and the take's cards follow the stand; the rails' live cards the song on show.
void MainComponent::refreshProposalDeck()
{
    chat::followTakeStand (proposalDeck, takeCards, studio, [this] { resized(); });
    refreshRailCards();
}
