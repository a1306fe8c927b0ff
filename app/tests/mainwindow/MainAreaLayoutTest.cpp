// The layout pass of the main area: rails, the one view, lanes and toasts.
#include "mainwindow/MainAreaLayout.h"
#include <gtest/gtest.h>

using namespace mainwindow;
using R = juce::Rectangle<int>;

namespace
{
// The main area starts 120 px down and reaches the window's bottom, so (1600, 900) gives a main
// area 780 px high, from y 120 to 900. Window size and main area are separate inputs: a test that
// later changes only in.main leaves windowWidth and windowHeight as they were.
MainAreaInputs areaInputs (int w, int h, MainView view = MainView::arrangement)
{
    MainAreaInputs in;
    in.windowWidth = w;
    in.windowHeight = h;
    in.main = { 0, 120, w, h - 120 };
    in.view = view;
    return in;
}

// The height left for the docked mixer and the lanes in an arrangement of
// this main-area height: 4 + ruler 24 + 2 + navigator 30 + 2 + hear strip 46
// + 3 + row + 3.
int remainingAbove (int mainHeight, int rowHeight) { return mainHeight - (4 + 24 + 2 + 30 + 2 + 46 + 3 + rowHeight + 3); }
} // namespace

TEST (MainAreaLayout, EmptySongUsesSixtyPixelsTimesScaleAndAllIsADropZone)
{
    // The last two scales run into the limits: 60 * 0.1 = 6 comes up to 18, and 60 * 9 = 540 comes
    // down to 320. The first three give 60, 30 and 120 untouched.
    for (const float scale : { 1.0f, 0.5f, 2.0f, 0.1f, 9.0f })
    {
        auto in = areaInputs (1600, 900);
        in.laneScale = scale;
        const auto L = layoutMainArea (in);
        EXPECT_EQ (L.baseLaneHeight, juce::jlimit (18, 320, (int) std::lround (60 * scale))) << scale;
        EXPECT_EQ (L.dropZoneRect, L.lanesRect);
        EXPECT_FALSE (L.lanesRect.isEmpty());
        EXPECT_FALSE (L.vScrollShown);
    }
}

TEST (MainAreaLayout, HundredLanesBottomOutAt22PixelsAndScroll)
{
    auto in = areaInputs (1600, 900);
    // A hundred default lanes cannot share the area evenly and stay readable, so the base height
    // stops at 22 px and the content grows past the area instead: 100 * 22 = 2200.
    in.lanes.assign (100, {});
    auto L = layoutMainArea (in);
    EXPECT_EQ (L.baseLaneHeight, 22);
    EXPECT_TRUE (L.vScrollShown);
    EXPECT_EQ (L.vScrollBar.getWidth(), 10);
    // The scroll bar takes its 10 px from the lanes, and the navigator, hear strip and horizontal
    // bar must give up the same strip. Otherwise one song position would sit at different x in
    // each of them.
    EXPECT_EQ (L.lanesRect.getRight(), L.vScrollBar.getX());
    EXPECT_EQ (L.navigator.getRight(), L.lanesRect.getRight());
    EXPECT_EQ (L.hearStrip.getRight(), L.lanesRect.getRight());
    EXPECT_EQ (L.hScrollBar.getRight(), L.lanesRect.getRight());
    EXPECT_EQ (L.contentHeight, 2200);
    EXPECT_TRUE (L.dropZoneRect.isEmpty());

    // The first lane sits 2 px into its row, 4 px shorter; lanes far below are
    // zero-sized inside the area with the "everything" slice.
    EXPECT_EQ (L.lanes[0].bounds, R (L.lanesRect.getX(), L.lanesRect.getY() + 2, L.lanesRect.getWidth(), 18));
    EXPECT_EQ (L.lanes[0].sliceTop, 0);
    EXPECT_TRUE (L.lanes[99].bounds.isEmpty());
    EXPECT_EQ (L.lanes[99].sliceHeight, 16777216);

    // Scrolled by 30 px: lane 1 (y 22..44 from the top) is cut by 10 px.
    in.scrollStart = 30;
    L = layoutMainArea (in);
    // The row's top at 22 less 30 scrolled is -8, and the 2-px inset makes -6. The bounds keep
    // that y above the area, and sliceTop, 6, is the part of the drawn lane that lies above it.
    // Lane 0 ends at 22, before the scroll start, so its bounds are empty.
    EXPECT_EQ (L.lanes[1].bounds.getY(), L.lanesRect.getY() - 30 + 22 + 2);
    EXPECT_EQ (L.lanes[1].sliceTop, 6);
    EXPECT_TRUE (L.lanes[0].bounds.isEmpty());

    // A scale of 0.5 gives 11 -> 18 px, the floor.
    in.laneScale = 0.5f;
    // The scale is applied after the 22-px minimum of the even share, which is why the result can
    // drop under 22 and needs a lower floor of its own.
    EXPECT_EQ (layoutMainArea (in).baseLaneHeight, 18);
}

