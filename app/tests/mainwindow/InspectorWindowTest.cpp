// The inspector in the window: an insert's name opens the track's rack
// scrolled to that insert, and a send let go at the bottom of its travel
// is taken away in one undo step, saved; and the open column follows the
// track pointed.
#include "MainWindowTestSupport.h"
#include "takes/TakeReview.h"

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

namespace
{
// The newest top-level component on the desktop that is not the window.
juce::Component* newestModsPopup (juce::Component* window)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != window && c->isVisible() && c->getWidth() > 0)
            return c;
    return nullptr;
}
} // namespace

// Both modulation menus open at their lanes, pictured; a take on the stand
// keeps them shut and says why.
TEST_F (WindowFixture, BothModulationMenusOnScreen)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    w->addToDesktop (0);
    w->setVisible (true);
    pump (50);
    auto song = w->session.song;
    ASSERT_GE (song.tracks.size(), 2u);
    if (song.buses.empty())
    {
        SongBus bus;
        bus.id = "space";
        song.buses.push_back (bus);
    }
    SongModulator duck;
    duck.kind = "follower";
    duck.target = "tracks." + song.tracks[1].name + ".gainDb";
    duck.source = song.tracks[0].name;
    duck.depth = -0.6;
    SongModulator busDuck = duck;
    busDuck.target = "buses." + song.buses[0].id + ".gainDb";
    song.modulators = { duck, busDuck };
    w->session.commit (song, "two ducks");
    w->laneStack.rebuild();

    for (const auto& [open, shot] : { std::pair<std::function<void()>, const char*> { [&] { w->modsMenu (1); }, "mods_menu_track.png" },
                                      std::pair<std::function<void()>, const char*> { [&] { w->busModsMenu (0); }, "mods_menu_bus.png" } })
    {
        SCOPED_TRACE (shot);
        open();
        // Pictured at once: without a window manager the menu closes at its first tick.
        juce::Component::SafePointer<juce::Component> popup (newestModsPopup (w.get()));
        ASSERT_NE (popup, nullptr);
        EXPECT_GT (popup->getHeight(), 60);
        test::shoot (*popup, shot);
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (pumpUntil ([&] { return newestModsPopup (w.get()) == nullptr; }, 5000));
    }

    auto take = w->session.song;
    take.bpm += 2.0;
    saveSong (take, root.getChildFile ("songs/_prop_" + w->session.songName + ".json"));
    w->takeDesk.ownReview->loadTake ("_prop_" + w->session.songName);
    w->takeStand.auditioningTake = true;
    w->modsMenu (1);
    EXPECT_EQ (newestModsPopup (w.get()), nullptr);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "the take is on the stand - KEEP it (or PASS) before editing the song");
    w->takeStand.auditioningTake = false;
}

namespace
{
int inspectorPixelsApart (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

juce::Image inspectorPicture (InspectorPanel& panel)
{
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g (image);
    panel.paint (g);
    return image;
}

// What the screen holds after the panel's asks: each asked area painted
// again over the old picture, the rest left as it was.
void paintAsked (InspectorPanel& panel, juce::Image& picture, const test::RepaintRecorder& asks)
{
    std::vector<juce::Rectangle<int>> areas = asks.areas;
    if (asks.wholes > 0)
        areas.push_back (panel.getLocalBounds());
    for (const auto& area : areas)
    {
        picture.clear (area); // what lies under the panel, drawn first
        juce::Graphics g (picture);
        g.reduceClipRegion (area);
        panel.paint (g);
    }
}
} // namespace

// With the column open, pointing another track (a lane's header, the device
// port) shows that track's sections and values at the next tick: what the
// screen holds then is what a fresh paint of the column draws.
TEST_F (WindowFixture, TheOpenInspectorFollowsTheTrackPointed)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1600, 900);
    auto song = w->session.song;
    ASSERT_GE (song.tracks.size(), 3u);
    // Tracks that draw apart: their own names, chains and levels.
    song.tracks[1].gainDb = -18.0;
    song.tracks[2].fx.clear();
    song.tracks[2].pan = 0.6;
    w->session.commit (song, "tracks that differ");
    w->laneStack.rebuild();
    w->toggleInspectorAction();
    auto& panel = w->inspectorPanel;
    ASSERT_TRUE (panel.isVisible());
    ASSERT_FALSE (panel.getLocalBounds().isEmpty());

    const struct
    {
        const char* what;
        int from, to;
        std::function<void (MainComponent&, int)> point;
    } rows[] { { "a lane's header", 0, 1, [] (MainComponent& m, int t) { m.lanes[t]->onLaneClicked (false); } },
               { "the device port", 1, 2, [] (MainComponent& m, int t) { m.tracksSelectedAction (t, false); } },
               { "a lane's header back", 2, 0, [] (MainComponent& m, int t) { m.lanes[t]->onLaneClicked (false); } } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        r.point (*w, r.from);
        panel.timerCallback();
        auto screen = inspectorPicture (panel);
        const auto before = screen.createCopy();
        ASSERT_EQ (panel.cachedTrack, r.from);

        auto* asks = new test::RepaintRecorder();
        panel.setCachedComponentImage (asks);
        asks->wholes = 0; // installing it asked for a whole repaint
        asks->areas.clear();
        r.point (*w, r.to);
        ASSERT_EQ (panel.selectedTrack(), r.to);
        panel.timerCallback();
        paintAsked (panel, screen, *asks);
        panel.setCachedComponentImage (nullptr);

        const auto fresh = inspectorPicture (panel);
        EXPECT_EQ (panel.cachedTrack, r.to);
        EXPECT_GT (inspectorPixelsApart (before, fresh), 0) << "the two tracks draw apart";
        EXPECT_EQ (inspectorPixelsApart (screen, fresh), 0) << "the screen shows the track pointed";
    }
}
