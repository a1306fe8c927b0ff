// The proposal deck bound over the services alone (no window) follows a song
// opening itself: busy from the first phase until the engine's edit of the
// new song is built, and a refused opening leaves it at rest.
#include "chat/DeckBindings.h"
#include "song/SongFile.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
struct DeckSweepFixture : BareStudioFixture
{
};

TEST_F (DeckSweepFixture, TheDeckSweepsBusyWhileASongOpens)
{
    studio.engine.createEngine (studio.paths, true);
    ProposalDeck deck { studio };
    chat::bindProposalDeck (deck, studio, actions, studio.hookRegistry);
    const auto good = root.getChildFile ("songs/good.json"), broken = root.getChildFile ("songs/broken.json");
    ASSERT_TRUE (saveSong (smallSong (2), good));
    broken.replaceWithText ("{ not a song");

    auto& session = studio.songSession;
    ASSERT_TRUE (session.loadSong (good));
    EXPECT_TRUE (deck.busy) << "the first phase has run, the edit is still to build";
    session.afterSongOpened();
    EXPECT_FALSE (deck.busy);
    EXPECT_NE (studio.engine.getEdit(), nullptr);

    EXPECT_FALSE (session.loadSong (broken));
    EXPECT_FALSE (deck.busy) << "nothing opened, nothing swept";
}
} // namespace mivodaw::test