TEST (MainAreaLayout, AFoldedFamilyCollapsesToItsHeader)
{
    auto in = areaInputs (1600, 900);
    in.lanes.assign (5, {});
    // This family covers lanes 1 to 3. Hidden lanes keep their entries in L.lanes, so lane indexes
    // stay the same as in the input whether a family is folded or not.
    in.families = { { 1, 3, true } };
    auto L = layoutMainArea (in);
    EXPECT_FALSE (L.lanes[0].hidden);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE (L.lanes[(size_t) i].hidden) << i;
    EXPECT_FALSE (L.lanes[4].hidden);
    ASSERT_EQ (L.familyHeaders.size(), 1u);
    // Lane 0, then the 20-px header, then lane 4 straight under it.
    const int top = L.lanesRect.getY();
    // The header's row is 20 px and the drawn header 18, with 1 px free above and below. Lanes use
    // a 2-px inset instead, hence the + 2 for lane 4.
    EXPECT_EQ (L.familyHeaders[0], R (L.lanesRect.getX(), top + L.baseLaneHeight + 1, L.lanesRect.getWidth(), 18));
    EXPECT_EQ (L.lanes[4].bounds.getY(), top + L.baseLaneHeight + 20 + 2);
    // Only what is on show counts towards the content: lane 0, the header's 20 px and lane 4. The
    // three hidden lanes add nothing.
    EXPECT_EQ (L.contentHeight, 20 + 2 * L.baseLaneHeight);
    EXPECT_EQ (L.baseLaneHeight, 140); // (area - 20) / 2 lanes, capped

    in.families[0].folded = false;
    L = layoutMainArea (in);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE (L.lanes[(size_t) i].hidden) << i;
}

TEST (MainAreaLayout, LaneHeightOverridesAndTheDropZoneBelow)
{
    auto in = areaInputs (1600, 1000);
    in.lanes.assign (2, {});
    // An override is a final height in pixels: the scale of 0.25 below does not shrink it, and the
    // lane is drawn 50 - 4 = 46 px high. The small scale keeps lane 0 low, so room is left under
    // the lanes for the drop zone.
    in.lanes[1].heightOverride = 50;
    in.laneScale = 0.25f;
    const auto L = layoutMainArea (in);
    EXPECT_EQ (L.lanes[1].bounds.getHeight(), 46);
    const int end = L.lanesRect.getY() + L.baseLaneHeight + 50;
    EXPECT_EQ (L.dropZoneRect, R (L.lanesRect.getX(), end, L.lanesRect.getWidth(), L.lanesRect.getBottom() - end));
}

