// The song's last save as the window closes, over a studio without a window:
// a pending edit reaches the song's file; one that cannot is told on the
// terminal with why, as the window is going away; nothing pending, or saving
// at close switched off (the self-test harness), writes nothing.
#include "BareStudioFixture.h"
#include "studio/SongClosing.h"

namespace mivodaw::test
{
namespace
{
struct SongClosingFixture : BareStudioFixture
{
    SongClosingFixture() { openDemoSong (smallSong (2)); }
};
} // namespace

TEST_F (SongClosingFixture, APendingEditIsSavedAtCloseOrTheTerminalIsToldWhy)
{
    auto& session = studio.songSession;
    const auto file = session.songFile;
    const auto folder = file.getParentDirectory();
    const auto lost = "[song] the last edits were not saved: could not save demo.json: its folder " + folder.getFullPathName()
                      + " does not exist\n";
    struct Case
    {
        const char* what;
        bool edited, saveOnClose, folderGone;
        double onDisk;      // the tempo in the file after the close (-1: no file)
        bool stillPending;  // the countdown still armed
        bool told;          // the terminal is told what was lost
    } cases[] = {
        { "an edit pending", true, true, false, 99.0, false, false },
        { "nothing pending", false, true, false, 120.0, false, false },
        { "saving at close switched off", true, false, false, 120.0, true, false },
        { "the folder gone", true, true, true, -1.0, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.createDirectory();
        session.song = smallSong (2);
        session.saveFailure = {};
        ASSERT_TRUE (saveSong (session.song, file));
        session.saveCountdown = -1;
        session.saveOnClose = c.saveOnClose;
        if (c.edited)
        {
            auto edited = session.song;
            edited.bpm = 99.0;
            ASSERT_TRUE (session.commit (edited, "tempo"));
            ASSERT_EQ (session.saveCountdown, studio::SongSession::saveDelayTicks);
        }
        if (c.folderGone)
        {
            ASSERT_TRUE (folder.deleteRecursively());
        }

        ::testing::internal::CaptureStderr();
        const auto failure = studio::saveBeforeClosing (session);
        const juce::String said (::testing::internal::GetCapturedStderr());

        Song read;
        EXPECT_EQ (loadSong (file, read) ? read.bpm : -1.0, c.onDisk);
        EXPECT_EQ (session.saveCountdown >= 0, c.stillPending);
        EXPECT_EQ (said.contains (lost), c.told) << said;
        EXPECT_EQ (said.contains ("[song]"), c.told) << said;
        EXPECT_EQ (failure.isNotEmpty(), c.told);
        if (c.told)
        {
            EXPECT_EQ (failure + "\n", lost.fromFirstOccurrenceOf ("saved: ", false, false));
        }
    }
    session.saveOnClose = true;
}
} // namespace mivodaw::test
