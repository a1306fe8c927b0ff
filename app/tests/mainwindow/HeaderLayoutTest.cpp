// The layout pass of the header and toolbar at its breakpoints.
#include "TestSupport.h"
#include "mainwindow/HeaderLayout.h"
#include <gtest/gtest.h>

using namespace mainwindow;
using R = juce::Rectangle<int>;

TEST (HeaderLayout, MenuBarBrandAndPlateFollowTheWindowWidth)
{
    struct Case
    {
        int w;
        R menu;
        int brand, plate, buttons, display;
        bool wide;
    } cases[] = {
        { 1399, { 0, 0, 1399, 26 }, 200, 600, 44, 176, false },
        { 1400, { 62, 10 + 17, 380, 28 }, 52, 600, 44, 176, false },
        { 1559, { 62, 10 + 17, 380, 28 }, 52, 600, 44, 176, false },
        { 1560, { 62, 10 + 17, 380, 28 }, 52, 632, 54, 176, false },
        { 1600, { 210, 10 + 17, 380, 28 }, 200, 632, 54, 176, false },
        { 1699, { 210, 10 + 17, 380, 28 }, 200, 632, 54, 176, false },
        { 1700, { 210, 10 + 17, 380, 28 }, 200, 710, 54, 160, true },
    };

    for (const auto& c : cases)
    {
        const auto L = layoutHeader (c.w, 900);
        EXPECT_EQ (L.menuBar, c.menu) << c.w;
        EXPECT_EQ (L.brand.getWidth(), c.brand) << c.w;
        EXPECT_EQ (L.transportPlateRect.getWidth(), c.plate) << c.w;
        EXPECT_EQ (L.playButton.getWidth(), c.buttons - 2) << c.w;
        EXPECT_EQ (L.transportLcd.getWidth(), c.display) << c.w;
        EXPECT_EQ (L.wideHeader, c.wide) << c.w;
        EXPECT_EQ (L.homeButton.isEmpty(), ! c.wide) << c.w;
        EXPECT_EQ (L.clickKnob.isEmpty(), ! c.wide) << c.w;
        EXPECT_EQ (L.dimButton.isEmpty(), ! c.wide) << c.w;
        if (! c.wide)
        {
            EXPECT_TRUE (L.cpuMeterRect.isEmpty()) << c.w;
        }
        // The strip sits inside the machined frame where the frame shows (from 1400 wide).
        EXPECT_EQ (L.headerInfoRect, c.w >= 1400 ? R (10, 870, c.w - 20, 20) : R (0, 880, c.w, 20)) << c.w;
        EXPECT_EQ (L.overlays, R (0, 0, c.w, 900)) << c.w;
    }

    EXPECT_EQ (layoutHeader (2400, 900).cpuMeterRect.getWidth(), 10); // a wide header with room for it

    const auto narrow = layoutHeader (1399, 900);
    EXPECT_EQ (narrow.header, R (10, 36, 1379, 62));
}

TEST (HeaderLayout, EarsChipMovesAcrossTheOutputMeterAt1640)
{
    const auto before = layoutHeader (1639, 900);
    ASSERT_FALSE (before.earsChipRect.isEmpty());
    EXPECT_LT (before.earsChipRect.getRight(), before.outMeterRect.getX());
    EXPECT_EQ (before.earsChipRect.getY(), before.header.getY() + 12);
    EXPECT_EQ (before.earsChipRect.getHeight(), 38);

    // At 1640 only 152 px remain right of the plate's neighbours: fewer than
    // 190, so the chip is dropped and the meter takes them all.
    const auto at = layoutHeader (1640, 900);
    EXPECT_TRUE (at.earsChipRect.isEmpty());
    EXPECT_EQ (at.outMeterRect.getWidth(), 152 - 14);

    const auto wide = layoutHeader (2400, 900); // plenty of room: 62 px chip right of the meter
    ASSERT_FALSE (wide.earsChipRect.isEmpty());
    EXPECT_EQ (wide.earsChipRect.getWidth(), 62);
    EXPECT_GT (wide.earsChipRect.getX(), wide.outMeterRect.getRight());
    EXPECT_EQ (wide.outMeterRect.getWidth(), 180 - 14);
}

