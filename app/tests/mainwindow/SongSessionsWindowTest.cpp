// The song sessions in the window: the song box opens the picker over the
// frosted window (pictures of it in "NEW" order, filtered and A-Z), a pick
// opens a song and the open one only closes; "+ NEW" opens a starter song
// the song box then lists; an open restores the song's genre; a recovered
// song says so in the chat it opens on; the rail lists the projects.
#include "MainWindowTestSupport.h"
#include "base/UiSettings.h"
#include "browser/SongPicker.h"
#include "mainwindow/WindowOverlays.h"
#include "song/SongFile.h"
#include "theme/UiClock.h"

using namespace mivodaw;
using mivodaw::test::WindowFixture;

namespace
{
SongPicker* pickerOf (MainComponent& w) { return dynamic_cast<SongPicker*> (w.songPicker.get()); }
} // namespace

TEST_F (WindowFixture, TheSongBoxOpensThePickerOverTheFrostedWindow)
{
    const auto songs = root.getChildFile ("songs");
    for (const char* name : { "gold rush", "night drive", "_scratch" })
        songs.getChildFile ("v1_test.json").copyFileTo (songs.getChildFile (juce::String (name) + ".json"));
    auto w = openWindow();
    w->setSize (1440, 900);
    w->addToDesktop (0);
    w->setVisible (true);
    pump (60);
    const auto openName = w->session.songName;

    // As a click on the song box does: the start focus stops asking.
    w->lastPointerDownMs = theme::nowMs() + 1;
    w->songPickBox.showPopup();
    auto* picker = pickerOf (*w);
    ASSERT_NE (picker, nullptr);
    EXPECT_FALSE (w->songPickBox.isPopupActive()) << "the box's own menu never drops";
    ASSERT_NE (picker->backdrop, nullptr);
    EXPECT_EQ (picker->backdrop->getWidth(), w->getWidth()) << "the frosted window";
    EXPECT_EQ (picker->getBounds(), w->getLocalBounds());
    EXPECT_EQ (picker->panel.getY(), w->getLocalArea (w->songPickBox.getParentComponent(), w->songPickBox.getBounds()).getBottom() + 4);
    EXPECT_TRUE (picker->search.hasKeyboardFocus (false));
    EXPECT_TRUE (pumpUntil ([&] { return picker->getAlpha() >= 1.0f; }, 3000)) << "it fades in";
    EXPECT_TRUE (w->windowOverlays().bridgePairs.empty()) << "the header's marks are not drawn over it";
    EXPECT_EQ (picker->model.rowEntry (picker->list.getSelectedRow())->name, openName);
    test::shoot (*w, "song_picker_new.png");

    picker->search.setText ("OLD", true);
    pump (30);
    EXPECT_EQ (picker->getNumRows(), 1);
    test::shoot (*w, "song_picker_filtered.png");
    picker->search.setText ({}, true);
    pump (30);
    picker->sortNameButton.triggerClick();
    pump (30);
    EXPECT_EQ (picker->model.rowEntry (picker->getNumRows() - 1)->name, "_scratch");
    test::shoot (*w, "song_picker_az.png");

    // The open song: it only closes.
    const int generation = w->session.openGeneration;
    picker->onPick (openName);
    EXPECT_EQ (w->songPicker, nullptr);
    EXPECT_FALSE (w->windowOverlays().bridgePairs.empty());
    EXPECT_EQ (w->session.openGeneration, generation);

    // The box clicked twice: open, then closed.
    w->songPickBox.showPopup();
    ASSERT_NE (pickerOf (*w), nullptr);
    w->songPickBox.showPopup();
    EXPECT_EQ (w->songPicker, nullptr);

    // Another song: opened.
    w->songPickBox.showPopup();
    pickerOf (*w)->onPick ("gold rush");
    EXPECT_EQ (w->songPicker, nullptr);
    EXPECT_EQ (w->session.songName, "gold rush");
    EXPECT_EQ (w->songPickBox.getText(), "gold rush");
    pump (30);
    w->removeFromDesktop();
}

