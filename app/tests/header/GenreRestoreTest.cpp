// The header's genre box over the services alone (no window): a song opened
// shows the genre kept for it, quietly, whether the box lists it or not, and
// the window's operations learn where that genre came from.
#include "base/UiSettings.h"
#include "header/HeaderBar.h"
#include "song/SongFile.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct GenreRestoreFixture : BareStudioFixture
{
    juce::Component window;
    header::HeaderLayout seats;
    header::HeaderBar bar { studio, actions, window, seats };
    int boxChanges = 0;

    GenreRestoreFixture()
    {
        auto& box = bar.toolbar.genreBox;
        box.clear (juce::dontSendNotification);
        box.addItem ("(auto)", 1);
        box.addItem ("House", 2);
        box.addItem ("Techno", 3);
        box.onChange = [this] { ++boxChanges; };
        bar.bindGenreRestore();
    }

    void open (const juce::String& name)
    {
        const auto f = root.getChildFile ("songs/" + name + ".json");
        ASSERT_TRUE (saveSong (smallSong (1), f));
        ASSERT_TRUE (studio.songSession.loadSong (f));
    }
};
} // namespace

TEST_F (GenreRestoreFixture, AnOpenedSongShowsItsKeptGenreQuietly)
{
    struct Case
    {
        const char* song;
        const char* stored; // ui.json's genreFor:<song> (null: none)
        int id;             // the box's selected id (0: the genre as its text)
        const char* text, * source;
    } cases[] = {
        { "first", "techno|picked", 3, "Techno", "picked" },
        { "second", "dub techno", 0, "dub techno", "dub techno" },
        { "third", nullptr, 1, "(auto)", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.song);
        if (c.stored != nullptr)
            setUiSetting (juce::String ("genreFor:") + c.song, c.stored);
        open (c.song);
        const auto& box = bar.toolbar.genreBox;
        EXPECT_EQ (box.getSelectedId(), c.id);
        EXPECT_EQ (box.getText(), c.text);
        EXPECT_EQ (actions.genreSource, c.source);
    }
    EXPECT_EQ (boxChanges, 0) << "restored quietly: no change message, so nothing is asked of the producer";
}
} // namespace mivodaw::test
