// The editing commands in the whole window: keys run the block commands
// and undo through the command table, a block dragged from one lane to
// another moves its notes there, and the ruler's brief command opens the
// standing-brief editor whose Return stores the brief. Pictures go to
// MIVODAW_SHOT_DIR when it is set.
#include "MainWindowTestSupport.h"
#include "editing/EditCommands.h"
#include "studio/Clipboard.h"

using namespace mivodaw;
using test::WindowFixture;

namespace
{
void shoot (juce::Component& c, const char* name)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    if (const auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SHOT_DIR", {}); dir.isNotEmpty())
    {
        const auto file = juce::File (dir).getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}

juce::MouseEvent mouseAt (juce::Component& on, juce::Point<int> p, juce::ModifierKeys mods = {})
{
    const auto at = p.toFloat();
    return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &on, &on,
             juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false };
}

// Two tracks with notes the block can carry; every lane a plain track lane.
Song twoTrackSong()
{
    Song s;
    s.bpm = 120;
    s.lengthBars = 8;
    s.sections = { { "intro", 0 }, { "verse", 4 } };
    for (const char* name : { "Keys", "Bass" })
    {
        SongTrack t;
        t.id = t.name = name;
        t.sourceRef = "test_sine";
        for (int i = 0; i < 4; ++i)
            t.notes.push_back ({ i * 1.0, 0.5, name[0] == 'K' ? 72 + i : 40 + i, 0.8, 1.0, {} });
        s.tracks.push_back (t);
    }
    return s;
}

struct EditWindow : WindowFixture
{
    std::unique_ptr<MainComponent> w;

    void openTwoTracks()
    {
        const auto file = root.getChildFile ("songs/block.json");
        ASSERT_TRUE (saveSong (twoTrackSong(), file));
        w = openWindow();
        w->setSize (1600, 900);
        w->session.loadSong (file);
        w->session.afterSongOpened();
        ASSERT_TRUE (pumpUntil ([this] { return ! w->session.songOpenPhasePending && w->lanes.size() >= 2; }, 10000));
        w->resized();
    }
};
} // namespace

TEST_F (EditWindow, KeysRunTheBlockCommandsAndUndo)
{
    openTwoTracks();
    auto& table = w->studio.commandTable;
    for (const auto& id : editing::editCommandIds())
        EXPECT_NE (table.find (id), nullptr) << id;

    auto& sel = w->laneBinder.selection;
    sel.noteSelection = { { 0, { 0, 1 } } };
    EXPECT_TRUE (table.isEnabled ("block.transposeUp"));
    EXPECT_TRUE (w->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (w->session.song.tracks[0].notes[0].pitch, 73);
    EXPECT_TRUE (w->keyPressed (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (w->session.song.tracks[0].notes[0].pitch, 85);

    EXPECT_TRUE (w->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (w->session.song.tracks[0].notes[0].pitch, 73);
    EXPECT_TRUE (w->undoButton.isEnabled());
    EXPECT_TRUE (w->redoButton.isEnabled());
    EXPECT_TRUE (w->keyPressed (juce::KeyPress ('y', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (w->session.song.tracks[0].notes[0].pitch, 85);
    EXPECT_FALSE (w->redoButton.isEnabled());

    // Notes are found again by pitch and start: the transposed ones are not
    // in the song the undo brought back, so the selection empties.
    EXPECT_TRUE (sel.noteSelection.empty());

    sel.noteSelection.clear();
    EXPECT_FALSE (table.isEnabled ("block.delete"));
    EXPECT_FALSE (w->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
}

TEST_F (EditWindow, ABlockDraggedDownALaneMovesItsNotesThere)
{
    openTwoTracks();
    auto& lanes = w->lanes;
    ASSERT_GE (lanes.size(), 2);
    w->laneBinder.selection.noteSelection = { { 0, { 1, 2 } } };
    w->laneBinder.syncSelection();
    ASSERT_TRUE (lanes[0]->onBlockDrag != nullptr);

    auto& first = *lanes[0];
    const int y0 = first.getHeight() / 2;
    const int x0 = (int) first.beatToX (1.0), x1 = (int) first.beatToX (3.0);
    const auto into = [&] (juce::Point<int> p) { return lanes[1]->getLocalPoint (&first, p); };
    first.onBlockDrag (mouseAt (first, { x0, y0 }), 0);
    first.onBlockDrag (mouseAt (first, { x1, y0 + first.getHeight() }), 1);
    lanes[1]->onBlockDrag (mouseAt (*lanes[1], into ({ x1, y0 + first.getHeight() })), 2);

    const auto& song = w->session.song;
    ASSERT_EQ (song.tracks[0].notes.size(), 2u);
    ASSERT_EQ (song.tracks[1].notes.size(), 6u);
    EXPECT_NEAR (song.tracks[1].notes[4].start, 3.0, 1e-9);
    EXPECT_EQ (song.tracks[1].notes[4].pitch, 73);
    EXPECT_EQ (w->laneBinder.selection.noteSelection, (std::map<int, mivodaw::studio::NoteIndices> { { 1, { 4, 5 } } }));
    pump (50);
    shoot (*w, "block_dragged_down_a_lane.png");
}

TEST_F (EditWindow, TheBriefEditorOpensOnTheRulerAndStoresOnReturn)
{
    openTwoTracks();
    w->addToDesktop (0);
    w->setVisible (true);
    w->actions.sectionCommand ("brief", 1);
    juce::CallOutBox* box = nullptr;
    ASSERT_TRUE (pumpUntil ([&box] {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* b = dynamic_cast<juce::CallOutBox*> (juce::Desktop::getInstance().getComponent (i)))
                box = b;
        return box != nullptr;
    }, 5000));
    auto* editor = dynamic_cast<juce::TextEditor*> (box->getChildComponent (0));
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 380);
    EXPECT_EQ (editor->getHeight(), 66);
    EXPECT_EQ (editor->getTextToShowWhenEmpty(), "standing brief for every 'verse' - e.g. keep the hats sparse here");
    shoot (*box, "brief_editor_on_the_ruler.png");

    editor->setText ("  keep the hats sparse  ");
    const auto depth = w->session.history.undoTexts.size();
    editor->onReturnKey();
    EXPECT_EQ (w->session.history.undoTexts.size(), depth + 1);
    const auto* briefs = w->session.song.extra["briefs"].getArray();
    ASSERT_NE (briefs, nullptr);
    ASSERT_EQ (briefs->size(), 1);
    EXPECT_EQ ((*briefs)[0]["section"].toString(), "verse");
    EXPECT_EQ ((*briefs)[0]["text"].toString(), "keep the hats sparse");
    pump (50);
    w->removeFromDesktop();
}
