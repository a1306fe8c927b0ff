// Every lane and every strip within reach: at 1220x720, 1600x1000 and
// 3840x2160, with each combination of the device row, a take on the stand,
// History and the rack, every lane (the bus rows too) can be scrolled into
// full view, header included, and the scroll range ends on the last lane's
// full height; the mixer scrolls to its last strip; the wheel between two
// lanes scrolls as it does on them. Pictures go to MIVODAW_SHOT_DIR when it
// is set.
#include "MainWindowTestSupport.h"
#include "takes/TakeReview.h"

using namespace mivodaw;
using test::WindowFixture;

namespace
{
// One turn of the wheel over a component at a point (its own coordinates).
void turnWheel (juce::Component& c, juce::Point<float> at, float deltaY)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    const auto now = juce::Time::getCurrentTime();
    c.mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now,
                                        0, false),
                      wheel);
}

struct LaneReach : WindowFixture
{
    std::unique_ptr<MainComponent> w;

    void open()
    {
        w = openWindow();
        ASSERT_GT (w->lanes.size(), 5);
        ASSERT_FALSE (w->session.song.buses.empty());
    }

    // The take adds a track: its lane joins the others.
    void standTake (bool on)
    {
        if (on == w->takeStand.hasPendingTake)
            return;
        if (! on)
        {
            w->takeDesk.ownReview->clearTake();
            return;
        }
        auto take = w->session.song;
        auto extra = take.tracks.back();
        extra.name = extra.id = "Extra";
        take.tracks.push_back (extra);
        ASSERT_TRUE (saveSong (take, root.getChildFile ("songs/_prop_" + w->session.songName + ".json")));
        w->takeDesk.ownReview->loadTake ("_prop_" + w->session.songName);
        ASSERT_TRUE (w->takeStand.hasPendingTake);
    }

    void scrollLanesTo (double start)
    {
        w->views.vScrollBar.setCurrentRangeStart (start, juce::dontSendNotification);
        w->resized();
    }
};
} // namespace

TEST_F (LaneReach, EveryLaneComesIntoFullViewWhateverIsOpen)
{
    open();
    const juce::Point<int> sizes[] = { { 1220, 720 }, { 1600, 1000 }, { 3840, 2160 } };
    for (const auto size : sizes)
        for (int combo = 0; combo < 16; ++combo)
        {
            const bool devices = (combo & 1) != 0, take = (combo & 2) != 0, history = (combo & 4) != 0, rack = (combo & 8) != 0;
            SCOPED_TRACE (juce::String (size.x) + "x" + juce::String (size.y) + (devices ? " devices" : "") + (take ? " take" : "")
                          + (history ? " history" : "") + (rack ? " rack" : ""));
            standTake (take);
            w->viewState.deviceRowFolded = ! devices;
            w->deviceRowDesk.reveal = 1.0f;
            w->viewState.historyOpen = history;
            w->viewState.fxRackOpen = rack;
            w->setSize (size.x, size.y);
            scrollLanesTo (0.0);
            const auto& L = w->views.area;
            ASSERT_TRUE (L.lanesShown);
            const auto area = L.lanesRect;
            EXPECT_GE (area.getHeight(), mainwindow::laneAreaFloor);
            EXPECT_EQ (L.fxRackShown, rack);
            EXPECT_EQ (L.historyShown, history);
            if (rack)
            {
                EXPECT_GE (L.fxRack.getHeight(), 100) << "the rack gives way, it does not vanish";
            }
            if (history)
            {
                EXPECT_GE (L.historyPanel.getHeight(), 100);
            }

            // The scroll range ends on the last lane's full height.
            auto& bar = w->views.vScrollBar;
            if (L.vScrollShown)
            {
                EXPECT_EQ (bar.getMaximumRangeLimit(), L.contentHeight);
                scrollLanesTo (1.0e9);
            }
            const int last = w->lanes.size() - 1;
            const auto lastLane = w->lanes[last]->getBounds().expanded (0, 2);
            EXPECT_TRUE (area.contains (lastLane)) << lastLane.toString() << " in " << area.toString();
            EXPECT_EQ (lastLane.getBottom(), L.vScrollShown ? area.getBottom() : lastLane.getBottom());

            // Every lane: scrolled to its top, it shows whole, its header column too.
            for (int i = 0; i <= last; ++i)
            {
                if (L.lanes[(size_t) i].hidden)
                    continue;
                EXPECT_LE (L.lanes[(size_t) i].height, area.getHeight()) << "lane " << i << " is never taller than the area";
                scrollLanesTo (L.lanes[(size_t) i].contentTop);
                const auto b = w->lanes[i]->getBounds();
                EXPECT_FALSE (b.isEmpty()) << "lane " << i;
                EXPECT_TRUE (area.contains (b)) << "lane " << i << " " << b.toString() << " in " << area.toString();
                EXPECT_EQ (b.getX(), area.getX()) << "its header column starts the lane";
                EXPECT_EQ (w->views.area.lanes[(size_t) i].sliceTop, 0);
                EXPECT_EQ (w->views.area.lanes[(size_t) i].sliceHeight, b.getHeight()) << "the lane's whole height answers the mouse";
            }
            if (size.x == 1220 && combo == 15)
                test::shoot (*w, "reach_1220_everything_open.png");
        }
    standTake (false);
}

