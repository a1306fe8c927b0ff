// The main area in the whole window: pages and their exclusions, the canvas
// zoom and the navigator, the device row, the focus ring, and the pictures
// of each state (written to MIVODAW_SHOT_DIR when it is set).
#include "MainWindowTestSupport.h"
#include "base/UiSettings.h"

using namespace mivodaw;
using test::ScopedEnv;
using test::WindowFixture;
using test::shoot;

namespace
{
struct ViewsClock
{
    ViewsClock() { theme::setClockForTesting ([this] { return now; }); }
    ~ViewsClock() { theme::setClockForTesting ({}); }
    juce::uint32 now = 10000000;
};
} // namespace

TEST_F (WindowFixture, PagesCoverTheCanvasAndCloseEachOther)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    auto& v = w->views;
    auto canvasShown = [&] { return v.ruler.isVisible() && w->lanes[0]->isVisible(); };
    ASSERT_FALSE (w->lanes.isEmpty());
    EXPECT_TRUE (canvasShown());
    // A hidden page's timer stops: it has nothing to do until the page shows.
    EXPECT_FALSE (v.mixerPanel.isTimerRunning());
    EXPECT_FALSE (v.scorePage.isTimerRunning());

    // The mixer through the view switch, then the score closes it through its toggle.
    w->headerBar.viewSwitch.onPick (3);
    EXPECT_TRUE (v.mixerPanel.isVisible());
    EXPECT_TRUE (v.mixerPanel.isTimerRunning());
    EXPECT_TRUE (v.mixerViewButton.getToggleState());
    EXPECT_EQ (w->headerBar.viewSwitch.currentIndex(), 3);
    EXPECT_EQ (v.mixerPanel.getBounds(), v.area.mixerPanel);
    EXPECT_FALSE (canvasShown());
    shoot (*w, "page_mix_1600.png");

    w->showScore (true);
    EXPECT_FALSE (v.mixerPanel.isVisible());
    EXPECT_FALSE (v.mixerViewButton.getToggleState());
    EXPECT_TRUE (v.scorePage.isVisible());
    EXPECT_FALSE (v.mixerPanel.isTimerRunning());
    EXPECT_TRUE (v.scorePage.isTimerRunning());
    EXPECT_EQ (v.scorePage.song, &w->session.song);
    EXPECT_EQ (w->headerBar.viewSwitch.currentIndex(), 2);
    shoot (*w, "page_score_1600.png");

    // The factory closes the score; the live grid closes the factory.
    w->showFactory (true);
    EXPECT_FALSE (v.scorePage.isVisible());
    EXPECT_FALSE (v.scorePage.isTimerRunning());
    EXPECT_TRUE (w->factoryPanel.isVisible());
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "THE FACTORY - the song as a rack: pots edit live + persist; FACE|CIRCUIT turns it around; dbl-click a module = its face");
    shoot (*w, "page_factory_1600.png");
    w->headerBar.viewSwitch.onPick (4);
    EXPECT_FALSE (w->factoryPanel.isVisible());
    EXPECT_TRUE (w->liveGrid.isVisible());
    EXPECT_EQ (w->headerBar.viewSwitch.currentIndex(), 4);
    shoot (*w, "page_live_1600.png");

    // Closing the factory while the live grid shows leaves the canvas hidden.
    w->showFactory (false);
    EXPECT_FALSE (canvasShown());
    EXPECT_FALSE (v.hScrollBar.isVisible());

    // The piano roll hides the live grid directly, its toggle cleared silently.
    w->showPianoRoll (true);
    EXPECT_FALSE (w->liveGrid.isVisible());
    EXPECT_FALSE (v.liveViewButton.getToggleState());
    EXPECT_TRUE (v.backButton.isVisible());
    EXPECT_EQ (w->pianoRoll.getBounds(), v.area.pianoRoll);
    shoot (*w, "page_roll_1600.png");

    // Back to the arrangement: fitted, so no scroll bar.
    w->headerBar.viewSwitch.onPick (1);
    EXPECT_FALSE (w->pianoRoll.isVisible());
    EXPECT_TRUE (canvasShown());
    EXPECT_EQ (w->viewState.pixelsPerBeat, 0.0);
    EXPECT_FALSE (v.hScrollBar.isVisible());
    EXPECT_EQ (w->headerBar.viewSwitch.currentIndex(), 1);
}