TEST (MainAreaLayout, DockedMixerNeeds560PixelsAndTakesAQuarterFrom600)
{
    const int row = deviceRowHeight (false, 1.0f);
    EXPECT_EQ (row, 152);
    // The height is a quarter of what remains, held between 150 and 200: 560 / 4 = 140 is raised
    // to 150, 700 / 4 = 175 stands, and 1000 / 4 = 250 is cut to 200. One pixel under 560 the
    // mixer is left out altogether.
    struct Case
    {
        int remaining;
        bool shown;
        int height;
    } cases[] = { { 559, false, 0 }, { 560, true, 150 }, { 599, true, 150 }, { 600, true, 150 }, { 700, true, 175 }, { 1000, true, 200 } };
    for (const auto& c : cases)
    {
        auto in = areaInputs (1600, 900);
        in.mixDockOn = true;
        // With height 0 the helper returns minus the fixed parts, -(114 + 152) = -266, so this
        // adds them back: 560 px remaining needs a main area of 826 px. The assertion after it
        // checks the sum by going the other way.
        in.main.setHeight (c.remaining + (remainingAbove (0, row) * -1));
        ASSERT_EQ (remainingAbove (in.main.getHeight(), row), c.remaining);
        const auto L = layoutMainArea (in);
        EXPECT_EQ (L.mixDockShown, c.shown) << c.remaining;
        EXPECT_EQ (L.mixDockPanel.getHeight(), c.height) << c.remaining;
    }
    auto in = areaInputs (1600, 2000);
    EXPECT_FALSE (layoutMainArea (in).mixDockShown); // not wanted
}

TEST (MainAreaLayout, JogWheelFrom1560AndDeviceRowUnfolds)
{
    for (const int w : { 1559, 1560, 1920 })
    {
        const auto L = layoutMainArea (areaInputs (w, 900));
        EXPECT_EQ (L.jogWheelShown, w >= 1560) << w;
        if (L.jogWheelShown)
            EXPECT_EQ (L.jogWheel, R (L.hearStrip.getX() + 158, L.hearStrip.getY() + 2, 42, 42));
        else
            EXPECT_TRUE (L.jogWheel.isEmpty());
        // The inset is the same with and without the wheel, so the plot does not shift at 1560 px.
        // The wheel ends at 158 + 42 = 200, inside the 210 px.
        EXPECT_EQ (L.hearStripPlotInset, 210);
        EXPECT_EQ (L.navigator.getX(), 210);
        EXPECT_EQ (L.hScrollBar.getX(), 214);
    }
    // Folded wins over the reveal value. When unfolding, 18 px is the start and 152 the end, and
    // half way gives 101 of the 134 px between them rather than 67, so the height does not follow
    // the reveal in a straight line.
    EXPECT_EQ (deviceRowHeight (true, 0.3f), 18);
    EXPECT_EQ (deviceRowHeight (false, 0.0f), 18);
    EXPECT_EQ (deviceRowHeight (false, 0.5f), 18 + 101);
    EXPECT_EQ (deviceRowHeight (false, 1.0f), 152);
    auto in = areaInputs (1600, 900);
    in.deviceRowFolded = true;
    const auto L = layoutMainArea (in);
    EXPECT_EQ (L.deviceRow.getHeight(), 18);
    EXPECT_EQ (L.deviceRow.getBottom() + 3, L.hearStrip.getY());
}

