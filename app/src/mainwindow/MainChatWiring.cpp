// The proposal deck over the take stand: its mode, what it shows of the
// take, the items bar and the PASS note box. The take's cards in the
// transcript. (The transcript, the song's conversations and the take's
// readings on the deck are the producer's desk's, chat/ProducerDesk.)
#include "chat/DeckModel.h"
#include "chat/FrozenRun.h"
#include "editing/RollOpening.h"
#include "mainwindow/MainComponent.h"
#include "rack/RackCard.h"
#include "roll/MidiCard.h"
#include "takes/TakeReview.h"
#include <limits>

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
    a.openTrack = [this] (int index, const juce::String& name) { openCardTrack (index, name, true); };
    a.openFrozenTrack = [this] (int index, const juce::String& name) { openCardTrack (index, name, false); };
    // The take review's hunk actions show a track's first hunk while the
    // pointer is over its card (a live card, or a frozen one):
    a.flowHunks = [this] (const juce::String& name, bool on)
    {
        if (auto* review = studio.takeStand().actions)
            review->chatFlowHunksAction (name, on);
    };
    a.frozenHunks = [this] (const juce::String& name, bool on)
    {
        if (auto* review = studio.takeStand().actions)
            review->frozenRunHunksAction (name, on);
    };
    // A live card's hear button plays its track's first hunk; a right-click
    // on one of its take notes holds that note back (or gives it back).
    a.hearCard = [this] (const juce::String& name)
    {
        if (auto* review = studio.takeStand().actions)
            review->hearCardAction (name);
    };
    a.holdNote = [this] (const juce::String& name, size_t note)
    {
        if (auto* review = studio.takeStand().actions; review != nullptr && note < (size_t) std::numeric_limits<int>::max())
            review->toggleHunkHoldAction (name, (int) note);
    };
    if (takeReview != nullptr)
    {
        // The verdict freezes the cards after its record (with the rack card) is written.
        auto& hooks = takeReview->hooks;
        hooks.stampCards = [this, stamp = hooks.stampCards] (int verdict)
        {
            if (stamp)
                stamp (verdict);
            takeCards.settle (verdict);
        };
        hooks.verdictRack = [this] { return takeCards.liveRack(); };
    }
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
    auto& deck = proposalDeck;
    const auto& s = takeStand;
    const int wanted = chat::wantedDeckMode (s.auditioningTake, s.listeningTake, s.takeStreaming, s.hasPendingTake);
    if (wanted != 0)
        refreshTakeGhosts(); // the take's chips, totals, sections and span

    deck.matchJewelShown = s.matchChip.active;
    deck.matchWaiting = s.matchChip.waiting;
    deck.levelMatched = s.levelMatch;
    deck.matchGainDb = s.matchChip.gainDb;
    deck.runClockShown = deck.runClockShown && agentBusy;

    auto& bar = deck.itemsBar;
    bar.items = s.cherryItems;
    bar.heldBack = s.cherrySet;
    bar.setVisible (wanted != 0 && s.hasPendingTake && s.cherryItems.size() >= 2);
    bar.repaint();

    if (deck.refreshMode (wanted))
        resized();
    refreshChatFlow();
    refreshRailCards(); // the rails' live cards follow the song on show
}
