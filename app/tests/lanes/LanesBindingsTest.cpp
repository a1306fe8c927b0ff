// The live grid bound over the services alone (no window): its seed button
// turns the song's sections into scenes as one undo step and says so, and
// its bar arithmetic follows the song on show (the take's while it is heard).
#include "lanes/LanesBindings.h"
#include "lanes/LiveGrid.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct GridBindingsFixture : BareStudioFixture
{
    LiveGrid grid { studio };

    GridBindingsFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        lanes::bindLiveGrid (grid, studio, actions, studio.hookRegistry, root);
    }
    ~GridBindingsFixture() override
    {
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
    }
};
} // namespace

TEST_F (GridBindingsFixture, TheSeedButtonSeedsTheSongAndTheBarsFollowTheSongOnShow)
{
    auto s = smallSong (2);
    s.lengthBars = 12;
    s.sections = { { "A", 0 }, { "B", 4 }, { "C", 8 } };
    const auto file = root.getChildFile ("songs/demo.json");
    saveSong (s, file);
    ASSERT_TRUE (studio.songSession.loadSong (file));
    studio.songSession.afterSongOpened();
    EXPECT_EQ (grid.song, &studio.songSession.song);
    EXPECT_EQ (grid.projectRoot, root);

    grid.onSeedFromSong();
    EXPECT_EQ (studio.songSession.song.scenes, (juce::StringArray { "A", "B", "C" }));
    ASSERT_FALSE (statuses.isEmpty());
    EXPECT_TRUE (lastStatus().startsWith ("launcher seeded: 3 scenes from the song")) << lastStatus();
    studio.songSession.undo();
    EXPECT_TRUE (studio.songSession.song.scenes.isEmpty());

    // Bar 2 is beat 8 of the song in 4/4; beat 6 of a 3/4 take while it is heard.
    auto take = s;
    take.meterMap = { SongMeterPoint { 0.0, 3, 4 } };
    studio.takes.takeSong = take;
    EXPECT_DOUBLE_EQ (grid.barsToBeats (2.0), 8.0);
    studio.takes.auditioningTake = true;
    EXPECT_DOUBLE_EQ (grid.barsToBeats (2.0), 6.0);
    EXPECT_DOUBLE_EQ (grid.beatsToBars (6.0), 2.0);
}
} // namespace mivodaw::test
