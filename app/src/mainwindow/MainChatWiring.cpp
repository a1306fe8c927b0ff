// The proposal deck over the take stand: its mode, what it shows of the
// take, the items bar and the PASS note box. The take's cards in the
// transcript. (The transcript, the song's conversations and the take's
// readings on the deck are the producer's desk's, chat/ProducerDesk.)
#include "chat/DeckBindings.h"
#include "chat/DeckModel.h"
#include "chat/FrozenRun.h"
#include "editing/RollOpening.h"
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
    // A note box closed without a verdict disarms PASS: the next press opens it again.
    deck.onNoteClosed = [this]
    {
        takeStand.passArmed = false;
        if (takeReview != nullptr)
            takeReview->deck.passText = "PASS";
        headerBar.toolbar.passButton.setButtonText ("PASS");
    };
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
    if (takeReview != nullptr)
    {
        takeReview->hooks.armPass = [this] { proposalDeck.openNote(); };
        takeReview->hooks.reasonText = [this] { return proposalDeck.noteBox.getText(); };
    }
    wireTakeCards();
}

void MainComponent::wireTakeCards()
{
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

void MainComponent::openCardTrack (int index, const juce::String& name, bool live)
{
    // The stage veil comes down first. A track of the edited song opens as
    // an edit (guard, undo step); a layer only the take on show has opens
    // read-only.
    flushPendingLayout();
    const bool takeShown = takeStand.hasPendingTake || takeStand.takeStreaming;
    const auto target = editing::cardRollTarget (session.song, takeShown ? &takeStand.takeSong : nullptr, index, name, live);
    if (target.songTrack >= 0)
        return openPianoRoll (target.songTrack, false);
    if (target.takeLayer >= 0)
        return openTakeLayerRoll (target.takeLayer);
    setStatus ("'" + name + "' is no longer on the stage - that take was retired");
}

void MainComponent::refreshProposalDeck()
{
    if (chat::followTakeStand (proposalDeck, takeStand, agentBusy))
        resized();
    refreshChatFlow();
    refreshRailCards(); // the rails' live cards follow the song on show
}
