// The live grid's cell pointed out to the producer over the services alone
// (no window): it stays on its track's cell when a track above it is moved,
// deleted or copied and when that is undone and redone; it goes with its
// track, and with the song when another song is opened.
#include "editing/TrackCommands.h"
#include "lanes/LiveGrid.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct GridPointFixture : BareStudioFixture
{
    LiveGrid grid { studio };
    editing::EditContext edit { studio.songSession, studio.currentSelection };
    juce::File songFile = root.getChildFile ("songs/grid.json");

    GridPointFixture()
    {
        studio.songSession.selection = &studio.currentSelection;
        grid.setBounds (0, 0, 1000, 400);
        auto s = smallSong (4);
        for (auto& t : s.tracks)
            for (const char* name : { "intro", "drop" })
            {
                SongSlot slot;
                slot.filled = true;
                slot.name = name;
                slot.lengthBeats = 4;
                t.slots.push_back (slot);
            }
        s.scenes = { "A", "B" };
        saveSong (s, songFile);
        EXPECT_TRUE (studio.songSession.loadSong (songFile));
        grid.song = &studio.songSession.song;
    }

    // Every cell whose menu ticks "Point the producer here", as "<track>/<scene>".
    juce::StringArray pointedCells()
    {
        juce::StringArray cells;
        const auto& tracks = studio.songSession.song.tracks;
        for (int t = 0; t < (int) tracks.size(); ++t)
            for (int c = 0; c < 2; ++c)
            {
                const auto menu = grid.slotMenu (t, c);
                for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
                    if (it.getItem().text == "Point the producer here" && it.getItem().isTicked)
                        cells.add (tracks[(size_t) t].name + "/" + juce::String (c));
            }
        return cells;
    }
};
} // namespace

TEST_F (GridPointFixture, ThePointedCellFollowsItsTrackAndGoesWithIt)
{
    struct Step
    {
        const char* what;
        std::function<void (GridPointFixture&)> run;
        juce::StringArray pointed;
    };
    const juce::StringArray onT2 { "T2/1" };
    const std::vector<Step> steps {
        { "T0 dragged below T2", [] (GridPointFixture& f) { editing::moveTrack (f.edit, 0, 3, true); }, onT2 },
        { "the move undone", [] (GridPointFixture& f) { f.studio.songSession.undo(); }, onT2 },
        { "the move redone", [] (GridPointFixture& f) { f.studio.songSession.redo(); }, onT2 },
        { "undone again", [] (GridPointFixture& f) { f.studio.songSession.undo(); }, onT2 },
        { "T1 deleted", [] (GridPointFixture& f) { editing::deleteTrackAt (f.edit, 1); }, onT2 },
        { "that delete undone", [] (GridPointFixture& f) { f.studio.songSession.undo(); }, onT2 },
        { "T0 copied", [] (GridPointFixture& f) { editing::duplicateTrack (f.edit, 0); }, onT2 },
        { "the copy undone", [] (GridPointFixture& f) { f.studio.songSession.undo(); }, onT2 },
        { "T2 itself deleted", [] (GridPointFixture& f) { editing::deleteTrackAt (f.edit, 2); }, {} },
        { "that delete undone: the point stays gone", [] (GridPointFixture& f) { f.studio.songSession.undo(); }, {} },
    };
    grid.togglePointed (2, 1);
    ASSERT_EQ (pointedCells(), onT2);
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.run (*this);
        EXPECT_EQ (pointedCells(), step.pointed);
    }
    EXPECT_EQ (grid.pointedScene, -1);

    // Another song: nothing of the old one stays pointed.
    grid.togglePointed (1, 0);
    ASSERT_EQ (pointedCells(), (juce::StringArray { "T1/0" }));
    const auto other = root.getChildFile ("songs/other.json");
    saveSong (studio.songSession.song, other);
    ASSERT_TRUE (studio.songSession.loadSong (other));
    EXPECT_TRUE (pointedCells().isEmpty());
}
} // namespace mivodaw::test
