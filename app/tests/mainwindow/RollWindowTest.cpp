// The piano roll in the whole window: opening it (a track or a kit) takes no
// undo step; its copy and the lanes' copy are one, so notes go from the roll
// to the lanes and back, with source tracks only from the lanes; the tune
// lab opens on the roll's track, hides behind the roll and runs its job
// through the window's operation.
#include "MainWindowTestSupport.h"
#include "editing/EditContext.h"
#include "editing/BlockClipboardEdits.h"
#include "studio/BlockClipboard.h"
#include "studio/Clipboard.h"

using namespace mivodaw;
using test::WindowFixture;

namespace
{
Song rollWindowSong()
{
    Song s;
    s.bpm = 120;
    s.lengthBars = 8;
    for (const char* name : { "Keys", "Bass", "Kick", "Snare", "Vocal" })
    {
        SongTrack t;
        t.name = t.id = name;
        t.sourceRef = juce::String (name) == "Kick" || juce::String (name) == "Snare" ? juce::String ("kick_808") : juce::String ("test_sine");
        t.notes.push_back ({ 4.0, 1.0, 60, 0.8, 1.0, {} });
        t.notes.push_back ({ 6.0, 0.5, 64, 0.7, 1.0, {} });
        s.tracks.push_back (t);
    }
    s.tracks[4].sourceKind = "audio";
    s.tracks[4].notes.clear();
    SongAudioClip take;
    take.file = "songs/take.wav";
    take.lengthBeats = 4;
    s.tracks[4].audioClips.push_back (take);
    return s;
}

struct RollWindow : WindowFixture
{
    std::unique_ptr<MainComponent> w;

    RollWindow() { studio::clipboard().useStringForTesting(); }
    ~RollWindow() override
    {
        studio::clipboard().restoreSystem();
        studio::blockClipboard() = {};
    }

    void open()
    {
        const auto file = root.getChildFile ("songs/rolls.json");
        ASSERT_TRUE (saveSong (rollWindowSong(), file));
        root.getChildFile ("songs/take.wav").replaceWithText ("RIFF");
        w = openWindow();
        w->setSize (1400, 900);
        w->session.loadSong (file);
        w->session.afterSongOpened();
        ASSERT_TRUE (pumpUntil ([this] { return ! w->session.songOpenPhasePending && w->lanes.size() >= 5; }, 10000));
        w->resized();
    }
    size_t undoDepth() const { return w->session.history.undoTexts.size(); }
};
} // namespace

TEST_F (RollWindow, OpeningTheRollOrAKitTakesNoUndoStep)
{
    open();
    for (int track : { 0, 2, 3 })
    {
        w->openPianoRoll (track, false);
        ASSERT_TRUE (w->pianoRoll.isVisible()) << track;
        w->showPianoRoll (false);
    }
    EXPECT_EQ (undoDepth(), 0u);
    EXPECT_FALSE (w->session.history.canUndo());
}

TEST_F (RollWindow, NotesTravelBetweenTheRollAndTheLanesThroughOneCopy)
{
    open();
    auto& copy = studio::blockClipboard();

    // The lanes copy two notes of Keys and one of Bass: each keeps its track.
    w->laneStack.binder.selection.noteSelection = { { 0, { 0, 1 } }, { 1, { 0 } } };
    auto ctx = mivodaw::editing::editContextNow (w->studio, w->actions);
    editing::copyToClipboard (ctx);
    ASSERT_EQ (copy.clipboardNotes.size(), 3u);
    EXPECT_EQ (copy.clipboardNoteTracks, (std::vector<int> { 0, 0, 1 }));

    // The roll on Bass pastes the same copy onto its own track.
    w->openPianoRoll (1, false);
    auto& roll = w->pianoRoll;
    EXPECT_EQ (roll.sharedClipboard, &copy.clipboardNotes);
    roll.playheadBeat = 16.0;
    const auto bassBefore = w->session.song.tracks[1].notes.size();
    ASSERT_TRUE (roll.pasteNotes());
    EXPECT_EQ (w->session.song.tracks[1].notes.size(), bassBefore + 3);
    EXPECT_EQ (w->session.song.tracks[0].notes.size(), 2u) << "the roll pastes on its own track only";

    // The roll's copy: notes without source tracks, the text on the clipboard.
    roll.selection = { 0 };
    roll.copyNotes();
    ASSERT_EQ (copy.clipboardNotes.size(), 1u);
    EXPECT_TRUE (copy.clipboardNoteTracks.empty());
    EXPECT_TRUE (studio::clipboard().text().startsWith (R"({"mivodaw_notes")"));
    w->showPianoRoll (false);

    // The lanes paste it onto the selected track.
    w->laneStack.binder.selection.selectedTrack = 3;
    w->engineLink.stopPlayback();
    const auto snareBefore = w->session.song.tracks[3].notes.size();
    auto after = mivodaw::editing::editContextNow (w->studio, w->actions);
    editing::pasteBlock (after);
    EXPECT_EQ (w->session.song.tracks[3].notes.size(), snareBefore + 1);
    EXPECT_EQ (w->session.song.tracks[3].notes.back().pitch, w->session.song.tracks[1].notes[0].pitch);
}

