// Leaving the piano roll for the song (Back, Escape, a page key) and the
// page keys of the View menu, in the whole window; the verdict's glass flash
// over the lanes on PASS and on the merge. Pictures go to MIVODAW_SHOT_DIR.
#include "MainWindowTestSupport.h"
#include "song/SongFile.h"
#include "takes/TakeReview.h"

using namespace mivodaw;
using test::WindowFixture;
using test::shoot;

namespace
{
bool canvasShown (MainComponent& w)
{
    if (! w.views.ruler.isVisible())
        return false;
    for (auto* lane : w.lanes)
        if (! lane->isVisible())
            return false;
    return true;
}

// Opens the roll on the first track with the transport running and the song
// edited in memory only, so that leaving the roll has something to save.
void openRollWhilePlaying (MainComponent& w)
{
    w.pianoRoll.bindTrack (&w.session.song, 0, false);
    w.showPianoRoll (true);
    w.session.song.masterGainDb = -3.25;
    w.startPlayback();
    ASSERT_TRUE (w.engineLink.isPlaying());
}
} // namespace

TEST_F (WindowFixture, BackLeavesTheRollForTheSongSavedStoppedAndInTheEngine)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    auto& v = w->views;
    juce::StringArray traced;
    w->actions.trace = [&] (const char* name) { traced.add (name); };

    // Three ways back; each ends in the same place.
    const std::pair<const char*, std::function<void()>> ways[] {
        { "Back button", [&] { v.backButton.triggerClick(); } },
        { "Escape", [&] { EXPECT_TRUE (w->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); } },
        { "backToSong", [&] { w->backToSong(); } },
    };
    for (const auto& [way, leave] : ways)
    {
        SCOPED_TRACE (way);
        openRollWhilePlaying (*w);
        traced.clear();
        leave();
        pump (20);

        EXPECT_FALSE (w->pianoRoll.isVisible());
        EXPECT_FALSE (v.backButton.isVisible());
        EXPECT_TRUE (canvasShown (*w));
        EXPECT_FALSE (v.hScrollBar.isVisible()) << "the song fits the canvas";
        EXPECT_FALSE (w->engineLink.isPlaying());
        EXPECT_EQ (w->headerBar.playButton.getButtonText(), "Play");
        EXPECT_EQ (songToText (w->engineLink.getEngineSong()), songToText (w->session.song));
        Song saved;
        ASSERT_TRUE (loadSong (w->session.songFile, saved));
        EXPECT_DOUBLE_EQ (saved.masterGainDb, -3.25);
        EXPECT_FALSE (w->lanes.isEmpty());
        if (juce::String (way) == "Back button")
        {
            EXPECT_TRUE (traced.contains ("backToSongAction"));
        }
        w->session.song.masterGainDb = 0.0;
    }

    // Zoomed past fit, the scroll bar comes back with the lanes.
    openRollWhilePlaying (*w);
    w->viewState.pixelsPerBeat = w->laneStack.fitPixelsPerBeat() * 3.0;
    w->backToSong();
    EXPECT_TRUE (v.hScrollBar.isVisible());

    // Escape without the roll is not the roll's.
    EXPECT_FALSE (w->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    w->actions.trace = nullptr;
}

