// The stage's two rails bound to the rail card desk over a bare studio (no
// window): the stage coming up shows the pointed selection's rack card and,
// with the chain selected, the chain's cards; the picked tracks' card and
// the chain dropped reach the rails through the desk's sinks; a receipt's
// card stays live until the verdict freezes it, and the live cards follow
// the song on show; the record band's judgement lands on the second rail.
#include "../studio/BareStudioFixture.h"
#include "chat/ProposalDeck.h"
#include "chat/StageRails.h"
#include "song/SongFile.h"

namespace mivodaw::test
{
namespace
{
struct StageRailsFixture : BareStudioFixture
{
    ActionRail first { 0 }, second { 1 };
    bool chainSelected = false;
    studio::RailCards railCards { studio };
    chat::StageRails rails { studio, railCards, first, second, chainSelected };

    StageRailsFixture()
    {
        rails.bind();
        const auto f = root.getChildFile ("songs/stage.json");
        EXPECT_TRUE (saveSong (smallSong (3), f));
        EXPECT_TRUE (studio.songSession.loadSong (f));
    }
    static juce::StringArray subjects (const ActionRail& rail)
    {
        juce::StringArray s;
        for (auto* c : rail.cards)
            s.add (c->verb + ":" + c->subject + (c->isSelectionCard ? " (selection)" : ""));
        return s;
    }
};
} // namespace

TEST_F (StageRailsFixture, TheStageShowsThePointedSelectionAndTheChain)
{
    struct Case { int selected; std::set<int> tracks; bool chain; const char* firstRail; const char* secondRail; };
    const Case cases[] = {
        { -1, { 1 }, false, "", "" },                                            // nothing pointed: no card
        { 1, { 1, 2 }, false, "selected:T1 (selection)|selected:T2 (selection)", "" },
        { 0, { 0 }, true, "selected:T0 (selection)", "selected:master (selection)" },
    };
    for (const auto& c : cases)
    {
        auto& sel = studio.selection();
        sel.selectedTrack = c.selected;
        sel.laneSelection = c.tracks;
        chainSelected = c.chain;
        rails.showStage();
        EXPECT_EQ (subjects (first).joinIntoString ("|"), c.firstRail) << c.selected;
        EXPECT_EQ (subjects (second).joinIntoString ("|"), c.secondRail) << c.selected;
    }

    // The device port's pick: the tracks' card, the chain dropped.
    ASSERT_TRUE (railCards.sinks.showRackCard && railCards.sinks.dropChainCards);
    railCards.sinks.showRackCard ({ 2 });
    railCards.sinks.dropChainCards();
    EXPECT_EQ (subjects (first).joinIntoString ("|"), "selected:T2 (selection)");
    EXPECT_EQ (second.cardCount(), 0);
    EXPECT_FALSE (chainSelected);
}

TEST_F (StageRailsFixture, AReceiptsCardStaysLiveUntilTheVerdictFreezesIt)
{
    ASSERT_TRUE (railCards.sinks.addCard);
    ReceiptCard receipt;
    receipt.kind = ReceiptCardKind::master;
    receipt.title = "set_master";
    receipt.name = "master";
    receipt.subtitle = "-1 dB";
    railCards.sinks.addCard (1, receipt, studio.songSession.song, false);
    ASSERT_EQ (second.cardCount(), 1);
    EXPECT_EQ (subjects (second)[0], "set_master:master");
    EXPECT_EQ (second.cards[0]->state, (int) rails::live);
    rails.refreshLive(); // the song on show: still live
    EXPECT_EQ (second.cards[0]->state, (int) rails::live);

    struct Case { int verdict, state; };
    for (const auto& c : { Case { 1, rails::kept }, Case { 2, rails::passed }, Case { 0, rails::settled } })
    {
        second.cards[0]->state = rails::live;
        rails.settleLive (c.verdict);
        EXPECT_EQ (second.cards[0]->state, c.state) << c.verdict;
    }

    // The verdict's link, as the take desk calls it after the chat's own cards: the rails' live cards frozen.
    auto& links = actions.panelLinks;
    second.cards[0]->state = rails::live;
    links.call (links.settleRailCards, 1); // not filled yet: nothing
    EXPECT_EQ (second.cards[0]->state, (int) rails::live);
    rails.settleOnVerdict (actions);
    for (const auto& c : { Case { 1, rails::kept }, Case { 2, rails::passed }, Case { 0, rails::settled } })
    {
        second.cards[0]->state = rails::live;
        links.call (links.settleRailCards, c.verdict);
        EXPECT_EQ (second.cards[0]->state, c.state) << c.verdict;
    }
}

TEST_F (StageRailsFixture, TheRecordBandsJudgementIsACardOnTheSecondRail)
{
    ProposalDeck deck { studio };
    struct Case { int bandIn, judged, inside; };
    for (const auto& c : { Case { -1, 0, 0 }, Case { 3, 5, 3 } }) // -1: the deck has no count yet
    {
        ActionRail one { 0 }, two { 1 };
        chat::StageRails stage { studio, railCards, one, two, chainSelected };
        deck.bandIn = c.bandIn;
        deck.bandJudged = c.judged;
        stage.showRecordBand (deck, { "loudness|-9.1|-14..-8|in", "width|0.2|0.3..0.8|out" });
        ASSERT_EQ (two.cardCount(), 1) << c.bandIn;
        const auto& card = *two.cards[0];
        EXPECT_EQ (card.kind, (int) rails::band);
        EXPECT_EQ (card.subject, "RECORD BAND");
        EXPECT_EQ (card.bandInside, c.inside);
        EXPECT_EQ (card.bandJudged, c.judged);
        EXPECT_EQ (card.bandFactors.size(), 2);
        EXPECT_EQ (one.cardCount(), 0);
    }
}
} // namespace mivodaw::test