TEST_F (WindowFixture, CanvasZoomsAndTheNavigatorFollows)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    auto& v = w->views;
    const double L = w->laneStack.songLengthBeats();
    ASSERT_GT (L, 8.0);
    EXPECT_EQ (v.navigator.lengthBeats, std::max (L, 4.0));
    EXPECT_TRUE (v.navigator.modelValid);
    EXPECT_FALSE (v.hScrollBar.isVisible());
    EXPECT_EQ (w->lanes[0]->pixelsPerBeat, 0.0);

    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE (w->studio.commandTable.run ("view.zoomIn"));
    EXPECT_GT (w->viewState.pixelsPerBeat, w->laneStack.fitPixelsPerBeat());
    EXPECT_TRUE (v.hScrollBar.isVisible());
    EXPECT_EQ (w->lanes[0]->pixelsPerBeat, w->viewState.pixelsPerBeat);
    EXPECT_NEAR (v.navigator.viewBeats, w->laneStack.visibleBeats(), 1e-9);
    EXPECT_GT (w->hearStrip.windowEnd, 0.0);
    shoot (*w, "canvas_zoomed_1600.png");

    // A range selected on the navigator: the canvas shows it.
    v.navigator.pressAt (v.navigator.xOf (L * 0.75), false);
    v.navigator.dragTo (v.navigator.xOf (L * 0.9));
    EXPECT_TRUE (v.navigator.selecting);
    shoot (*w, "navigator_selecting_1600.png");
    v.navigator.releaseAt (v.navigator.xOf (L * 0.9));
    EXPECT_NEAR (w->viewState.viewStartBeat, L * 0.75, 0.2);

    // The scroll bar moves the canvas; the sync clamps.
    w->scrollBarMoved (&v.hScrollBar, 1.0e6);
    EXPECT_LE (w->viewState.viewStartBeat, L + 32.0);
    EXPECT_TRUE (w->studio.commandTable.run ("view.fit"));
    EXPECT_EQ (w->viewState.viewStartBeat, 0.0);
    EXPECT_FALSE (v.hScrollBar.isVisible());
    EXPECT_EQ (w->hearStrip.windowStart, -1.0);

    // With the piano roll up, zoom acts on the roll alone.
    w->showPianoRoll (true);
    const double canvasZoom = w->viewState.pixelsPerBeat;
    EXPECT_TRUE (w->studio.commandTable.run ("view.zoomIn"));
    EXPECT_EQ (w->viewState.pixelsPerBeat, canvasZoom);
    EXPECT_GT (w->pianoRoll.zoom, 0.0);
    EXPECT_TRUE (w->studio.commandTable.run ("view.fit"));
    EXPECT_EQ (w->pianoRoll.zoom, 0.0);
    EXPECT_EQ (w->pianoRoll.scrollBeat, 0.0);
}