TEST_F (RollWindow, TheTuneLabOpensOnTheRollsTrackAndHidesBehindTheRoll)
{
    open();
    w->rollTrackIndex = 4;
    w->laneStack.binder.selection.selectedTrack = 4;
    w->openTuneLab(); // the menu item "Tune Lab (Context-Tune)"
    ASSERT_TRUE (w->viewState.tuneOpen);
    EXPECT_TRUE (w->tunePanel.isVisible());
    EXPECT_EQ (w->tunePanel.state.trackName, "Vocal");
    EXPECT_TRUE (w->tunePanel.state.hasClip);
    EXPECT_EQ (w->tunePanel.state.guideNames, juce::StringArray ({ "Keys", "Bass", "Kick", "Snare" }));
    EXPECT_GE (w->tunePanel.getHeight(), 170);

    // TUNE runs the tool through the window's operation and one undo takes the tuning back.
    test::fakeTool (root, "retune.py",
                    "open(sys.argv[2], 'w').write('RIFF')\n"
                    "open(sys.argv[sys.argv.index('--report') + 1], 'w').write('{\"stats\": {\"corrected\": 1, \"events\": 1}, \"notes\": []}')");
    w->tunePanel.onTune ("tpain", 1.0f, false, {}, false);
    EXPECT_TRUE (w->tunePanel.state.running);
    const auto& clip = w->session.song.tracks[4].audioClips[0];
    ASSERT_TRUE (pumpUntil ([&] { return ! w->tunePanel.state.running; }, 20000));
    EXPECT_EQ (clip.file, "songs/_tuned_take_tpain.wav");
    EXPECT_TRUE (w->headerBar.statusLabel.getText().startsWith ("tuned Vocal: 1/1 notes")) << w->headerBar.statusLabel.getText();
    w->session.undo();
    EXPECT_EQ (w->session.song.tracks[4].audioClips[0].file, "songs/take.wav");

    // The roll covers it; back on the arrangement it shows again; the cross closes it.
    w->openPianoRoll (0, false);
    EXPECT_FALSE (w->tunePanel.isVisible());
    w->showPianoRoll (false);
    EXPECT_TRUE (w->tunePanel.isVisible());
    w->tunePanel.pressAt ({ (float) w->tunePanel.getWidth() - 25.0f, 12.0f });
    EXPECT_FALSE (w->viewState.tuneOpen);
    EXPECT_FALSE (w->tunePanel.isVisible());
}

TEST_F (RollWindow, TheOperationMenuOffersThePocketAndTheRollDrawsIt)
{
    root.getChildFile ("library").createDirectory();
    ASSERT_TRUE (test::sourceRoot().getChildFile ("library/grooves.json").copyFileTo (root.getChildFile ("library/grooves.json")));
    open();
    w->openPianoRoll (1, false);
    auto& roll = w->pianoRoll;
    const auto menu = roll.buildOpsMenu (0);
    juce::StringArray pockets;
    for (juce::PopupMenu::MenuItemIterator it (menu.menu); it.next();)
        if (it.getItem().text.startsWith ("Show the pocket") && it.getItem().subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator sub (*it.getItem().subMenu); sub.next();)
            {
                pockets.add (sub.getItem().text);
                if (sub.getItem().text == "swing_56" && sub.getItem().action)
                    sub.getItem().action();
            }
    EXPECT_EQ (pockets.joinIntoString (","), "Off,straight,swing_56,swing_62,pushed,laid_back");
    EXPECT_EQ (roll.pocketName, "swing_56");
    EXPECT_EQ (roll.pocketOffsets.size(), 16u);
    EXPECT_EQ (roll.pocketAccents.size(), 16u);
    EXPECT_TRUE (w->headerBar.statusLabel.getText().startsWith ("POCKET: swing_56"));
    EXPECT_EQ (undoDepth(), 0u) << "a pocket is a view, not an edit";
}

// When the note-operation menu closes, with an item chosen or dismissed, the
// roll has the keys again (whatever took them while the menu was up), so
// ctrl+C and ctrl+V act without another click in the roll.
TEST_F (RollWindow, TheRollHasTheKeysAgainWhenItsMenuCloses)
{
    open();
    juce::DocumentWindow window ("MIVO DAW", juce::Colours::black, juce::DocumentWindow::allButtons, true);
    window.setUsingNativeTitleBar (true);
    window.setContentNonOwned (w.get(), true);
    window.setVisible (true);
    w->openPianoRoll (1, false);
    auto& roll = w->pianoRoll;
    roll.grabKeyboardFocus();
    if (! pumpUntil ([&] { return roll.hasKeyboardFocus (false); }, 3000))
    {
        window.clearContentComponent();
        GTEST_SKIP() << "the display gives no keyboard focus";
    }
    int chosen = 0;
    const std::vector<std::function<void()>> actions { [&chosen] { ++chosen; } };
    for (const int item : { 0, PianoRollEditor::OpsMenu::firstId })
    {
        SCOPED_TRACE (item == 0 ? "dismissed" : "an item chosen");
        w->grabKeyboardFocus(); // where the keys went while the menu was up
        ASSERT_TRUE (pumpUntil ([&] { return ! roll.hasKeyboardFocus (false); }, 2000));
        roll.opsMenuClosed (item, actions);
        const bool back = pumpUntil ([&] { return roll.hasKeyboardFocus (false); }, 3000);
        // Tests beside this one share the display and may take its focus: the
        // window must still hold it for the roll's to tell anything.
        auto* peer = w->getPeer();
        if (! back && ! (peer != nullptr && peer->isFocused()))
        {
            window.clearContentComponent();
            GTEST_SKIP() << "the display gave the keyboard focus elsewhere";
        }
        EXPECT_TRUE (back) << "the roll did not take the keys back as its menu closed";
    }
    EXPECT_EQ (chosen, 1);
    window.clearContentComponent();
}
