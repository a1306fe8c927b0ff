// The chat panel as the program's transcript: the activity sink's lines and
// the agent link's chat entries reach it on the message thread. The proposal
// deck over the take stand: its mode, what it shows of the take, the items
// bar and the PASS note box.
#include "base/ActivitySink.h"
#include "chat/DeckModel.h"
#include "mainwindow/MainComponent.h"
#include "studio/ChatSink.h"
#include "takes/TakeReview.h"
#include "theme/UiClock.h"

using namespace mivodaw;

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

    auto& bar = deck.itemsBar;
    bar.items = s.cherryItems;
    bar.heldBack = s.cherrySet;
    bar.setVisible (wanted != 0 && s.hasPendingTake && s.cherryItems.size() >= 2);
    bar.repaint();

    if (deck.refreshMode (wanted))
        resized();
}