// The lens keys and the View menu run through the command table: each step
// below is a key or a menu item and the canvas it leaves.
TEST_F (WindowFixture, LensKeysAndMenuItemsZoomFitAndGoHome)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    const double F = w->laneStack.fitPixelsPerBeat();
    ASSERT_GT (F, 0.0);
    const auto menuItem = [&w] (const juce::String& text)
    {
        auto view = w->getMenuForIndex (2, {});
        for (juce::PopupMenu::MenuItemIterator it (view); it.next();)
            if (it.getItem().text == text && it.getItem().isEnabled && it.getItem().action)
                return it.getItem().action(), true;
        return false;
    };
    constexpr int shift = juce::ModifierKeys::shiftModifier;
    const struct
    {
        const char* what;
        juce::KeyPress key;    // or, when its code is 0, the menu item
        const char* menu;
        double zoomOverFit;    // pixelsPerBeat / F after the step; 0: fitted (stored 0)
        bool startAtZero;
    } steps[] {
        { "+", juce::KeyPress ('=', shift, '+'), nullptr, 1.18, false },
        { "=", juce::KeyPress ('=', 0, '='), nullptr, 1.18 * 1.18, false },
        { "Zoom In", {}, "Zoom In", 1.18 * 1.18 * 1.18, false },
        { "-", juce::KeyPress ('-', 0, '-'), nullptr, 1.18 * 1.18, false },
        { "Zoom Out", {}, "Zoom Out", 1.18, false },
        { "Home keeps the zoom", juce::KeyPress (juce::KeyPress::homeKey), nullptr, 1.18, true },
        { "Fit Whole Song", {}, "Fit Whole Song", 0.0, true },
    };
    for (const auto& step : steps)
    {
        if (step.menu != nullptr)
            EXPECT_TRUE (menuItem (step.menu)) << step.what;
        else
            EXPECT_TRUE (w->keyPressed (step.key)) << step.what;
        const double expected = step.zoomOverFit * F;
        EXPECT_NEAR (w->viewState.pixelsPerBeat, expected, 1.0e-9 * F) << step.what;
        EXPECT_EQ (w->views.hScrollBar.isVisible(), step.zoomOverFit > 1.0) << step.what;
        EXPECT_TRUE (! step.startAtZero || w->viewState.viewStartBeat == 0.0) << step.what << ": start " << w->viewState.viewStartBeat;

        // Scroll right between steps so that a step that keeps the start shows it.
        w->viewState.viewStartBeat = 6.0;
        w->laneStack.syncHorizontalScroll();
    }

    // Home puts the transport at the start too.
    w->engineLink.seek (12.0);
    EXPECT_TRUE (w->keyPressed (juce::KeyPress (juce::KeyPress::homeKey)));
    EXPECT_NEAR (w->engineLink.playheadBeat(), 0.0, 1.0e-6);

    // With the piano roll up the keys zoom the roll and leave the canvas alone.
    w->showPianoRoll (true);
    EXPECT_TRUE (w->keyPressed (juce::KeyPress ('=', shift, '+')));
    EXPECT_EQ (w->viewState.pixelsPerBeat, 0.0);
    EXPECT_GT (w->pianoRoll.zoom, 0.0);
    EXPECT_TRUE (menuItem ("Fit Whole Song"));
    EXPECT_EQ (w->pianoRoll.zoom, 0.0);
}

TEST_F (WindowFixture, FocusRingAfter400msAndOnlyInsideTheWindow)
{
    ViewsClock clock;
    auto w = openWindow();
    w->setSize (1400, 900);
    w->lastPointerDownMs = clock.now;
    clock.now += 400;
    w->globalFocusChanged (&w->headerBar.saveChip);
    EXPECT_FALSE (w->focusRingShown);
    EXPECT_TRUE (w->focusRingRect.isEmpty());
    clock.now += 1;
    w->globalFocusChanged (&w->headerBar.saveChip);
    EXPECT_TRUE (w->focusRingShown);
    EXPECT_EQ (w->focusRingRect, w->headerBar.saveChip.getBounds().expanded (5));
    shoot (*w, "focus_ring_1400.png");

    juce::Label outside;
    w->globalFocusChanged (&outside);
    EXPECT_EQ (w->focusRingTarget.get(), nullptr);
    EXPECT_TRUE (w->focusRingRect.isEmpty());
    w->globalFocusChanged (nullptr);
    EXPECT_FALSE (w->focusRingShown);
}

