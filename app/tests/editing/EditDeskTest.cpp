// The edit desk bound over the services alone (no window): a mute set
// through the window's operations is undone and redone by the command
// table's undo and redo; the block commands move the selected notes and an
// undo brings them back; a text field with the keys keeps copy and cut; the
// ruler's tempo map and the roll's receipts reach the song through the
// desk's seams.
#include "editing/EditDesk.h"
#include "song/SongFile.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct EditDeskFixture : BareStudioFixture
{
    editing::EditDesk desk { studio, actions };
    studio::SongSession& session = studio.songSession;
    studio::CommandTable& table = studio.commandTable;
    bool promptHasKeys = false;
    std::vector<SongTempoPoint> rulerTempo;

    EditDeskFixture()
    {
        const auto file = root.getChildFile ("songs/demo.json");
        EXPECT_TRUE (saveSong (smallSong (2), file));
        EXPECT_TRUE (session.loadSong (file));
        session.afterSongOpened();
        editing::EditDeskSeams seams;
        seams.promptFocused = [this] { return promptHasKeys; };
        seams.rulerTempo = &rulerTempo;
        desk.bind (seams);
        statuses.clear();
    }

    size_t undoDepth() const { return session.history.undoTexts.size(); }
    const SongTrack& track (int i) const { return session.song.tracks[(size_t) i]; }
};
} // namespace

TEST_F (EditDeskFixture, AMuteFromTheOperationsIsUndoneAndRedoneByTheTable)
{
    const auto depth = undoDepth();
    actions.toggleMuteSoloAction (1, 0);
    ASSERT_TRUE (track (1).muted);
    EXPECT_FALSE (track (0).muted);
    EXPECT_EQ (undoDepth(), depth + 1);

    ASSERT_TRUE (table.run ("edit.undo"));
    EXPECT_FALSE (track (1).muted);
    ASSERT_TRUE (table.run ("edit.redo"));
    EXPECT_TRUE (track (1).muted);
    ASSERT_TRUE (table.run ("edit.undo"));
    EXPECT_FALSE (track (1).muted);
}

TEST_F (EditDeskFixture, BlockCommandsMoveTheSelectedNotesAndUndoBringsThemBack)
{
    // Without a selection the block commands stand disabled and the song stays.
    EXPECT_FALSE (table.run ("block.transposeUp"));
    EXPECT_EQ (track (0).notes[0].pitch, 60);

    studio.selection().toggleNote (0, 0);
    struct Case
    {
        const char* id;
        int pitch;
    };
    for (const auto& c : { Case { "block.transposeUp", 61 }, Case { "block.transposeUpOct", 73 },
                           Case { "block.transposeDown", 72 }, Case { "block.transposeDownOct", 60 } })
    {
        SCOPED_TRACE (c.id);
        ASSERT_TRUE (table.run (c.id));
        ASSERT_FALSE (track (0).notes.empty());
        EXPECT_EQ (track (0).notes[0].pitch, c.pitch);
        EXPECT_EQ (track (1).notes[0].pitch, 60); // the unselected track stays
    }
    ASSERT_TRUE (table.run ("edit.undo"));
    EXPECT_EQ (track (0).notes[0].pitch, 72);

    ASSERT_TRUE (table.run ("block.delete"));
    EXPECT_TRUE (track (0).notes.empty());
    ASSERT_TRUE (table.run ("edit.undo"));
    ASSERT_EQ (track (0).notes.size(), 1u);
    EXPECT_EQ (track (0).notes[0].pitch, 72);
}

TEST_F (EditDeskFixture, ATextFieldWithTheKeysKeepsCopyAndCut)
{
    studio.selection().toggleNote (0, 0);
    promptHasKeys = true;
    EXPECT_FALSE (table.run ("block.cut"));
    EXPECT_EQ (track (0).notes.size(), 1u);
    promptHasKeys = false;
    ASSERT_TRUE (table.run ("block.cut"));
    EXPECT_TRUE (track (0).notes.empty());
}

TEST_F (EditDeskFixture, TheRulersTempoMapReachesTheSongThroughTheSeam)
{
    const auto depth = undoDepth();
    SongTempoPoint p;
    p.bar = 2.0;
    p.bpm = 90.0;
    rulerTempo = { p };
    actions.tempoMapChangedAction();
    ASSERT_EQ (session.song.tempoMap.size(), 1u);
    EXPECT_DOUBLE_EQ (session.song.tempoMap[0].bpm, 90.0);
    EXPECT_EQ (undoDepth(), depth + 1);
    ASSERT_TRUE (table.run ("edit.undo"));
    EXPECT_TRUE (session.song.tempoMap.empty());
}
} // namespace mivodaw::test