// The bottom panels and the device row never leave the lanes less than
// their floor while the area can hold it: the device row folds first, then
// the rack, tune and history panels give way in proportion; with room to
// spare every height is the one the panel asks for.
TEST (MainAreaLayout, TheLanesKeepTheirFloorAsThePanelsGiveWay)
{
    // Each height is tried with all 16 settings, read from the bits of combo: 1 opens the rack, 2
    // tune, 4 history, and 8 unfolds the device row. Combo 5, for example, is rack and history
    // over a folded row.
    for (const int mainHeight : { 223, 300, 420, 549, 700, 881, 2000 })
        for (int combo = 0; combo < 16; ++combo)
        {
            auto in = areaInputs (1220, 720);
            in.main.setHeight (mainHeight);
            in.lanes.assign (7, {});
            in.fxRackOpen = (combo & 1) != 0;
            in.tuneOpen = (combo & 2) != 0;
            in.historyOpen = (combo & 4) != 0;
            in.deviceRowFolded = (combo & 8) == 0;
            const auto L = layoutMainArea (in);
            SCOPED_TRACE (juce::String (mainHeight) + " combo " + juce::String (combo));
            EXPECT_GE (L.lanesRect.getHeight(), laneAreaFloor);
            const auto sum = [] (const MainAreaLayout& l) { return l.fxRack.getHeight() + l.tunePanel.getHeight() + l.historyPanel.getHeight(); };
            auto page = in;
            page.view = MainView::mixer; // no lanes to keep: the heights the panels ask for
            const int wanted = sum (layoutMainArea (page));
            // Smaller panels are right only when the device row has nothing left to give, because
            // it was folded by the user or squeezed by the layout.
            if (sum (L) < wanted)
            {
                EXPECT_TRUE (L.deviceRowSqueezed || in.deviceRowFolded) << "the device row folds first";
                // Up to three shares are rounded down. Their exact sum is a whole number of
                // pixels, so rounding loses at most 2, and those pixels go to the lanes.
                EXPECT_LE (L.lanesRect.getHeight(), laneAreaFloor + 2) << "the panels give only what the floor needs";
            }
            else
            {
                EXPECT_EQ (sum (L), wanted);
                if (! L.deviceRowSqueezed)
                {
                    EXPECT_EQ (L.deviceRow.getHeight(), deviceRowHeight (in.deviceRowFolded, 1.0f));
                }
            }
            EXPECT_EQ (L.deviceRowHeight, L.deviceRow.getHeight());
        }

    // 1220x720's main area with the rack open: the open device row fits beside three lanes.
    auto in = areaInputs (1220, 720);
    in.main.setHeight (549);
    in.fxRackOpen = true;
    auto L = layoutMainArea (in);
    EXPECT_FALSE (L.deviceRowSqueezed);
    EXPECT_EQ (L.fxRack.getHeight(), 181);
    EXPECT_EQ (L.deviceRow.getHeight(), 152);
    EXPECT_EQ (L.lanesRect.getHeight(), 87);
    // History too: the row folds, the rack (181 wanted) and History (200) share what is left.
    in.historyOpen = true;
    L = layoutMainArea (in);
    EXPECT_TRUE (L.deviceRowSqueezed);
    EXPECT_EQ (L.deviceRow.getHeight(), 18);
    EXPECT_EQ (L.lanesRect.getHeight(), laneAreaFloor + 1) << "the shares round down";
    // The two panels want 181 + 200 = 381 px and get 331. The shares are 157.2 and 173.7, cut to
    // 157 and 173, which makes 330; the pixel left over is the one above the lanes' floor.
    EXPECT_EQ (L.fxRack.getHeight(), 181 * 331 / 381);
    EXPECT_EQ (L.historyPanel.getHeight(), 200 * 331 / 381);
    // The other pages keep the panels' own heights: no lanes to keep.
    in.view = MainView::mixer;
    L = layoutMainArea (in);
    EXPECT_EQ (L.fxRack.getHeight(), 181);
    EXPECT_EQ (L.historyPanel.getHeight(), 200);

    // A lane made taller than the area it has is drawn as tall as the area.
    in = areaInputs (1220, 720);
    in.main.setHeight (549);
    in.fxRackOpen = true;
    in.lanes.assign (3, {});
    in.lanes[1].heightOverride = 300;
    L = layoutMainArea (in);
    // The 300 px asked for are cut to the area's height, and the cut height is also what
    // contentHeight and the next lane's contentTop use. If they kept 300, scrolling would run over
    // a gap that is not drawn.
    EXPECT_EQ (L.lanes[1].height, L.lanesRect.getHeight());
    EXPECT_EQ (L.contentHeight, 2 * L.baseLaneHeight + L.lanesRect.getHeight());
    EXPECT_EQ (L.lanes[2].contentTop, L.baseLaneHeight + L.lanesRect.getHeight());
}

