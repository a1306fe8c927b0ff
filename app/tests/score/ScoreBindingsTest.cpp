// The score page binds itself over a bare studio (the null device, no
// window): a lyric typed on THE CHART lands in the song as one undo step
// and the page lets its selection go; an undo restores the song and the
// page, hearing the session, lets go of a selection made since.
#include "../studio/BareStudioFixture.h"
#include "base/UiSettings.h"
#include "score/ScoreBindings.h"

using namespace mivodaw;

namespace
{
struct ScoreBindingFixture : test::BareStudioFixture
{
    ScorePage page { studio };
    juce::StringArray traced;

    ScoreBindingFixture()
    {
        uiSettingsFile().deleteFile();
        studio.engine.createEngine (studio.paths, true);
        actions.trace = [this] (const char* name) { traced.add (name); };
        const auto f = root.getChildFile ("songs/demo.json");
        saveSong (test::smallSong (2), f);
        EXPECT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
        page.song = &studio.songSession.song;
        page.setSize (1200, 800);
        page.setVisible (true);
        bindScore (page, studio, actions, studio.hookRegistry);
    }
    ~ScoreBindingFixture() override { uiSettingsFile().deleteFile(); }

    juce::String lyricsText() const { return juce::JSON::toString (studio.songSession.song.extra.getProperty ("lyrics", {}), true); }
    void select() { page.selection[noteRefKey ({ 0, 0 })] = { 0, 0 }; }
};
} // namespace

TEST_F (ScoreBindingFixture, ALyricLandsInTheSongAndAnUndoLetsThePagesSelectionGo)
{
    const auto& rows = studio.hookRegistry.bindings();
    const auto row = std::find_if (rows.begin(), rows.end(), [] (const auto& b) { return b.hook == "score.onLyricEdited"; });
    ASSERT_NE (row, rows.end());
    EXPECT_EQ (row->operation, "applyLyricEdit");
    EXPECT_EQ (page.getTitle(), "demo");

    select();
    page.layoutDirty = false;
    page.onLyricEdited (0, "hello");
    EXPECT_TRUE (traced.contains ("applyLyricEdit"));
    EXPECT_TRUE (lyricsText().contains ("hello")) << lyricsText();
    EXPECT_TRUE (studio.songSession.history.canUndo()) << "one undo step";
    EXPECT_TRUE (page.selection.empty()) << "the page was told of the chart's edit";
    EXPECT_TRUE (page.layoutDirty);
    EXPECT_TRUE (traced.contains ("setNoteSelectionAction")) << "the let-go selection handed on";

    select();
    traced.clear();
    studio.songSession.undo();
    EXPECT_FALSE (lyricsText().contains ("hello")) << lyricsText();
    EXPECT_TRUE (page.selection.empty()) << "the restore let the selection go";
    EXPECT_TRUE (traced.contains ("setNoteSelectionAction"));

    // Unbound from the session with the page: a page gone hears nothing.
    page.songListening.clear();
    page.onLyricEdited (1, "again");
    select();
    studio.songSession.undo();
    EXPECT_FALSE (page.selection.empty());
}

// A note edit the session takes back (a take came onto the stand during the
// gesture): the song is as it was, and the page lets its selection go as it
// does after an undo, after whoever followed such an edit before it (the roll).
TEST_F (ScoreBindingFixture, ANoteEditTakenBackLetsThePagesSelectionGoAfterTheRolls)
{
    juce::StringArray followed;
    ScorePage other { studio };
    other.song = &studio.songSession.song;
    other.setSize (1200, 800);
    other.setVisible (true);
    actions.inPlaceEditRefused = [&] { followed.add (other.selection.empty() ? "roll after the page" : "roll"); };
    bindScore (other, studio, actions, studio.hookRegistry);
    other.selection[noteRefKey ({ 0, 0 })] = { 0, 0 };

    const auto before = songToText (studio.songSession.song);
    other.onBeforeEdit();
    studio.songSession.song.tracks[0].notes.clear();
    studio.takes.hasPendingTake = true;
    other.onNotesEdited();
    studio.takes.hasPendingTake = false;
    EXPECT_EQ (songToText (studio.songSession.song), before) << "the edit never happened";
    EXPECT_EQ (followed, juce::StringArray { "roll" });
    EXPECT_TRUE (other.selection.empty());
}

// The page opened afresh lets its selection go and tells the lanes' note
// selection so (through the window's operation), unless a take is on the
// stand: its marks keep the selection. Either way it is engraved again.
TEST_F (ScoreBindingFixture, OpeningThePageLetsTheSelectionGoUnlessATakeIsOnTheStand)
{
    std::vector<std::map<int, std::set<int>>> told;
    actions.noteSelectionHook = [&told] (const std::map<int, std::set<int>>& m) { told.push_back (m); };
    for (const bool take : { false, true })
    {
        SCOPED_TRACE (take ? "a take on the stand" : "no take");
        told.clear();
        select();
        page.takeOnStand = take;
        page.layoutDirty = false;
        scorePageOpened (page);
        EXPECT_EQ (page.selection.empty(), ! take);
        EXPECT_EQ (told.size(), take ? 0u : 1u);
        if (! told.empty())
        {
            EXPECT_TRUE (told[0].empty());
        }
        EXPECT_TRUE (page.layoutDirty);
    }
    page.takeOnStand = false;
}
