// The song box and the rail's open song bound by the browser's desk over the
// services alone (no window): a name picked in the box opens that song, and
// the box, the rail and the window's title follow the name the session puts
// in place; a song that cannot be opened leaves all three on the open one.
#include "browser/BrowserDesk.h"
#include "browser/BrowserRail.h"
#include "browser/PresetBrowser.h"
#include "browser/SongPickBox.h"
#include "song/SongFile.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct SongBoxFixture : BareStudioFixture
{
    BrowserRail rail;
    SongPickBox songBox { studio };
    PresetBrowser sounds;
    juce::Component host;
    juce::TextButton filesButton, soundsButton, crateButton; // the header's
    browser::BrowserDesk desk { studio, actions, studio.paths, rail, songBox, sounds, host, { filesButton, soundsButton, crateButton } };
    juce::StringArray titles;
    int pickerAsks = 0;

    SongBoxFixture()
    {
        saveSong (smallSong (3), root.getChildFile ("songs/other.json"));
        root.getChildFile ("songs/broken.json").replaceWithText ("{ not a song");
        openDemoSong (smallSong (2));

        actions.toggleSongPicker = [this] { ++pickerAsks; };
        desk.bindSongName ([this] (const juce::String& name) { titles.add (name); });
        desk.bindSongBox();
        songBox.setSongs ({ "broken", "demo", "other" });
    }

    void pick (const juce::String& name)
    {
        for (int i = 0; i < songBox.getNumItems(); ++i)
            if (songBox.getItemText (i) == name)
                songBox.setSelectedItemIndex (i, juce::sendNotificationSync);
    }
};
} // namespace

TEST_F (SongBoxFixture, APickedSongOpensAndEverySurfaceShowsItsName)
{
    struct Case
    {
        const char* picked;
        const char* open;   // the session's song afterwards
        int tracks;
    } cases[] = {
        { "other", "other", 3 },
        { "broken", "other", 3 }, // refused: the open song stays, and so do the names shown
        { "demo", "demo", 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.picked);
        const int before = titles.size();
        pick (c.picked);
        const auto& session = studio.songSession;
        EXPECT_EQ (session.songName, c.open);
        EXPECT_EQ ((int) session.song.tracks.size(), c.tracks);
        ASSERT_GT (titles.size(), before) << "the session told the name it put in place";
        EXPECT_EQ (titles[titles.size() - 1], c.open);
        EXPECT_EQ (songBox.getText(), c.open);
        EXPECT_EQ (rail.model.currentSong, c.open);
    }
}

TEST_F (SongBoxFixture, AClickOnTheBoxAsksForThePicker)
{
    ASSERT_TRUE (songBox.onOpen != nullptr);
    songBox.showPopup();
    EXPECT_EQ (pickerAsks, 1);
    EXPECT_EQ (studio.songSession.songName, "demo") << "the box's own menu opens nothing";
}
} // namespace mivodaw::test
