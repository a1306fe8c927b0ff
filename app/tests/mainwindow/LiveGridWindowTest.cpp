// The live grid inside the window: the capture self-test of the program
// itself, and the performance view with seeded slots, a playing and a
// queued cell, REC armed, a pointed slot and the deck.
#include "MainWindowTestSupport.h"
#include "lanes/grid/GridModel.h"

using namespace mivodaw;
using mivodaw::test::ScopedEnv;
using mivodaw::test::WindowFixture;

// The program itself as a child process (MainStartupTest.cpp).
juce::String runProgram (const juce::StringArray& args, int& exitCode);

namespace
{
// An 8-bar song whose first two tracks hold a note loop and an audio loop in scene 0.
Song captureSong()
{
    Song s;
    s.bpm = 120;
    s.lengthBars = 8;
    for (int i = 0; i < 2; ++i)
    {
        SongTrack t;
        t.id = t.name = i == 0 ? "Keys" : "Drums";
        t.sourceRef = "test_sine";
        SongSlot slot;
        slot.filled = true;
        slot.lengthBeats = 4;
        SongNote n;
        n.len = 1;
        slot.notes.push_back (n);
        t.slots.push_back (slot);
        s.tracks.push_back (t);
    }
    return s;
}
} // namespace

TEST_F (WindowFixture, CaptureSelfTestPrintsTheGrownLength)
{
    saveSong (captureSong(), root.getChildFile ("songs/capture.json"));
    ScopedEnv name ("MIVODAW_SONG", "capture"), capture ("MIVODAW_TEST_CAPTURE", "1");
    int exitCode = -1;
    const auto lines = juce::StringArray::fromLines (runProgram ({}, exitCode));
    EXPECT_EQ (exitCode, 0);
    EXPECT_TRUE (lines.contains ("[capture-test] lengthBars=12")) << lines.joinIntoString ("\n");
    // Committed as an edit: the song file holds the captured notes.
    Song saved;
    ASSERT_TRUE (loadSong (root.getChildFile ("songs/capture.json"), saved));
    EXPECT_EQ (saved.tracks[0].notes.size(), 8u);
}

TEST_F (WindowFixture, ThePerformanceViewShowsSlotsLaunchesAndTheDeck)
{
    ScopedEnv size ("MIVODAW_SNAP_SIZE", nullptr);
    auto w = openWindow();
    w->setSize (1600, 1000);
    auto& g = w->liveGrid;
    ASSERT_EQ (g.song, &w->session.song);
    ASSERT_GE (w->session.song.tracks.size(), 4u);

    // Seed a few slots from the tracks, one undo step each.
    const auto before = w->session.history.undoTexts.size();
    for (auto [t, c] : { std::pair { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 1 }, { 0, 2 } })
        g.seedLoop (t, c);
    EXPECT_EQ (w->session.history.undoTexts.size(), before + 5);
    w->session.song.tracks[2].slots[1].follow = "next";

    w->headerBar.viewSwitch.onPick (4);
    ASSERT_TRUE (g.isVisible());
    g.stagedPlayingTrack = 0;
    g.stagedPlayingScene = 0;
    g.stagedProgress = 0.4;
    g.recording = true;
    g.togglePointed (2, 1);
    // The engine holds the seeded loops in its launcher slots: one is queued.
    const auto queued = g.launchHandleFor (1, 0);
    ASSERT_NE (queued, nullptr);
    queued->publishState (false, true, false, 0.0, 0.0);
    w->rollTrackIndex = 1;
    w->liveDeck.rebind();
    pump (50);
    const auto image = test::shoot (*w, "live_grid_performance.png");
    EXPECT_TRUE (w->liveDeck.isVisible());
    EXPECT_GT (w->liveDeck.pots.size(), 0) << "the selected lane's voice is on the pots";

    // The playing cell is lit in its track colour, unlike an idle one.
    const auto origin = g.getBoundsInParent().getPosition();
    const auto v = g.view();
    const auto lit = image.getPixelAt (origin.x + lanes::grid::cellBox (v, 0, 0).getCentreX(), origin.y + lanes::grid::cellBox (v, 0, 0).getY() + 8);
    const auto idle = image.getPixelAt (origin.x + lanes::grid::cellBox (v, 1, 0).getCentreX(), origin.y + lanes::grid::cellBox (v, 1, 0).getY() + 8);
    EXPECT_GT (lit.getBrightness(), idle.getBrightness());
}
