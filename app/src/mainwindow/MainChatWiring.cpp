// The chat panel as the program's transcript: the activity sink's lines and
// the agent link's chat entries reach it on the message thread. The proposal
// deck over the take stand: its mode, what it shows of the take, the items
// bar and the PASS note box.
#include "agentlink/ReviewReadouts.h"
#include "base/ActivitySink.h"
#include "chat/Conversations.h"
#include "chat/DeckModel.h"
#include "chat/FrozenRun.h"
#include "mainwindow/MainComponent.h"
#include "studio/ChatSink.h"
#include "takes/TakeReview.h"
#include "theme/UiClock.h"

using namespace mivodaw;

namespace
{
// The producer's readings of the take as the deck shows them: the loudness
// (its first reading's time, going stale when a newer version streams in),
// the contract court's four checks, the floor, the pro court and the gate.
void showReadouts (chat::DeckData& d, const ReviewReadouts& r, juce::uint32 now)
{
    const auto& ears = r.ears;
    if (ears.hasReading && ! d.earsShown)
        d.earsAt = ears.firstReadingMs;
    if (ears.stale && ! d.earsStale)
        d.earsStaleAt = now;
    d.earsShown = ears.hasReading;
    d.earsStale = ears.hasReading && ears.stale;
    d.peakDb = ears.peakDb;
    d.lufs = ears.lufs;
    d.clipped = ears.clipped;

    const auto& c = r.contract;
    d.courtsShown = c.hasReading;
    d.keyOk = c.keyOk;
    d.pocketOk = c.pocketOk;
    d.flowOk = c.flowOk;
    d.contractsOk = c.contractsOk;
    d.inKeyPct = c.inKeyShare;
    d.holes = c.holes;
    d.crashed = c.crashed;
    d.qualityShown = r.quality.hasReading;
    d.worldClass = r.quality.worldClass;
    d.hardTraps = r.quality.hard;
    d.gateVerdict = r.gate;
    d.vocalVerdict = r.vocalVerdict;
    d.lowConfidence = r.lowConfidence;
    d.proBad = r.proBad;
    d.proAxes = r.proAxes;
}
} // namespace

void MainComponent::wireChat()
{
    studio::setChatSink (&chatPanel);
    activitySink().setTargets ([this] (int kind, const juce::String& text, const juce::StringArray& items)
                               { chatPanel.addLine (kind, text, items); },
                               [this] (const juce::String& line) { chatPanel.logLine (line); });
}

void MainComponent::unwireChat()
{
    activitySink().setTargets ({}, {});
    if (studio::chatSink() == &chatPanel)
        studio::setChatSink (nullptr);
}

//==============================================================================
void MainComponent::wireDeck()
{
    auto& deck = proposalDeck;
    auto& t = toolbar;
    deck.attach (surgicalBadge, t.auditionButton, t.explainButton, t.keepButton, t.passButton);
    deck.itemsBar.onToggle = [this] (int item)
    {
        if (takeStand.actions != nullptr)
            takeStand.actions->toggleTakeItemAction (item);
    };
    // The window's feed runs the fade-out; its end hides the deck.
    deck.onClosed = [this] { proposalDeck.fadeOutDone(); };
    // A note box closed without a verdict disarms PASS: the next press opens it again.
    deck.onNoteClosed = [this]
    {
        takeStand.passArmed = false;
        if (takeReview != nullptr)
            takeReview->deck.passText = "PASS";
        toolbar.passButton.setButtonText ("PASS");
    };
    // The producer's readings of the take (loudness, courts, floor, gate).
    studio.agentHooks.onReviewReadouts = [this]
    {
        if (proposalDeck.mode == 0)
            return; // no take shown: the next one starts clean
        showReadouts (proposalDeck, agentLink.events.readouts, theme::nowMs());
        proposalDeck.earsLufs = proposalDeck.earsShown ? proposalDeck.lufs : 999.0;
        proposalDeck.resized(); // the note box's loudness room
        proposalDeck.repaint();
    };
    actions.conversationsMenu = [this] { showConversationsMenu(); };
    if (takeReview != nullptr)
    {
        takeReview->hooks.armPass = [this] { proposalDeck.openNote(); };
        takeReview->hooks.reasonText = [this] { return proposalDeck.noteBox.getText(); };
    }
}

void MainComponent::refreshProposalDeck()
{
    auto& deck = proposalDeck;
    const auto& s = takeStand;
    const int wanted = chat::wantedDeckMode (s.auditioningTake, s.listeningTake, s.takeStreaming, s.hasPendingTake);
    if (wanted != 0)
        refreshTakeGhosts(); // the take's chips, totals, sections and span

    deck.matchJewelShown = s.matchChip.active;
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
}

//==============================================================================
void MainComponent::showConversationsMenu()
{
    const auto folder = paths.below ("songs/.chat");
    const auto list = chat::conversationItems (folder, session.songName);
    juce::PopupMenu menu;
    for (const auto& item : chat::conversationsMenu (session.songName, list, agentLink.requests.conversationId, takeStand.hasPendingTake))
    {
        if (item.kind == chat::ConversationMenuItem::header)
            menu.addSectionHeader (item.text);
        else if (item.kind == chat::ConversationMenuItem::separator)
            menu.addSeparator();
        else
            menu.addItem (item.result, item.text, item.enabled, item.ticked);
    }
    juce::Component::SafePointer<MainComponent> window (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&toolbar.chatsButton), [window, list] (int result)
    {
        if (window == nullptr)
            return;
        if (const auto id = chat::conversationForResult (result, list, juce::Time::currentTimeMillis()))
            window->switchConversation (*id);
    });
}

void MainComponent::switchConversation (const juce::String& id)
{
    auto& current = agentLink.requests.conversationId; // every request carries it
    if (id == current)
        return;
    if (takeStand.hasPendingTake)
    {
        logLine ("[ui] resolve the pending take first (KEEP/PASS)");
        return;
    }
    current = id;
    chat::writeConversationId (paths.below ("songs/.chat"), session.songName, id); // a failed write keeps the switch in memory
    loadConversation();
    setStatus (id == "main" ? "back to the main conversation" : "fresh conversation - this project's other chats stay saved");
}

// The transcript again from the current conversation's log: a header and
// the newest 60 messages. The plan also places the frozen runs; their cards
// are made once the MIDI and rack card components exist.
void MainComponent::loadConversation()
{
    const auto folder = paths.below ("songs/.chat");
    const auto& song = session.songName;
    auto& id = agentLink.requests.conversationId;
    id = chat::readConversationId (folder, song);
    auto log = chat::readConversationLog (chat::conversationLog (folder, song, id));
    chat::mergeStreamedRepeats (log.messages);
    if (log.messages.empty())
    {
        chatPanel.clearTranscript();
        if (id != "main")
            chatPanel.addLine (4, "new conversation - fresh context; the project's other chats are stored and untouched");
        return;
    }
    const auto records = chat::readFrozenRecords (chat::chatCardsFile (paths.root, song, id));
    juce::String header;
    const auto steps = chat::planReplay (log.messages, records.records, header);
    chatPanel.clearTranscript();
    chatPanel.planGuard = true;
    chatPanel.addLine (4, header);
    for (const auto& step : steps)
        if (step.line)
            chatPanel.addLine (step.line->kind, step.line->text);
    chatPanel.planGuard = false;
    if (log.skipped + records.skipped > 0)
        logLine ("[ui] skipped " + juce::String (log.skipped + records.skipped) + " unreadable lines of this conversation");
}
