// The edit desk bound over the services alone (no window): a mute set
// through the window's operations is undone and redone by the command
// table's undo and redo; the block commands move the selected notes and an
// undo brings them back; a text field with the keys keeps copy and cut; the
// ruler's tempo map reaches the song through the desk's seam; shift+R
// captures the phrase last played into the selected lane, or says why not.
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
    bool armed = false;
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
        seams.recordArmed = [this] { return armed; };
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

TEST_F (EditDeskFixture, ShiftRCapturesThePhraseLastPlayedOrSaysWhyNot)
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    for (int note : { 64, 67 })
    {
        const double at = now - 2000.0 + (note - 64) * 100.0;
        studio.playedRing.append ({ at, 0.0, false, note, 0.7f, true });
        studio.playedRing.append ({ at + 200.0, 0.0, false, note, 0.0f, false });
    }
    studio.selection().selectedTrack = 1;
    const auto depth = undoDepth();

    // Armed, the take lands by itself: the status line says so and the song stays.
    armed = true;
    ASSERT_TRUE (table.run ("record.capture"));
    EXPECT_EQ (lastStatus(), "recording is armed - stop it and the take lands itself");
    EXPECT_EQ (track (1).notes.size(), 1u);
    EXPECT_EQ (undoDepth(), depth);

    armed = false;
    statuses.clear();
    ASSERT_TRUE (table.run ("record.capture"));
    ASSERT_EQ (track (1).notes.size(), 3u);
    std::multiset<int> pitches;
    for (const auto& n : track (1).notes)
        pitches.insert (n.pitch);
    EXPECT_EQ (pitches, (std::multiset<int> { 60, 64, 67 }));
    EXPECT_EQ (track (0).notes.size(), 1u);
    EXPECT_EQ (undoDepth(), depth + 1);
    EXPECT_EQ (lastStatus(), "CAPTURED 2 notes -> T1 (one undo step takes it back)");

    ASSERT_TRUE (table.run ("edit.undo"));
    EXPECT_EQ (track (1).notes.size(), 1u);
}
} // namespace mivodaw::test
