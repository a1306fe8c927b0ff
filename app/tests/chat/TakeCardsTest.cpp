// The take in the chat, end to end in the whole window with the stand-in
// producer as a real process over a scratch root and the null device: "vary
// Bass" streams a live Bass card under a deck in mode 1; the proposal puts
// the deck in mode 2 with its one item; Audition gives mode 3; KEEP freezes
// the cards with the tick and files one record in the conversation's cards
// file; a new chat and back to main replays the ask with the frozen card
// after it. Deadlines, not durations.
#include "../mainwindow/MainWindowTestSupport.h"
#include "chat/Conversations.h"
#include "chat/FrozenRun.h"
#include "roll/MidiCard.h"

using namespace mivodaw;

namespace
{
constexpr int deadlineMs = 30000;

struct TakeCards : test::WindowFixture
{
    test::ScopedEnv realSidecar { "MIVODAW_NO_SIDECAR", nullptr };
    test::ScopedEnv steps { "MIVODAW_STANDIN_STEP_S", "1.0" };
    test::ScopedEnv noRenderer { "MIVODAW_KESTRUN", root.getChildFile ("no_renderer").getFullPathName().toRawUTF8() };

    TakeCards()
    {
        test::sourceRoot().getChildFile ("agent/sidecar.py").copyFileTo (root.getChildFile ("agent/sidecar.py"));
    }

    static int entryOf (const MainComponent& w, const std::function<bool (const ChatPanel::Entry&)>& wanted)
    {
        const auto& entries = w.chatPanel.model.entries;
        for (size_t i = 0; i < entries.size(); ++i)
            if (wanted (entries[i]))
                return (int) i;
        return -1;
    }

    static MidiCard* liveCard (MainComponent& w, const char* name) { return dynamic_cast<MidiCard*> (w.takeCards.liveCard (name)); }

    static juce::String transcript (const MainComponent& w) { return w.chatPanel.model.conversationText().getLastCharacters (3000); }
};
} // namespace

TEST_F (TakeCards, VaryBassFromStreamToFrozenReplay)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    const auto song = w->session.songName;

    w->agentLink.sendPrompt ("vary Bass", false);
    // While it streams: the deck in mode 1 and a live Bass card with its counts.
    ASSERT_TRUE (pumpUntil ([&] { return w->takeStand.takeStreaming && liveCard (*w, "Bass") != nullptr; }, deadlineMs)) << transcript (*w);
    EXPECT_EQ (w->proposalDeck.mode, 1);
    const auto* streamed = liveCard (*w, "Bass");
    EXPECT_GT (streamed->state.addedCount, 0);
    EXPECT_GT (streamed->state.removedCount, 0);
    EXPECT_EQ (streamed->state.mode, 1);

    ASSERT_TRUE (pumpUntil ([&] { return w->takeStand.hasPendingTake && ! w->agentLink.requests.runActive; }, deadlineMs)) << transcript (*w);
    EXPECT_EQ (w->proposalDeck.mode, 2);
    EXPECT_EQ (w->takeStand.cherryItems, juce::StringArray ("changed|Bass"));
    EXPECT_FALSE (w->proposalDeck.itemsBar.isVisible());
    auto* bass = liveCard (*w, "Bass");
    ASSERT_NE (bass, nullptr);
    EXPECT_EQ (bass->state.mode, 2);
    test::shoot (*w, "take_cards_on_stand.png");

    EXPECT_TRUE (w->studio.commandTable.run ("proposal.audition"));
    EXPECT_EQ (w->proposalDeck.mode, 3);
    EXPECT_EQ (bass->state.mode, 3);
    EXPECT_TRUE (w->studio.commandTable.run ("proposal.audition"));

    w->headerBar.toolbar.keepButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! w->takeStand.hasPendingTake; }, deadlineMs)) << transcript (*w);
    EXPECT_EQ (bass->state.frozen, 2);
    EXPECT_TRUE (w->takeCards.liveTracks().isEmpty());
    const auto cards = chat::chatCardsFile (root, song, "main");
    const auto records = chat::readFrozenRecords (cards);
    ASSERT_EQ (records.records.size(), 1u) << cards.loadFileAsString();
    EXPECT_EQ (records.records[0]["verdict"].toString(), "accept");
    test::shoot (*w, "take_cards_kept.png");

    // A new chat starts empty; back on main the ask comes back with its frozen card after it.
    w->switchConversation (chat::newConversationId (juce::Time::currentTimeMillis()));
    EXPECT_EQ (entryOf (*w, [] (const ChatPanel::Entry& e) { return e.card != nullptr; }), -1);
    w->switchConversation ("main");
    const int ask = entryOf (*w, [] (const ChatPanel::Entry& e) { return e.type == 0 && e.text == "vary Bass"; });
    ASSERT_GE (ask, 0) << transcript (*w);
    const int frozen = entryOf (*w, [] (const ChatPanel::Entry& e)
    {
        const auto* card = dynamic_cast<const MidiCard*> (e.card.get());
        return card != nullptr && card->state.trackName == "Bass";
    });
    ASSERT_GT (frozen, ask);
    EXPECT_EQ (dynamic_cast<const MidiCard*> (w->chatPanel.model.entries[(size_t) frozen].card.get())->state.frozen, 2);
    test::shoot (*w, "take_cards_replayed.png");

    // A frozen card's title opens its track; a track the song no longer has is reported.
    // The stage veil comes down first.
    auto* replayed = dynamic_cast<MidiCard*> (w->chatPanel.model.entries[(size_t) frozen].card.get());
    w->setAgentMode (true);
    ASSERT_TRUE (w->agentMode());
    replayed->onOpen (0, "Bass");
    EXPECT_FALSE (w->agentMode());
    EXPECT_TRUE (w->pianoRoll.isVisible());
    replayed->onOpen (0, "Gone");
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "'Gone' is no longer on the stage - that take was retired");
}