TEST (HeaderLayout, ToolbarWellsFromThirteenEightyPixels)
{
    const auto flat = layoutHeader (1399, 900); // a 1379 px row
    EXPECT_FALSE (flat.wideToolbar);
    EXPECT_TRUE (flat.headerWells.empty());
    EXPECT_TRUE (flat.headerStatusRect.isEmpty());
    EXPECT_TRUE (flat.undoCountRect.isEmpty());
    EXPECT_FALSE (flat.gridKnobShown);

    const auto wells = layoutHeader (1400, 900); // 1380
    EXPECT_TRUE (wells.wideToolbar);
    ASSERT_EQ (wells.headerWells.size(), 5u); // no room for SYNC
    const char* names[] = { "RAILS", "EDIT", "SONG", "BUILD", "GRID" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (wells.headerWells[(size_t) i].name, names[i]);
    EXPECT_EQ (wells.headerWells[0].area, R (378, 76, 140, 32));
    EXPECT_TRUE (wells.gridKnobShown);
    EXPECT_FALSE (wells.roomButtonShown);

    const auto sync = layoutHeader (1700, 900);
    ASSERT_EQ (sync.headerWells.size(), 6u);
    EXPECT_EQ (sync.headerWells[5].name, "SYNC");
    EXPECT_EQ (sync.headerWells[5].area.getWidth(), 136);
    EXPECT_TRUE (sync.roomButtonShown);
    EXPECT_EQ (sync.headerStatusRect.getWidth(), 68);

    // Between 104 and 149 px left: the small SYNC well without ROOM.
    const auto small = layoutHeader (1400 + 40 + 104 - 64, 900);
    ASSERT_EQ (small.headerWells.size(), 6u);
    EXPECT_EQ (small.headerWells[5].area.getWidth(), 88);
    EXPECT_EQ (small.headerStatusRect.getWidth(), 74);
    EXPECT_FALSE (small.roomButtonShown);
}

TEST (HeaderLayout, NarrowToolbarDropsTheSaveChipUnder421PixelsLeft)
{
    // 786 px of the row come before the chip: it needs a row of 1207 (a 1227 px window).
    EXPECT_TRUE (layoutHeader (1226, 900).saveChip.isEmpty());
    const auto with = layoutHeader (1227, 900);
    EXPECT_EQ (with.saveChip, R (10 + 786 + 2, 98 + 3 + 4 + 36 - 36 + 0, 42, 26).withY (with.toolbar.getY() + 4));
    EXPECT_EQ (layoutHeader (1226, 900).addTrackButton.getX(), 10 + 786 + 2); // nothing cut for the chip
}

TEST (HeaderLayout, AStatusLabelSqueezedInTheHeaderMovesToTheToolbar)
{
    const auto L = layoutHeader (1700, 900);
    EXPECT_GE (L.statusLabel.getWidth(), 160);
    EXPECT_EQ (L.statusLabel.getY(), L.toolbar.getY() + 8);
    EXPECT_EQ (L.statusLabel.getHeight(), 18);

    const auto roomy = layoutHeader (2560, 1440); // room in the header: it stays there
    EXPECT_EQ (roomy.statusLabel.getY(), roomy.header.getY() + 22);
    EXPECT_GE (roomy.statusLabel.getWidth(), 160);
}

// The status strip along the bottom: the whole strip inside the window and,
// where the machined frame lies along the edges, inside the frame, under the
// body. The status line has a readable place: 160 px or more in the header
// or the toolbar, else the strip's free middle.
TEST (HeaderLayout, TheStatusStripInsideTheFrameAndTheStatusLineReadable)
{
    const struct
    {
        int w, h;
        bool framed;
    } cases[] { { 1220, 720, false }, { 1399, 900, false }, { 1400, 600, false }, { 1400, 601, true },
                { 1600, 1000, true }, { 1920, 1080, true }, { 3840, 2160, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        const auto L = layoutHeader (c.w, c.h);
        EXPECT_EQ (machinedFrameSized (c.w, c.h), c.framed);
        const R window (0, 0, c.w, c.h);
        const auto inside = c.framed ? window.reduced (machinedFrameDepth) : window;
        EXPECT_TRUE (inside.contains (L.headerInfoRect)) << L.headerInfoRect.toString();
        EXPECT_EQ (L.headerInfoRect.getHeight(), 20);
        EXPECT_EQ (L.headerInfoRect.getBottom(), inside.getBottom());
        EXPECT_EQ (L.headerInfoRect.getWidth(), inside.getWidth());
        EXPECT_LE (L.body.getBottom(), L.headerInfoRect.getY());
        if (L.statusInStrip)
            EXPECT_TRUE (L.statusLabel.isEmpty());
        else
            EXPECT_GE (L.statusLabel.getWidth(), 160);
    }
    EXPECT_TRUE (layoutHeader (1220, 720).statusInStrip);
    EXPECT_FALSE (layoutHeader (2560, 1440).statusInStrip);
}

TEST (HeaderLayout, ATinyWindowGivesNoNegativeBounds)
{
    for (int w : { 0, 1, 40, 300, 700 })
        for (int h : { 0, 10, 120 })
        {
            const auto L = layoutHeader (w, h);
            for (const auto& r : { L.menuBar, L.transportPlateRect, L.playButton, L.transportLcd, L.swingSlider, L.agentButton,
                                   L.outMeterRect, L.statusLabel, L.toolbar, L.viewSwitch, L.saveChip, L.snapBox, L.body,
                                   L.earsChipRect, L.dimButton })
            {
                EXPECT_GE (r.getWidth(), 0) << w << "x" << h;
                EXPECT_GE (r.getHeight(), 0) << w << "x" << h;
            }
        }
}
