// The action rails' cards over the services alone (no window): the agent's
// receipt of the open song becomes its track and song cards and ticks the
// plan, other receipts show nothing, a take on the stand is what the cards
// describe, and the selected tracks show as the first rail's selection cards.
#include "studio/RailCards.h"
#include "song/SongFile.h"
#include "BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct RailCardsFixture : BareStudioFixture
{
    studio::RailCards cards { studio };
    struct Added
    {
        int rail;
        ReceiptCardKind kind;
        juce::String name;
        const Song* song;
        bool selection;
    };
    std::vector<Added> added;
    juce::StringArray calls;

    RailCardsFixture()
    {
        const auto file = root.getChildFile ("songs/cards.json");
        auto song = smallSong (2);
        song.tracks[1].fx.push_back ({});
        EXPECT_TRUE (saveSong (song, file));
        EXPECT_TRUE (studio.songSession.loadSong (file));
        studio.songSession.afterSongOpened();
        cards.sinks.addCard = [this] (int rail, const ReceiptCard& card, const Song& on, bool selection)
        {
            added.push_back ({ rail, card.kind, card.name, &on, selection });
            calls.add ("card");
        };
        cards.sinks.tickPlanSteps = [this] (const juce::StringArray& tracks, const juce::String& tool)
        { calls.add ("tick " + tool + ":" + tracks.joinIntoString (",")); };
        cards.sinks.removeSelectionCards = [this] { calls.add ("remove"); };
        cards.sinks.layoutFirstRail = [this] { calls.add ("layout"); };
        cards.sinks.showChainCards = [this] { calls.add ("chain"); };
        cards.bind();
    }

    juce::var receipt (const juce::String& origin, const juce::String& song, const juce::String& tool, const juce::String& fields) const
    {
        return juce::JSON::parse ("{\"ts\": 1, \"song\": \"" + song + "\", \"tool\": \"" + tool + "\", \"fields\": [" + fields
                                  + "], \"track_wild\": [], \"summary\": \"s\", \"origin\": \"" + origin + "\"}");
    }
};
} // namespace

TEST_F (RailCardsFixture, TheAgentsReceiptsOfTheOpenSongBecomeCardsAndTickThePlan)
{
    const auto name = studio.songSession.songName;
    ASSERT_TRUE (name.isNotEmpty());
    struct Case
    {
        const char* what;
        juce::var receipt;
        std::vector<std::pair<int, ReceiptCardKind>> cards; // rail, kind
        juce::String tick;
    };
    const std::vector<Case> cases {
        { "the program's own line", receipt ("hand", name, "hand.block_move", "\"track:T0:notes\""), {}, {} },
        { "another song", receipt ("agent", "other", "set_track_param", "\"track:T0:gainDb\""), {}, {} },
        { "a mix move and a master change", receipt ("agent", name, "set_track_param", "\"track:T0:gainDb\", \"master\""),
          { { 1, ReceiptCardKind::master }, { 0, ReceiptCardKind::mix } }, "tick set_track_param:T0" },
        { "a preset", receipt ("agent", name, "use_preset", "\"track:T1:notes\""), { { 0, ReceiptCardKind::sound } }, "tick use_preset:T1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        added.clear();
        calls.clear();
        // The agent link hands its receipts to the studio's hooks.
        studio.agentHooks.cardsFromReceipt (c.receipt);
        std::vector<std::pair<int, ReceiptCardKind>> got;
        for (const auto& a : added)
        {
            got.emplace_back (a.rail, a.kind);
            EXPECT_EQ (a.song, &studio.songSession.song);
            EXPECT_FALSE (a.selection);
        }
        EXPECT_EQ (got, c.cards);
        if (c.tick.isEmpty())
            EXPECT_TRUE (calls.isEmpty());
        else
            EXPECT_EQ (calls[0], c.tick); // the plan ticks before the cards show
    }

    // A take waiting on the stand is what the cards describe.
    studio.takes.takeSong = smallSong (1);
    studio.takes.hasPendingTake = true;
    added.clear();
    studio.agentHooks.cardsFromReceipt (receipt ("agent", name, "use_preset", "\"track:T0:notes\""));
    ASSERT_EQ (added.size(), 1u);
    EXPECT_EQ (added[0].song, &studio.takes.takeSong);
    studio.takes.hasPendingTake = false;

    // Once the window's seams are cleared the receipts reach no rail.
    studio.agentHooks.clearSeams();
    added.clear();
    studio.agentHooks.cardsFromReceipt (receipt ("agent", name, "use_preset", "\"track:T0:notes\""));
    EXPECT_TRUE (added.empty());
}

TEST_F (RailCardsFixture, TheSelectedTracksShowAsTheFirstRailsSelectionCards)
{
    studio.currentSelection.laneSelection = { 1, 0, 9 }; // 9 names no track
    cards.showSelection();
    EXPECT_EQ (calls, juce::StringArray ({ "remove", "card", "card", "layout", "chain" }));
    ASSERT_EQ (added.size(), 2u);
    EXPECT_EQ (added[0].name, "T0");
    EXPECT_EQ (added[0].kind, ReceiptCardKind::sound); // no effects: its voice
    EXPECT_EQ (added[1].name, "T1");
    EXPECT_EQ (added[1].kind, ReceiptCardKind::fx); // an effect: its rack
    for (const auto& a : added)
    {
        EXPECT_EQ (a.rail, 0);
        EXPECT_TRUE (a.selection);
        EXPECT_EQ (a.song, &studio.songSession.song);
    }

    // Nothing selected: the old selection cards go and none come.
    studio.currentSelection.laneSelection.clear();
    calls.clear();
    added.clear();
    cards.showSelection();
    EXPECT_EQ (calls, juce::StringArray ({ "remove", "layout", "chain" }));
}
} // namespace mivodaw::test
