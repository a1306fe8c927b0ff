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
    auto& deck = proposalDeck;
    auto& t = headerBar.toolbar;
    deck.attach (surgicalBadge, t.auditionButton, t.explainButton, t.keepButton, t.passButton);
    // The producer's readings of the take (loudness, courts, floor, gate): the producer's desk's.
    producerDesk.bindDeckReadouts (proposalDeck, takeCards);
    // The song's conversations are the producer's desk's; the prompt history and the take's cards are the window's.
    chat::ConversationSeams seams;
    seams.menuAnchor = &headerBar.toolbar.chatsButton;
    seams.asksReplayed = [this] (const juce::StringArray& asks)
    {
        promptHistory.refill (asks);
        showPromptHistoryBadge();
    };
    seams.refreshFlow = [this] { refreshChatFlow(); };
    producerDesk.bindConversations (takeCards, std::move (seams));

    // The take's cards: the window makes the roll's and the rack's card
    // components, the take desk binds their gestures.
    studio.cardMaker().midiCard = [] { return std::make_unique<MidiCard>(); };
    studio.cardMaker().rackCard = [] { return std::make_unique<RackCard>(); };
    auto& a = takeCards.actions;
    takeDesk.bindTakeCards ({ a.openTrack, a.openFrozenTrack, a.holdNote, a.hearCard, a.flowHunks, a.frozenHunks,
                              [this] (int verdict) { takeCards.settle (verdict); }, [this] { return takeCards.liveRack(); } });
    // Each opened song replays its current conversation.
    auto& songHooks = session.hooks;
    songHooks.showSongName = [this, shown = songHooks.showSongName] (const juce::String& name)
    {
        if (shown)
            shown (name);
        loadConversation();
    };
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