TEST (MainAreaLayout, LiveViewDeckPagingAndPads)
{
    // The deck needs both 1400 px of width and 900 px of height; the last two cases miss one of
    // them by a single pixel.
    struct Case
    {
        int w, h;
        bool deck;
    } decks[] = { { 1400, 900, true }, { 1400, 899, false }, { 1399, 900, false } };
    for (const auto& c : decks)
        EXPECT_EQ (layoutMainArea (areaInputs (c.w, c.h, MainView::live)).liveDeckShown, c.deck) << c.w << "x" << c.h;

    // Eight scenes still fit one bank, so the paging buttons come with the ninth. A count of 0 or
    // -1 must not bring them up either.
    for (const int scenes : { -1, 0, 8, 9 })
    {
        auto in = areaInputs (1600, 900, MainView::live);
        in.padSceneCount = scenes;
        const auto L = layoutMainArea (in);
        EXPECT_EQ (L.padPagingShown, scenes == 9) << scenes;
        if (scenes == 9)
        {
            EXPECT_EQ (L.padBankPrevButton.getWidth(), 34);
            EXPECT_EQ (L.padBankNextButton.getX() - L.padBankPrevButton.getX(), 36);
        }
    }

    auto in = areaInputs (1600, 900, MainView::live);
    in.liveColumnCount = 4;
    auto L = layoutMainArea (in);
    // (1600 - 152 - 20 - 5) / 4 = 355 -> 300; 4 pads of 305 less 3 are cut
    // to the 1316 - 143 px left of the stop column.
    EXPECT_EQ (L.padGrid, R (143, 124, 1316 - 143, 78));
    in.main.setWidth (2000);
    in.windowWidth = 2000;
    // Pads of 300 fit in a 2000-px window.
    EXPECT_EQ (layoutMainArea (in).padGrid, R (143, 124, 305 * 4 - 3, 78));
    // L is still the layout of the 1600-px window, as the 2000-px one above was not kept. The stop
    // column starts at 1600 - 206 - 78 = 1316, and the button 3 px inside it.
    EXPECT_EQ (L.stopAllButton, R (1600 - 206 - 78 + 3, 126, 72, 36));
    EXPECT_FALSE (L.toSongShown);
    in.liveColumnCount = 12;
    in.jamTakeNamed = true;
    L = layoutMainArea (in);
    EXPECT_EQ (L.padGrid, R (0, 124, 2000 - 206 - 78, 78));
    EXPECT_TRUE (L.toSongShown);
    EXPECT_EQ (L.toSongButton.getWidth(), 64);
    EXPECT_FALSE (L.lanesShown);
}

TEST (MainAreaLayout, PagesFillTheAreaAndRailsComeFirst)
{
    auto in = areaInputs (1600, 900, MainView::pianoRoll);
    in.libraryOn = in.presetRailOn = true;
    in.fxRackOpen = true;
    auto L = layoutMainArea (in);
    // The rails stand side by side with 6-px gaps: the browser ends at 200, the presets run from
    // 206 to 436, and the page begins at 442. Everything starts at 124, 4 px into the main area,
    // and ends at the window's bottom, 900.
    EXPECT_EQ (L.browserRail, R (0, 124, 200, 776));
    EXPECT_EQ (L.presetBrowser, R (206, 124, 230, 776));
    EXPECT_FALSE (L.fxRackShown); // not under the piano roll
    EXPECT_EQ (L.backButton, R (444, 126, 106, 22));
    EXPECT_EQ (L.pianoRoll, R (442, 150, 1600 - 442, 750));
    EXPECT_FALSE (L.lanesShown);

    in.view = MainView::mixer;
    in.historyOpen = true;
    L = layoutMainArea (in);
    EXPECT_EQ (L.fxRack.getHeight(), 208);
    // The rack is placed first and takes 208 + 5 px from the 776. History may have two fifths of
    // the remaining 563, which is 225 here, so the limit of 324 does not apply.
    EXPECT_EQ (L.historyPanel.getHeight(), std::min (324, 2 * (776 - 213) / 5));
    EXPECT_EQ (L.mixerPanel.getBottom() + 5, L.historyPanel.getY());
    in.stageBlend = 0.5f;
    EXPECT_FALSE (layoutMainArea (in).historyShown);
}

