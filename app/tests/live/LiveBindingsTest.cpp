// The scene pads bound over the services alone (no window), beside the live
// grid they follow: the pads count and name the scenes of the song the grid
// shows, a press past them says so and launches nothing, a press on one
// launches it on the grid.
#include "lanes/LanesBindings.h"
#include "lanes/LiveGrid.h"
#include "live/LiveBindings.h"
#include "live/PadGrid.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct PadBindingsFixture : BareStudioFixture
{
    LiveGrid grid { studio };
    PadGrid pads;

    PadBindingsFixture()
    {
        lanes::bindLiveGrid (grid, studio, actions, studio.hookRegistry, root);
        live::bindPadGrid (pads, studio, actions, studio.hookRegistry);
    }
};
} // namespace

TEST_F (PadBindingsFixture, ThePadsFollowTheGridsScenesAndLaunchOnIt)
{
    auto song = smallSong();
    song.scenes = { "Intro", "Drop", "Break", "Build", "Drop 2", "Outro" };
    studio.songSession.song = song;
    EXPECT_EQ (pads.sceneCount(), 6);
    EXPECT_EQ (pads.sceneName (1), "Drop");
    EXPECT_EQ (pads.playingScene(), -1);

    // Past the scenes: the status line says so and the grid launches nothing.
    pads.onLaunch (6);
    ASSERT_FALSE (statuses.isEmpty());
    EXPECT_EQ (lastStatus(), "no scene 7 - this song has 6 scenes");
    EXPECT_EQ (grid.currentScene, -1);

    // On a scene: the grid launches it (no slot is filled, so none plays).
    pads.onLaunch (2);
    EXPECT_EQ (grid.currentScene, 2);
    EXPECT_EQ (pads.playingScene(), -1);

    // The grid showing the take: the pads count the take's scenes.
    auto take = song;
    take.scenes.removeRange (2, 4);
    studio.takes.takeSong = take;
    grid.song = &studio.takes.takeSong;
    EXPECT_EQ (pads.sceneCount(), 4); // never fewer than four
    pads.onLaunch (5);
    EXPECT_EQ (lastStatus(), "no scene 6 - this song has 4 scenes");
}
} // namespace mivodaw::test
