// The proposal deck bound over the services alone (no window): its PASS
// note passes the take with its reason and leaves the song as it was, the
// MATCH jewel switches level matching and says so in the transcript, and a
// change of the deck's height asks the window for a layout.
#include "../takes/TakeTestSupport.h"
#include "chat/DeckBindings.h"

using namespace mivodaw;

TEST_F (TakeFixture, TheDeckBindsItselfOverTheServices)
{
    const auto song = test::smallSong();
    openSong (song);
    const auto before = songToText (studio.songSession.song);
    auto take = song;
    take.tracks[1].notes[0].pitch = 64;
    loadTake (take);

    ProposalDeck deck { studio };
    studio::WindowActions actions { studio };
    int relayouts = 0;
    const auto layoutHeard = studio.viewState.layout.listen ([&relayouts] (bool) { ++relayouts; });
    chat::bindProposalDeck (deck, studio, actions, studio.hookRegistry);
    juce::StringArray rows;
    for (const auto& b : studio.hookRegistry.bindings())
        rows.add (b.hook);
    EXPECT_EQ (rows.joinIntoString (" "), "deck.onShowTakeSpan deck.onPassWithReason deck.onRelayout deck.onWalkToHunk deck.onLevelMatch");

    const bool matched = studio.takes.levelMatch;
    deck.onLevelMatch();
    EXPECT_NE (studio.takes.levelMatch, matched);
    EXPECT_TRUE (logged (studio::levelMatchSwitchLine (! matched, true)));

    deck.onRelayout();
    EXPECT_EQ (relayouts, 1);

    deck.onPassWithReason ("too busy");
    EXPECT_FALSE (studio.takes.hasPendingTake);
    EXPECT_TRUE (requestText().contains ("too busy")) << requestText();
    EXPECT_EQ (songToText (studio.songSession.song), before);
}