TEST (MainAreaLayout, LanesHideUnderTheStageOnlyWithTheAgentOn)
{
    // The blend must pass 0.6 to hide the lanes, as 0.6 itself still shows them. With the agent
    // off even a full blend of 1.0 changes nothing.
    struct Case
    {
        bool agent;
        float blend;
        bool shown;
    } cases[] = { { true, 0.6f, true }, { true, 0.61f, false }, { false, 1.0f, true }, { true, 0.0f, true } };
    for (const auto& c : cases)
    {
        auto in = areaInputs (1600, 900);
        in.agentOn = c.agent;
        in.stageBlend = c.blend;
        EXPECT_EQ (layoutMainArea (in).lanesShown, c.shown) << c.agent << " " << c.blend;
    }
}

TEST (MainAreaLayout, ErrorToasts)
{
    // Each of the first three toasts adds 44 px. From the fourth on the stack has one fixed
    // height, 132 + 16 = 148, so forty errors cannot cover the window.
    EXPECT_EQ (errorStackHeight (0), 0);
    EXPECT_EQ (errorStackHeight (1), 44);
    EXPECT_EQ (errorStackHeight (3), 132);
    EXPECT_EQ (errorStackHeight (4), 148);
    EXPECT_EQ (errorStackHeight (40), 148);
    auto in = areaInputs (1600, 900);
    EXPECT_TRUE (layoutMainArea (in).errorStack.isEmpty());
    in.toastCount = 4;
    EXPECT_EQ (layoutMainArea (in).errorStack, R (1230, 900 - 12 - 148 - 6, 360, 148));
    in.promptBoxShown = true;
    // Above a prompt box at 101 the stack would start at 101 - 148 - 6 = -53, so it is held at 40.
    // At 600 it fits, at 446. A top of 100 or less does not count as a box in the way, and the
    // stack returns to the window's bottom.
    in.promptBoxTop = 101;
    EXPECT_EQ (layoutMainArea (in).errorStack.getY(), 40);
    in.promptBoxTop = 600;
    EXPECT_EQ (layoutMainArea (in).errorStack.getY(), 600 - 148 - 6);
    in.promptBoxTop = 100;
    EXPECT_EQ (layoutMainArea (in).errorStack.getY(), 900 - 12 - 148 - 6);
}

TEST (MainAreaLayout, TinyAreasNeverGoNegative)
{
    // These are main-area heights, from nothing to less than the fixed parts need. The width of 80
    // is also less than the 210-px inset, so a plain subtraction would go below zero in both
    // directions.
    for (const int h : { 0, 10, 60, 130 })
        for (const auto view : { MainView::arrangement, MainView::live, MainView::pianoRoll })
        {
            auto in = areaInputs (80, 120 + h, view);
            in.lanes.assign (3, {});
            in.families = { { 0, 2, false } };
            in.mixDockOn = in.libraryOn = in.fxRackOpen = true;
            const auto L = layoutMainArea (in);
            for (const auto& r : { L.ruler, L.navigator, L.songSummaryLabel, L.hearStrip, L.deviceRow, L.lanesRect, L.hScrollBar,
                                   L.padGrid, L.liveGrid, L.pianoRoll, L.backButton, L.jamButton, L.bandLevelSlider })
            {
                EXPECT_GE (r.getWidth(), 0);
                EXPECT_GE (r.getHeight(), 0);
            }
            for (const auto& p : L.lanes)
                EXPECT_GE (p.bounds.getHeight(), 0);
        }
}
