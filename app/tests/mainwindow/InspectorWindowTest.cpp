// The inspector in the window: an insert's name opens the track's rack
// scrolled to that insert, and a send let go at the bottom of its travel
// is taken away in one undo step, saved.
#include "MainWindowTestSupport.h"

using namespace mivodaw;
using test::WindowFixture;

TEST_F (WindowFixture, AnInsertsNameOpensTheRackAtThatInsert)
{
    auto w = openWindow();
    w->setSize (1100, 800);
    w->resized();
    auto song = w->session.song;
    ASSERT_GE (song.tracks.size(), 2u);
    song.tracks[1].fx.clear();
    for (int k = 0; k < 12; ++k)
    {
        SongFx fx;
        fx.id = k % 2 == 0 ? "fx_comp" : "fx_delay";
        song.tracks[1].fx.push_back (fx);
    }
    w->session.commit (song, "a long chain");

    for (const int fx : { 11, 0, 6 })
    {
        SCOPED_TRACE (fx);
        w->inspectorPanel.openTrackRack (1, fx);
        ASSERT_TRUE (w->fxRack.isVisible());
        EXPECT_EQ (w->fxRack.kind, FxRackPanel::Kind::track);
        EXPECT_EQ (w->fxRack.targetIndex, 1);
        ASSERT_EQ (w->fxRack.modules.size(), 12);
        const auto module = w->fxRack.modules[fx]->getBounds();
        const auto view = w->fxRack.viewport.getViewArea();
        EXPECT_TRUE (view.contains (module)) << view.toString() << " shows " << module.toString();
    }
    EXPECT_LT (w->fxRack.viewport.getViewArea().getWidth(), w->fxRack.modules[11]->getRight()) << "the chain is wider than the view";

    // An insert past the chain, or a track the song lacks, moves nothing.
    const auto view = w->fxRack.viewport.getViewArea();
    w->inspectorPanel.openTrackRack (1, 40);
    EXPECT_EQ (w->fxRack.viewport.getViewArea(), view);
    w->inspectorPanel.openTrackRack (99, 0);
    EXPECT_EQ (w->fxRack.targetIndex, 1);
}

TEST_F (WindowFixture, ASendPulledFromTheInspectorIsOneUndoStep)
{
    auto w = openWindow();
    auto song = w->session.song;
    ASSERT_FALSE (song.tracks.empty());
    SongBus bus;
    bus.id = "space";
    song.buses.push_back (bus);
    song.tracks[0].sends = { { "space", -60.0, false } };
    w->session.commit (song, "a send at the bottom");
    const auto undo = w->session.history.undoTexts.size();

    w->inspectorPanel.pullSend (0, "space");
    EXPECT_TRUE (w->session.song.tracks[0].sends.empty());
    EXPECT_EQ (w->session.history.undoTexts.size(), undo + 1);
    Song saved;
    ASSERT_TRUE (loadSong (w->session.songFile, saved));
    EXPECT_TRUE (saved.tracks[0].sends.empty()) << "saved at once";
    w->session.undo();
    ASSERT_EQ (w->session.song.tracks[0].sends.size(), 1u);
    EXPECT_EQ (w->session.song.tracks[0].sends[0].gainDb, -60.0);
}