TEST_F (WindowFixture, NewSongOpensTheStarterSongAndTheListsFollow)
{
    auto w = openWindow();
    w->headerBar.newSongButton.triggerClick();
    pump (30);
    EXPECT_EQ (w->session.songName, "untitled_1");
    EXPECT_EQ (w->session.song.tracks.size(), 4u);
    EXPECT_EQ (w->songPickBox.getText(), "untitled_1");
    juce::StringArray items;
    for (int i = 0; i < w->songPickBox.getNumItems(); ++i)
        items.add (w->songPickBox.getItemText (i));
    EXPECT_TRUE (items.contains ("untitled_1"));
    EXPECT_TRUE (items.contains ("demo_track"));
    EXPECT_TRUE (w->browserRail.model.projects.contains ("untitled_1"));
    EXPECT_EQ (w->browserRail.model.projectLabels.at ("untitled_1"), "120 - Am");
    EXPECT_EQ (w->browserRail.model.currentSong, "untitled_1");
}

// "+ NEW" leaves behind what belonged to the song before: its loop (bars 9
// to 16 of a 16-bar song mean nothing on an 8-bar one) with the Loop button,
// the ruler and the agent's pinned bars, and the master check's verdict.
TEST_F (WindowFixture, ANewSongLeavesTheOldSongsLoopAndMasterCheckBehind)
{
    auto w = openWindow();
    w->actions.rulerLoopAction (32.0, 64.0);
    w->headerBar.loopButton.setToggleState (true, juce::dontSendNotification);
    w->engineLink.loopOn = true;
    w->refreshPins();
    ASSERT_TRUE (w->contextTray.shownPins.joinIntoString ("|").contains ("bars 9-16")) << w->contextTray.shownPins.joinIntoString ("|");
    w->fxRack.masterReport = juce::JSON::parse (R"({"pass": false, "score": 0.4, "target": "club", "checks": []})");

    w->headerBar.newSongButton.triggerClick();
    pump (30);
    ASSERT_EQ (w->session.songName, "untitled_1");
    EXPECT_LT (w->engineLink.loopStart, 0.0);
    EXPECT_LT (w->engineLink.loopEnd, 0.0);
    EXPECT_FALSE (w->engineLink.loopOn);
    EXPECT_FALSE (w->headerBar.loopButton.getToggleState());
    EXPECT_LT (w->views.ruler.loopEnd, 0.0);
    EXPECT_FALSE (w->contextTray.shownPins.joinIntoString ("|").contains ("bars ")) << w->contextTray.shownPins.joinIntoString ("|");
    EXPECT_TRUE (w->fxRack.masterReport.isVoid());

    // The same song opened again keeps its loop.
    w->actions.rulerLoopAction (4.0, 8.0);
    ASSERT_TRUE (w->loadSong (w->session.songFile));
    EXPECT_EQ (w->engineLink.loopStart, 4.0);
    EXPECT_EQ (w->engineLink.loopEnd, 8.0);
}

TEST_F (WindowFixture, AnOpenRestoresTheSongsGenre)
{
    setUiSetting ("genreFor:v1_test", "techno|user");
    auto w = openWindow();
    ASSERT_TRUE (w->loadSong (root.getChildFile ("songs/v1_test.json")));
    EXPECT_TRUE (w->headerBar.toolbar.genreBox.getText().equalsIgnoreCase ("techno"));
    EXPECT_GT (w->headerBar.toolbar.genreBox.getSelectedId(), 1);
    EXPECT_EQ (w->actions.genreSource, "user");
    ASSERT_TRUE (w->loadSong (root.getChildFile ("songs/demo_track.json")));
    EXPECT_EQ (w->headerBar.toolbar.genreBox.getSelectedId(), 1);
    EXPECT_EQ (w->actions.genreSource, "");
}

TEST_F (WindowFixture, ARecoveredSongSaysSoInTheChatItOpensOn)
{
    auto w = openWindow();
    const auto file = root.getChildFile ("songs/v1_test.json");
    Song song;
    ASSERT_TRUE (loadSong (file, song));
    const auto journal = w->session.journalFolder();
    journal.createDirectory();
    saveSong (song, journal.getChildFile ("v1_test-1700000000005.json"));
    file.replaceWithText ("{ \"tracks\": [");

    ASSERT_TRUE (w->loadSong (file));
    pump (30);
    bool told = false;
    for (const auto& e : w->chatPanel.entries)
        told = told || e.text.contains ("Recovered your session from the crash journal (v1_test-1700000000005.json)");
    EXPECT_TRUE (told);
    EXPECT_TRUE (file.getSiblingFile ("v1_test.json.broken").existsAsFile());
}
