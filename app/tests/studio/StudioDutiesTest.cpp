// The services' own pulse duties over a bare studio (no window): an edit is
// written to disk by the autosave countdown as the pulse ticks, and the
// duties take their places in the pulse's one order.
#include "BareStudioFixture.h"
#include "song/SongFile.h"

namespace mivodaw::test
{
TEST_F (BareStudioFixture, TheStudiosOwnAutosaveDutyWritesAnEditWhenItsCountdownRunsOut)
{
    const auto f = root.getChildFile ("songs/autosave.json");
    ASSERT_TRUE (saveSong (smallSong (2), f));
    ASSERT_TRUE (studio.songSession.loadSong (f));
    studio.pulse.addAdvance();
    studio.addDuties();
    juce::StringArray names;
    for (const auto& e : studio.pulse.entries())
        names.add (e.name);
    EXPECT_EQ (names, juce::StringArray ({ "deferred engine update", "advance", "autosave" }));

    auto edited = studio.songSession.song;
    edited.bpm = 97.0;
    studio.commit (edited, "tempo");
    const int countdown = studio.songSession.saveCountdown;
    ASSERT_GT (countdown, 1);
    for (int i = 1; i < countdown; ++i)
        studio.pulse.tick();
    Song onDisk;
    ASSERT_TRUE (loadSong (f, onDisk));
    EXPECT_NE (onDisk.bpm, 97.0) << "written before its countdown ran out";
    studio.pulse.tick();
    ASSERT_TRUE (loadSong (f, onDisk));
    EXPECT_EQ (onDisk.bpm, 97.0);
}
} // namespace mivodaw::test
