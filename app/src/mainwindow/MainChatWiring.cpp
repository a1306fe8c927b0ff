// The chat panel as the program's transcript: the activity sink's lines and
// the agent link's chat entries reach it on the message thread. The proposal
// deck over the take stand: its mode, what it shows of the take, the items
// bar and the PASS note box.
#include "agentlink/ReviewReadouts.h"
#include "base/ActivitySink.h"
#include "chat/DeckModel.h"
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
        chat::fillDeckTake (deck, session.song, s.takeSong, s.takeChanges, theme::nowMs(), deck.animate && ! deck.stillMode);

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
