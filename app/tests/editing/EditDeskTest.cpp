// The edit desk bound over the services alone (no window): a mute set
// through the window's operations is undone and redone by the command
// table's undo and redo; the block commands move the selected notes and an
// undo brings them back; a text field with the keys keeps copy and cut; the
// ruler's tempo map reaches the song through the desk's seam; shift+R
// captures the phrase last played into the selected lane, or says why not;
// the ruler's section commands edit the sections (a removed marker receipted
// in the agent link's file) and its brief editor stores the brief only while
// the desk lives; the desk's context follows the
// window's grid chooser and the view, and asks the window's surface to repaint.
#include "agentlink/SectionBriefs.h"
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

TEST_F (EditDeskFixture, TheDeskMakesItsContextOverTheStudioAndTheWindowsSurface)
{
    // The block nudge moves by the grid the window's chooser picks (at least a quarter beat).
    studio.selection().toggleNote (0, 0);
    struct Case
    {
        const char* what;
        std::function<int()> gridChoice;
        double start;
    };
    const Case cases[] = {
        { "no chooser: a quarter beat", {}, 0.25 },
        { "a bar of four beats", [] { return 2; }, 4.0 },
        { "one beat", [] { return 3; }, 1.0 },
        { "the grid off", [] { return 1; }, 0.25 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        actions.editSurface.gridChoice = c.gridChoice;
        ASSERT_TRUE (table.run ("block.nudgeRight"));
        EXPECT_DOUBLE_EQ (track (0).notes[0].start, c.start);
        ASSERT_TRUE (table.run ("edit.undo"));
        EXPECT_DOUBLE_EQ (track (0).notes[0].start, 0.0);
    }

    // The view's first beat is the context's; a mute asks the window to repaint its mixer.
    studio.viewState.setViewport (12.0, 20.0);
    EXPECT_DOUBLE_EQ (desk.context().viewStartBeat, 12.0);
    int repaints = 0;
    actions.editSurface.repaintMixer = [&repaints] { ++repaints; };
    actions.toggleMuteSoloAction (1, 0);
    EXPECT_TRUE (track (1).muted);
    EXPECT_EQ (repaints, 1);
    actions.editSurface = {};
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

namespace
{
struct SectionDeskFixture : EditDeskFixture
{
    juce::Component::SafePointer<juce::CallOutBox> kept;

    SectionDeskFixture()
    {
        auto s = smallSong (2);
        s.lengthBars = 8;
        s.sections = { { "intro", 0 }, { "verse", 4 } };
        mivodaw::setSectionBrief (s, "verse", "old brief of verse"); // the brief the editor opens on
        const auto file = root.getChildFile ("songs/sections.json");
        EXPECT_TRUE (saveSong (s, file));
        EXPECT_TRUE (session.loadSong (file));
        session.afterSongOpened();
        bindWithBriefSeams (desk);
        statuses.clear();
    }
    ~SectionDeskFixture() override { closeKept(); }

    void bindWithBriefSeams (editing::EditDesk& d)
    {
        editing::EditDeskSeams seams;
        seams.briefArea = [] { return juce::Rectangle<int> (100, 100, 4, 4); };
        seams.keepDialog = [this] (juce::CallOutBox& box) { kept = &box; };
        d.bind (seams);
    }
    juce::TextEditor* keptEditor() const
    {
        return kept != nullptr ? dynamic_cast<juce::TextEditor*> (kept->getChildComponent (0)) : nullptr;
    }
    // The box goes by itself once dismissed: the loop runs until it has.
    void closeKept()
    {
        if (kept != nullptr)
            kept->dismiss();
        for (int i = 0; i < 500 && kept != nullptr; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        EXPECT_EQ (kept, nullptr);
    }
    const juce::Array<juce::var>* briefs() const { return session.song.extra["briefs"].getArray(); }
};
} // namespace

TEST_F (SectionDeskFixture, SectionCommandsEditTheSectionsAndUndoBringsThemBack)
{
    struct Case
    {
        const char* command;
        int index;
        size_t sections;
        double lastStartBar; // where the last marker stands after
        const char* status;  // the status line's start; empty: none said
        bool undoStep;
    };
    for (const auto& c : { Case { "duplicate", 0, 3, 8.0, "duplicated section 'intro'", true },
                           Case { "insert_before", 1, 2, 8.0, "inserted 4 bars before 'verse'", true },
                           Case { "remove_marker", 1, 1, 0.0, "", true },
                           Case { "delete_time", 0, 1, 0.0, "deleted section 'intro'", true },
                           Case { "no such word", 0, 2, 4.0, "", false } })
    {
        SCOPED_TRACE (c.command);
        statuses.clear();
        const auto depth = undoDepth();
        actions.sectionCommand (c.command, c.index);
        ASSERT_EQ (session.song.sections.size(), c.sections);
        EXPECT_DOUBLE_EQ (session.song.sections.back().startBar, c.lastStartBar);
        EXPECT_TRUE (lastStatus().startsWith (c.status)) << lastStatus();
        EXPECT_EQ (undoDepth(), depth + (c.undoStep ? 1 : 0));
        if (! c.undoStep)
            continue;
        ASSERT_TRUE (table.run ("edit.undo"));
        ASSERT_EQ (session.song.sections.size(), 2u);
        EXPECT_EQ (session.song.sections[1].name, "verse");
        EXPECT_DOUBLE_EQ (session.song.sections[1].startBar, 4.0);
    }
    EXPECT_EQ (kept, nullptr); // no word but "brief" opens the editor
}

// A hand edit's receipt reaches the agent link's receipts file, for the open song.
TEST_F (SectionDeskFixture, ARemovedMarkerIsReceiptedInTheAgentLinksFile)
{
    const auto file = root.getChildFile ("exchange/receipts.jsonl");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    studio.agent.receiptsFile = file;
    actions.sectionCommand ("remove_marker", 1);
    ASSERT_EQ (session.song.sections.size(), 1u);
    const auto line = file.loadFileAsString();
    EXPECT_TRUE (line.contains ("hand.section_marker")) << line;
    EXPECT_TRUE (line.contains ("removed marker 'verse'")) << line;
    EXPECT_TRUE (line.contains ("\"sections\"")) << line;
}

TEST_F (SectionDeskFixture, TheBriefEditorStoresOnReturnWhileTheDeskLives)
{
    actions.sectionCommand ("brief", 1);
    auto* editor = keptEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "old brief of verse");
    editor->setText ("  keep the hats sparse  ");
    const auto depth = undoDepth();
    editor->onReturnKey();
    EXPECT_EQ (undoDepth(), depth + 1);
    ASSERT_NE (briefs(), nullptr);
    ASSERT_EQ (briefs()->size(), 1);
    EXPECT_EQ ((*briefs())[0]["section"].toString(), "verse");
    EXPECT_EQ ((*briefs())[0]["text"].toString(), "keep the hats sparse");
    EXPECT_FALSE (lastStatus().isEmpty());
    closeKept();

    // A box outliving the desk that opened it stores nothing.
    {
        editing::EditDesk gone { studio, actions };
        bindWithBriefSeams (gone);
        actions.sectionCommand ("brief", 0);
    }
    bindWithBriefSeams (desk);
    editor = keptEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("never stored");
    const auto before = undoDepth();
    editor->onReturnKey();
    EXPECT_EQ (undoDepth(), before);
    ASSERT_EQ (briefs()->size(), 1);
    EXPECT_EQ ((*briefs())[0]["text"].toString(), "keep the hats sparse");
}

// The block keys go through the table's walk only while the selection holds
// what their records ask for (the desk gives the selection's two
// conditions); undo and redo through their ids take the song back and forth.
TEST_F (EditDeskFixture, TheBlockKeysActOnlyOnASelectionAndUndoAndRedoTakeTheSongBackAndForth)
{
    const juce::KeyPress del (juce::KeyPress::deleteKey), up (juce::KeyPress::upKey);
    EXPECT_FALSE (table.keyPressed (del)) << "nothing selected: the key goes on";
    EXPECT_FALSE (table.keyPressed (up));
    ASSERT_EQ (track (0).notes.size(), 1u);
    EXPECT_EQ (track (0).notes[0].pitch, 60);

    studio.selection().toggleNote (0, 0);
    EXPECT_TRUE (table.keyPressed (up));
    ASSERT_EQ (track (0).notes.size(), 1u);
    EXPECT_EQ (track (0).notes[0].pitch, 61);
    EXPECT_TRUE (table.keyPressed (del));
    EXPECT_TRUE (track (0).notes.empty());
    EXPECT_EQ (track (1).notes.size(), 1u);

    const struct
    {
        const char* id;
        size_t notes; // on the first track afterwards
        int pitch;
    } steps[] { { "edit.undo", 1, 61 }, { "edit.undo", 1, 60 }, { "edit.redo", 1, 61 }, { "edit.redo", 0, 0 }, { "edit.undo", 1, 61 } };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.id);
        ASSERT_TRUE (table.run (s.id));
        ASSERT_EQ (track (0).notes.size(), s.notes);
        if (s.notes > 0)
        {
            EXPECT_EQ (track (0).notes[0].pitch, s.pitch);
        }
    }
}
} // namespace mivodaw::test