TEST_F (WindowFixture, PageKeysLeaveThePageAndSetTheMixAndLiveToggles)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    auto& v = w->views;
    auto& table = w->studio.commandTable;

    // The View menu lists the pages with their keys.
    const auto menu = w->getMenuForIndex (2, "View");
    juce::StringArray items, hints;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        items.add (it.getItem().text);
        hints.add (it.getItem().shortcutKeyDescription);
    }
    for (auto [item, hint] : { std::pair { "Arrange", "F5" }, { "Mixer", "F6" }, { "Live (session grid)", "F7" } })
    {
        const int i = items.indexOf (item);
        ASSERT_GE (i, 0) << item;
        EXPECT_EQ (hints[i], hint) << item;
    }

    struct Step
    {
        const char* how;
        std::function<void()> run;
        bool mix, live;
    };
    const auto key = [&w] (int code) { return [&w, code] { EXPECT_TRUE (w->keyPressed (juce::KeyPress (code))); }; };
    const auto command = [&table] (const char* id) { return [&table, id] { EXPECT_TRUE (table.run (id)); }; };
    const Step steps[] {
        { "F6 from the roll", key (juce::KeyPress::F6Key), true, false },
        { "F7 from the mixer", key (juce::KeyPress::F7Key), false, true },
        { "F5 from the live grid", key (juce::KeyPress::F5Key), false, false },
        { "flip from the arrangement", command ("view.flipLive"), false, true },
        { "flip from the live grid", command ("view.flipLive"), false, false },
        { "mix from the score", command ("view.mix"), true, false },
        { "flip from the mixer", command ("view.flipLive"), false, true },
        { "arrange from the factory", command ("view.arrange"), false, false },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.how);
        const juce::String how (s.how);
        if (how.endsWith ("the roll"))
            openRollWhilePlaying (*w);
        if (how.endsWith ("the score"))
            w->showScore (true);
        if (how.endsWith ("the factory"))
            w->showFactory (true);
        s.run();

        EXPECT_FALSE (w->pianoRoll.isVisible());
        EXPECT_FALSE (v.scorePage.isVisible());
        EXPECT_FALSE (w->factoryPanel.isVisible());
        EXPECT_EQ (v.mixerViewButton.getToggleState(), s.mix);
        EXPECT_EQ (v.liveViewButton.getToggleState(), s.live);
        EXPECT_EQ (v.mixerPanel.isVisible(), s.mix);
        EXPECT_EQ (w->liveGrid.isVisible(), s.live);
        EXPECT_EQ (canvasShown (*w), ! s.mix && ! s.live);
        if (how.endsWith ("the roll"))
        {
            // Leaving the roll saved the song and stopped the music first.
            EXPECT_FALSE (w->engineLink.isPlaying());
            Song saved;
            ASSERT_TRUE (loadSong (w->session.songFile, saved));
            EXPECT_DOUBLE_EQ (saved.masterGainDb, -3.25);
        }
    }
}

TEST_F (WindowFixture, TheGlassFlashesPinkOnPassAndGreenOnTheMerge)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    w->tickPulse(); // the glass shows only after the first tick
    auto& glass = w->ghostGlass;
    const auto name = w->session.songName;
    auto take = w->session.song;
    take.masterGainDb += 2.0;
    ASSERT_FALSE (take.tracks.empty());
    SongNote touched;
    touched.start = 2.0;
    touched.pitch = 67;
    take.tracks[0].notes.push_back (touched); // a lane the take touches
    const auto proposal = root.getChildFile ("songs/_prop_" + name + ".json");

    // The panes the layout gives the lanes while the take is on the stand.
    const auto setPanes = [&]
    {
        w->resized();
        pump (5);
        ASSERT_FALSE (glass.panes.empty());
    };

    ASSERT_TRUE (saveSong (take, proposal));
    w->takeDesk.ownReview->loadTake ("_prop_" + name);
    setPanes();
    const auto panes = glass.panes;
    // The flash lasts 380 ms of the theme clock, held still here: a slow run
    // (the sanitised tree, a loaded machine) cannot end it before it is looked at.
    theme::setClockForTesting ([] { return 5000000u; });
    w->headerBar.toolbar.passButton.triggerClick();
    w->headerBar.toolbar.passButton.triggerClick();
    pump (20);
    EXPECT_FALSE (w->takeStand.hasPendingTake);
    EXPECT_EQ (glass.verdictPanes, panes);
    EXPECT_FALSE (glass.verdictAccepted);
    EXPECT_EQ (glass.verdictDurationMs, 380);
    EXPECT_TRUE (glass.isVisible());
    // A frame a third into the flash.
    theme::setClockForTesting ([start = glass.verdictStartMs] { return start + 120u; });
    shoot (*w, "glass_pass.png");
    theme::setClockForTesting ({});

    // The flash ends; the merge flashes green.
    glass.verdictPanes.clear();
    ASSERT_TRUE (saveSong (take, proposal));
    w->takeDesk.ownReview->loadTake ("_prop_" + name);
    setPanes();
    w->headerBar.toolbar.keepButton.triggerClick();
    pump (20);
    EXPECT_TRUE (glass.verdictPanes.empty()) << "KEEP itself flashes nothing";
    ASSERT_TRUE (saveSong (take, w->session.songFile));
    w->studio.agentHooks.takeMerged();
    EXPECT_FALSE (w->takeStand.hasPendingTake);
    EXPECT_FALSE (glass.verdictPanes.empty());
    EXPECT_TRUE (glass.verdictAccepted);
    EXPECT_EQ (glass.verdictDurationMs, 470);
    theme::setClockForTesting ([start = glass.verdictStartMs] { return start + 200u; });
    shoot (*w, "glass_merge.png");
    theme::setClockForTesting ({});
}