// Where the open device row would leave the lanes less than their floor it
// shows folded, and asking it open says why.
TEST_F (LaneReach, TheDeviceRowWithoutRoomShowsFoldedAndSaysWhy)
{
    open();
    w->viewState.fxRackOpen = w->viewState.historyOpen = true;
    w->viewState.deviceRowFolded = true;
    w->setSize (1220, 720);
    w->deviceRowDesk.toggleFold(); // open it
    w->deviceRowDesk.reveal = 1.0f;
    w->resized();
    EXPECT_FALSE (w->viewState.deviceRowFolded) << "the row's own state is what was asked";
    EXPECT_TRUE (w->views.area.deviceRowSqueezed);
    EXPECT_EQ (w->deviceRow.getHeight(), 18);
    EXPECT_TRUE (w->deviceRow.rowFolded) << "drawn folded";
    EXPECT_EQ (w->headerBar.statusLabel.getText(), factory::DeviceRowDesk::needRoomText);
    w->viewState.historyOpen = false;
    w->resized();
    EXPECT_FALSE (w->views.area.deviceRowSqueezed) << "with History closed it has its room";
    EXPECT_EQ (w->deviceRow.getHeight(), 152);
    EXPECT_FALSE (w->deviceRow.rowFolded);
}

// The mixer page scrolls by the wheel to its last track strip, wholly left of
// the BUS divider, with the buses and the master in the panel.
TEST_F (LaneReach, TheMixerScrollsToEveryStrip)
{
    open();
    w->views.mixerViewButton.setToggleState (true, juce::sendNotificationSync);
    auto& m = w->views.mixerPanel;
    ASSERT_TRUE (m.isVisible());
    const juce::Point<int> sizes[] = { { 1220, 720 }, { 1600, 1000 }, { 3840, 2160 } };
    for (const auto size : sizes)
        for (int combo = 0; combo < 4; ++combo)
        {
            const bool history = (combo & 1) != 0, rack = (combo & 2) != 0;
            SCOPED_TRACE (juce::String (size.x) + "x" + juce::String (size.y) + (history ? " history" : "") + (rack ? " rack" : ""));
            w->viewState.historyOpen = history;
            w->viewState.fxRackOpen = rack;
            w->setSize (size.x, size.y);
            m.scrollX = 0;
            const int tracks = (int) w->session.song.tracks.size();
            const auto centre = m.getLocalBounds().getCentre().toFloat();
            for (int turn = 0; turn < 40; ++turn)
                turnWheel (m, centre, -0.25f);
            EXPECT_EQ (m.scrollX, m.scrollRange());
            const auto lastStrip = m.stripBounds (tracks - 1);
            EXPECT_GE (lastStrip.getX(), 0);
            EXPECT_LE (lastStrip.getRight(), m.busAreaX() - 4) << "clear of the BUS divider";
            EXPECT_LE (m.masterBounds().getRight(), m.getWidth());
            for (int j = 0; j < (int) w->session.song.buses.size(); ++j)
                EXPECT_GE (m.busBounds (j).getX(), m.busAreaX());
            if (size.x == 1220 && combo == 2)
                test::shoot (*w, "reach_1220_mixer_scrolled.png");
        }
}

// The docked mixer, where the window has room for it, scrolls to its last strip too.
TEST_F (LaneReach, TheDockedMixerScrollsToEveryStrip)
{
    open();
    for (int t = 0; t < 48; ++t) // more tracks than the dock shows at once at 3840 px
    {
        auto extra = w->session.song.tracks[(size_t) (t % 6)];
        extra.name = extra.id = extra.name + " " + juce::String (t + 2);
        w->session.song.tracks.push_back (extra);
    }
    w->laneStack.rebuild();
    w->viewState.mixDockOn = true;
    w->viewState.fxRackOpen = w->viewState.historyOpen = false;
    w->viewState.deviceRowFolded = true;
    for (const auto size : { juce::Point<int> (1920, 1080), juce::Point<int> (3840, 2160) })
    {
        SCOPED_TRACE (size.x);
        w->setSize (size.x, size.y);
        auto& dock = w->views.mixDockPanel;
        ASSERT_TRUE (dock.isVisible());
        ASSERT_GT (dock.scrollRange(), 0);
        dock.scrollX = 0;
        const auto centre = dock.getLocalBounds().getCentre().toFloat();
        for (int turn = 0; turn < 200 && dock.scrollX < dock.scrollRange(); ++turn)
            turnWheel (dock, centre, -0.25f);
        EXPECT_EQ (dock.scrollX, dock.scrollRange());
        EXPECT_LE (dock.stripBounds ((int) w->session.song.tracks.size() - 1).getRight(), dock.busAreaX() - 4);
    }
}

// The 4 px between two lanes belong to no lane: the wheel there scrolls the
// lanes as it does over them.
TEST_F (LaneReach, TheWheelBetweenTwoLanesScrollsThem)
{
    open();
    w->viewState.fxRackOpen = true;
    w->setSize (1220, 720);
    scrollLanesTo (0.0);
    ASSERT_TRUE (w->views.area.vScrollShown);
    const auto a = w->lanes[0]->getBounds(), b = w->lanes[1]->getBounds();
    ASSERT_LT (a.getBottom(), b.getY());
    const juce::Point<int> gap (a.getX() + 100, a.getBottom() + 1);
    w->setVisible (true);
    ASSERT_EQ (w->getComponentAt (gap), w.get()) << "the point lies between the lanes";
    const auto before = w->views.vScrollBar.getCurrentRangeStart();
    turnWheel (*w, gap.toFloat(), -0.2f);
    EXPECT_GT (w->views.vScrollBar.getCurrentRangeStart(), before);
}