TEST_F (WindowFixture, DeviceRowFoldsIntoUiJsonAndUnfoldsInFiveTicks)
{
    ScopedEnv rowMode { "MIVODAW_SNAP_ROWMODE", "7" };
    auto w = openWindow();
    w->setSize (1600, 900);
    EXPECT_TRUE (w->deviceRowDesk.hooked);
    EXPECT_EQ (w->viewState.deviceRowPage, 2);
    EXPECT_TRUE (w->deviceRow.isDeviceRow);
    EXPECT_EQ (w->deviceRow.getHeight(), 152);

    w->deviceRow.toggleFold();
    EXPECT_EQ (getUiSetting ("deviceRowFolded"), "1");
    EXPECT_EQ (w->deviceRow.getHeight(), 18);
    w->deviceRow.toggleFold();
    EXPECT_EQ (getUiSetting ("deviceRowFolded"), "0");
    EXPECT_EQ (w->deviceRow.getHeight(), 18);
    std::vector<int> heights;
    for (int i = 0; i < 6; ++i)
    {
        w->tickPulse();
        heights.push_back (w->deviceRow.getHeight());
    }
    EXPECT_LT (heights[3], 152);
    EXPECT_EQ (heights[4], 152) << "five ticks to open";

    // The page cycle skips the clip page when the lane has no audio clip.
    w->viewState.deviceRowPage = 1;
    w->rollTrackIndex = 0;
    w->deviceRow.cycleRow();
    EXPECT_EQ (w->viewState.deviceRowPage, w->session.song.tracks[0].audioClips.empty() ? 0 : 2);

    // The docked mixer wants 560 px above the row: a tall window shows it.
    w->setSize (1600, 1400);
    EXPECT_TRUE (w->views.mixDockPanel.isVisible());
    w->viewKeys.toggleMixDock();
    EXPECT_FALSE (w->views.mixDockPanel.isVisible());
    EXPECT_FALSE (getUiFlag ("mixDock", true));
}

TEST_F (WindowFixture, ScreenshotsAtTheWindowSizesAndTheLitXrunChip)
{
    ViewsClock clock;
    auto w = openWindow();
    for (const auto size : { juce::Point<int> (1280, 800), juce::Point<int> (1399, 900), juce::Point<int> (1400, 900),
                             juce::Point<int> (1600, 900), juce::Point<int> (1920, 1080) })
    {
        w->setSize (size.x, size.y);
        for (int i = 0; i < 4; ++i)
            w->tickPulse();
        const auto name = "window_" + juce::String (size.x) + "x" + juce::String (size.y) + ".png";
        shoot (*w, name.toRawUTF8());
        EXPECT_EQ (w->headerBar.jogWheel.getBounds().isEmpty(), size.x < 1560) << size.x;
        // The wheel is named on the hear strip, just left of it.
        EXPECT_EQ (w->headerBar.jogLabel.getBounds().isEmpty(), size.x < 1560) << size.x;
        if (! w->headerBar.jogWheel.getBounds().isEmpty())
        {
            EXPECT_EQ (w->headerBar.jogLabel.getText(), "JOG");
            EXPECT_LE (w->headerBar.jogLabel.getRight(), w->headerBar.jogWheel.getX());
            EXPECT_TRUE (w->hearStrip.getBounds().contains (w->headerBar.jogLabel.getBounds())) << size.x;
            EXPECT_GE (w->headerBar.jogLabel.getFont().getStringWidthFloat ("JOG"), 1.0f);
            EXPECT_LE (w->headerBar.jogLabel.getFont().getStringWidthFloat ("JOG"), (float) w->headerBar.jogLabel.getWidth());
        }
        EXPECT_FALSE (w->views.navigator.getBounds().isEmpty());
        EXPECT_EQ (w->views.navigator.getRight(), w->views.area.lanesRect.getRight());
    }
    w->headerBar.xrunChip.earsXrunBurst = 3;
    w->headerBar.xrunChip.earsXruns = 12;
    w->headerBar.xrunChip.earsXrunUntilMs = clock.now + 8000;
    w->repaint();
    shoot (*w, "xrun_chip_1920.png");
}
