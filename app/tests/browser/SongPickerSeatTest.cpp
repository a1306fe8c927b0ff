// The song picker seated over a bare host by its seat, over the services
// alone (no window): the song box's click opens it over the host under the
// box with the open song selected over the host's frosted picture; a second click,
// Escape and a pick each close it through the host's overlay close; a pick
// of another song opens that song, a pick of the open one only closes.
#include "browser/SongPickBox.h"
#include "browser/SongPickerSeat.h"
#include "song/SongFile.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct PickerSeatFixture : BareStudioFixture
{
    juce::Component host;
    SongPickBox songBox { studio };
    browser::SongPickerSeat seat { studio, actions, studio.paths, songBox };
    int covers = 0;
    juce::StringArray dismissed; // what the host's overlay close was handed, in order
    // As the window's close does, a closed picker outlives its own handler (a close comes from one).
    std::vector<std::unique_ptr<juce::Component>> closed;

    PickerSeatFixture()
    {
        saveSong (smallSong (3), root.getChildFile ("songs/other.json"));
        openDemoSong (smallSong (2));

        host.setSize (640, 400);
        host.addAndMakeVisible (songBox);
        songBox.setBounds (200, 10, 160, 24);
        seat.bind ({ &host, [this] (std::unique_ptr<juce::Component> overlay)
                     {
                         dismissed.add (overlay == nullptr ? "none" : overlay->getParentComponent() == &host ? "seated" : "loose");
                         if (overlay == nullptr)
                             return false;
                         host.removeChildComponent (overlay.get());
                         closed.push_back (std::move (overlay));
                         return true;
                     } });
        // What the picker covers follows it (the take desk's ghost panes, in the window).
        actions.panelLinks.ghostPanes = [this] { ++covers; };
    }
};
} // namespace

TEST_F (PickerSeatFixture, TheSongBoxOpensThePickerOverTheHostAndEachWayOutClosesIt)
{
    actions.openSongPickerAction(); // the song box's click
    auto* picker = seat.picker();
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (picker->getParentComponent(), &host);
    EXPECT_EQ (picker->getBounds(), host.getLocalBounds());
    EXPECT_EQ (picker->anchor, songBox.getBounds());
    EXPECT_EQ (picker->backdrop, &seat.frost.frost) << "frosted before it covers the host";
    ASSERT_TRUE (seat.frost.frost.isValid());
    EXPECT_EQ (seat.frost.frost.getBounds(), host.getLocalBounds());
    EXPECT_EQ (covers, 1);
    ASSERT_EQ (picker->getNumRows(), 2);
    EXPECT_EQ (picker->model.rowEntry (picker->list.getSelectedRow())->name, "demo");

    // Each way out, from an open picker: the host's close takes it.
    const std::function<void (SongPicker&)> ways[] {
        [this] (SongPicker&) { actions.openSongPickerAction(); },          // the box clicked again
        [] (SongPicker& p) { p.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); },
        [] (SongPicker& p) { p.onPick ("demo"); },                          // the open song: only closes
    };
    for (size_t i = 0; i < std::size (ways); ++i)
    {
        if (seat.picker() == nullptr)
            actions.openSongPickerAction();
        ASSERT_NE (seat.picker(), nullptr) << i;
        dismissed.clear();
        ways[i] (*seat.picker());
        EXPECT_EQ (seat.shown, nullptr) << i;
        EXPECT_EQ (dismissed, juce::StringArray ("seated")) << i;
        EXPECT_EQ (host.getNumChildComponents(), 1) << i << ": only the song box is left";
        EXPECT_EQ (studio.songSession.songName, "demo") << i;
    }

    // Another song: opened, and the picker gone.
    actions.openSongPickerAction();
    ASSERT_NE (seat.picker(), nullptr);
    seat.picker()->onPick ("other");
    EXPECT_EQ (seat.shown, nullptr);
    EXPECT_EQ (studio.songSession.songName, "other");
    EXPECT_EQ (studio.songSession.song.tracks.size(), 3u);

    // A close with nothing up hands the host nothing to take.
    dismissed.clear();
    seat.close();
    EXPECT_EQ (dismissed, juce::StringArray ("none"));
}
} // namespace mivodaw::test
