// What the header shows of the status line and of the song's saving, over
// the services alone (no window): each status line reaches the status label
// first and then the transport display's second line, which reads the label;
// the save chip's click saves the song and says "saved", and a save that
// cannot reach the disk says why and leaves the work pending, chip and all,
// until a later click lands it.
#include "header/HeaderBar.h"
#include "base/ActivitySink.h"
#include "studio/Positions.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct StatusAndSaveFixture : BareStudioFixture
{
    juce::Component window;
    header::HeaderLayout seats;
    header::HeaderBar bar { studio, actions, window, seats };
    juce::StringArray cards;
    studio::Connection heardCards = hearStatus (studio.statusLine, {}, [this] (const juce::String& t) { cards.add (t); });

    StatusAndSaveFixture()
    {
        bar.bindTransport();
        bar.bindSaveChip();
        bar.transportLcd.setSize (180, 48); // tall enough for its second line
    }

    juce::String displayLine() const { return bar.transportLcd.statusText ? bar.transportLcd.statusText() : juce::String(); }
};
} // namespace

TEST_F (StatusAndSaveFixture, EachStatusReachesTheLabelAndThenTheTransportDisplay)
{
    const juce::String failure = "could not save demo.json: the file is read-only";
    struct Case
    {
        const char* what;
        std::function<void()> say;
        juce::String label; // the status label after it (and the display's line made from it)
    } cases[] = {
        { "a status", [this] { studio.statusLine.set ("saved demo"); }, "saved demo" },
        { "a warning", [this] { studio.statusLine.notify (1, "disk almost full"); }, "! disk almost full" },
        { "an error card leaves the line", [this] { studio.statusLine.notify (2, "render failed"); }, "! disk almost full" },
        { "a held failure", [&] { studio.statusLine.hold (failure); studio.statusLine.set (failure); }, failure },
        { "a later status behind it", [this] { studio.statusLine.set ("transposed up"); }, failure + "  |  transposed up" },
        { "let go", [this] { studio.statusLine.hold ({}); studio.statusLine.set ("saved demo"); }, "saved demo" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        displayLine(); // the display has read what was there before
        c.say();
        EXPECT_EQ (bar.statusLabel.getText(), c.label);
        EXPECT_EQ (displayLine(), studio::displayStatusText (bar.statusText, c.label))
            << "the display reads the label as it now is";
        EXPECT_TRUE (displayLine().contains (c.label));
    }
    EXPECT_EQ (cards, juce::StringArray ("render failed"));
}

TEST_F (StatusAndSaveFixture, TheChipSavesAndAFailedSaveSaysWhyAndStaysPending)
{
    openDemoSong (smallSong (2));
    auto& session = studio.songSession;
    const auto file = session.songFile;
    const auto folder = file.getParentDirectory();
    auto edit = [&session] (double bpm)
    {
        auto edited = session.song;
        edited.bpm = bpm;
        ASSERT_TRUE (session.commit (edited, "tempo"));
    };
    auto onDiskBpm = [&file]
    {
        Song s;
        return loadSong (file, s) ? s.bpm : -1.0;
    };

    // Saved: the song on disk, the line says it, the chip no longer pending.
    edit (99.0);
    ASSERT_TRUE (bar.saveChip.isPending());
    bar.saveChip.saveNow();
    EXPECT_EQ (onDiskBpm(), 99.0);
    EXPECT_EQ (bar.statusLabel.getText(), "saved");
    EXPECT_FALSE (bar.saveChip.isPending());
    EXPECT_EQ (session.saveCountdown, -1);
    EXPECT_TRUE (cards.isEmpty());

    // The folder gone under the song: the click says why, the edit stays
    // pending (the countdown armed again), one error card.
    edit (101.0);
    ASSERT_TRUE (folder.deleteRecursively());
    bar.saveChip.saveNow();
    const auto line = "could not save demo.json: its folder " + folder.getFullPathName() + " does not exist";
    EXPECT_EQ (bar.statusLabel.getText(), line);
    EXPECT_TRUE (bar.saveChip.isPending());
    EXPECT_EQ (session.saveCountdown, studio::SongSession::saveDelayTicks);
    EXPECT_EQ (session.song.bpm, 101.0) << "the work is kept";
    EXPECT_EQ (cards, juce::StringArray (line));

    // Asked again, the click says it again; once the folder is back it lands.
    bar.saveChip.saveNow();
    EXPECT_EQ (bar.statusLabel.getText(), line);
    EXPECT_EQ (cards.size(), 1) << "the card is shown once for one cause";
    ASSERT_TRUE (folder.createDirectory());
    bar.saveChip.saveNow();
    EXPECT_EQ (bar.statusLabel.getText(), "saved");
    EXPECT_EQ (onDiskBpm(), 101.0);
    EXPECT_FALSE (bar.saveChip.isPending());
}
} // namespace mivodaw::test
