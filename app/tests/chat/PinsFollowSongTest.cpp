// The producer's pins follow the song themselves, over a bare studio (no
// window): another song put in place takes the old song's loop bars off the
// context tray without anyone asking the pins again; an edit of the same song
// leaves the tray as it was given.
#include "ProducerDeskFixture.h"

namespace mivodaw::test
{
TEST_F (ProducerDeskFixture, AnotherSongTakesTheOldSongsLoopBarsOffThePins)
{
    HeaderControls h;
    bindHeader (h);
    desk.followSong();
    ASSERT_NO_FATAL_FAILURE (openSmallSong());
    const auto pinsOf = [&h] { return h.tray.shownPins.joinIntoString (" ; "); };

    actions.rulerLoopAction (32.0, 64.0);
    desk.refreshPins();
    ASSERT_TRUE (pinsOf().contains ("bars 9-16")) << pinsOf();

    // A hand edit of the open song is not another song: the tray keeps what it was given.
    auto edited = studio.songSession.song;
    edited.tracks[1].name = "Warm Pad";
    studio.songSession.commit (edited, "rename");
    EXPECT_TRUE (pinsOf().contains ("bars 9-16")) << pinsOf();

    const auto file = root.getChildFile ("songs/other.json");
    ASSERT_TRUE (saveSong (smallSong (2), file));
    ASSERT_TRUE (studio.songSession.loadSong (file));
    EXPECT_FALSE (pinsOf().contains ("bars ")) << pinsOf();
}
} // namespace mivodaw::test
