// The proposal deck over the take stand: its mode, what it shows of the
// take, the items bar and the PASS note box. The take's cards in the
// transcript. (The transcript, the song's conversations and the take's
// readings on the deck are the producer's desk's, chat/ProducerDesk.)
#include "chat/DeckBindings.h"
#include "chat/DeckModel.h"
#include "chat/FrozenRun.h"
#include "mainwindow/MainComponent.h"
#include "rack/RackCard.h"
#include "roll/MidiCard.h"
#include "takes/TakeReview.h"

using namespace mivodaw;

//==============================================================================
void MainComponent::wireDeck()
{
    auto& t = headerBar.toolbar;
    proposalDeck.attach (surgicalBadge, t.auditionButton, t.explainButton, t.keepButton, t.passButton);
    // The producer's readings of the take (loudness, courts, floor, gate): the producer's desk's.
    producerDesk.bindDeckReadouts (proposalDeck, takeCards);
    // The song's conversations are the producer's desk's (each opened song replays its
    // current one); the menu's anchor, the prompt history and the take's cards are the window's.
    producerDesk.bindConversations (takeCards, { &t.chatsButton, [this] (const juce::StringArray& asks) { promptHistoryDesk.refill (asks); },
                                                 [this] { refreshChatFlow(); } });

    // The take's cards: the window makes the roll's and the rack's card
    // components, the take desk binds their gestures.
    studio.cardMaker().midiCard = [] { return std::make_unique<MidiCard>(); };
    studio.cardMaker().rackCard = [] { return std::make_unique<RackCard>(); };
    auto& a = takeCards.actions;
    takeDesk.bindTakeCards ({ a.openTrack, a.openFrozenTrack, a.holdNote, a.hearCard, a.flowHunks, a.frozenHunks,
                              [this] (int verdict) { takeCards.settle (verdict); }, [this] { return takeCards.liveRack(); } });
}

void MainComponent::refreshChatFlow()
{
    takeCards.refresh();
    markHeldBackNotes();
}

void MainComponent::refreshProposalDeck()
{
    if (chat::followTakeStand (proposalDeck, takeStand, agentBusy))
        resized();
    refreshChatFlow();
    refreshRailCards(); // the rails' live cards follow the song on show
}
