// The desk's geometry and its timer's repaint plan, as a plain value: strip
// widths, positions, heights and rows, scrolling by wheel and thumb, the
// SIGNAL button, and what each 20 Hz tick repaints.
#include "MixerTestSupport.h"
#include "mixer/DeskLayout.h"

using namespace mivodaw;
using namespace mivodaw::mixer;

namespace
{
DeskLayout deskOf (int w, int h, int tracks, int buses, bool signal = false, int scroll = 0)
{
    DeskLayout d;
    d.width = w;
    d.height = h;
    d.tracks = tracks;
    d.buses = buses;
    d.stripWidth = DeskLayout::stripWidthFor (w, h, tracks, buses);
    d.signalOpen = signal;
    d.scrollX = scroll;
    return d;
}
} // namespace

TEST (DeskLayout, StripPositionsWidthsAndHeightsAtTheEdgesOfEachLayout)
{
    struct Case
    {
        const char* what;
        int w, h, tracks, buses;
        bool signal;
        int width, strip0X, top, masterX, height;
    };
    const Case cases[] {
        // Not wide at 1149: narrow margins; 600 is tall (the strips start at 38).
        { "1149 x 600", 1149, 600, 3, 2, false, 128, 8, 38, 1149 - 128 - 10, 600 - 38 - 46 },
        { "1150 x 600 is wide", 1150, 600, 3, 2, false, 128, 23, 38, 1150 - 128 - 25, 600 - 38 - 46 },
        { "1400 x 419 is compact", 1400, 419, 3, 2, false, 128, 8, 8, 1400 - 128 - 10, 419 - 16 },
        // (123 px strips overflow the track area by 22 px: the scroll bar takes 12.)
        { "three tracks, two buses at 800", 800, 300, 3, 2, false, 123, 8, 8, 800 - 123 - 10, 300 - 16 - 12 },
        { "the signal view takes 66 px", 1150, 600, 3, 2, true, 128, 23, 38, 1150 - 128 - 25, 600 - 38 - 112 },
        { "the height stops at 1040", 1600, 3000, 3, 2, false, 128, 23, 38, 1600 - 128 - 25, 1040 },
        { "no song", 1000, 600, 0, 0, false, 128, 8, 38, 1000 - 128 - 10, 600 - 38 - 46 },
        { "many strips stay at 76", 1920, 900, 128, 8, false, 76, 23, 38, 1920 - 76 - 25, 900 - 38 - 46 - 12 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto d = deskOf (c.w, c.h, c.tracks, c.buses, c.signal);
        EXPECT_EQ (d.stripWidth, c.width);
        EXPECT_EQ (d.stripBounds (0).getX(), c.strip0X);
        EXPECT_EQ (d.stripBounds (0).getY(), c.top);
        EXPECT_EQ (d.masterBounds().getX(), c.masterX);
        EXPECT_EQ (d.masterBounds().getY(), c.top);
        EXPECT_EQ (d.stripHeight(), c.height);
        EXPECT_EQ (d.stripBounds (1).getX() - d.stripBounds (0).getX(), c.width + 6);
        if (c.buses > 0)
        {
            EXPECT_EQ (d.busBounds (c.buses - 1).getRight() + 8, d.masterBounds().getX()) << "the last bus ends 8 px before the master";
            EXPECT_EQ (d.busAreaX(), d.busBounds (0).getX() - 28);
        }
        else
        {
            EXPECT_EQ (d.busAreaX(), d.masterBounds().getX() - 28);
        }
    }
}

TEST (DeskLayout, OverflowingTracksScrollWithAThumbAndShorterStrips)
{
    const auto fits = deskOf (1000, 600, 3, 1);
    auto d = deskOf (1000, 600, 40, 1);
    ASSERT_EQ (fits.scrollRange(), 0);
    EXPECT_TRUE (fits.scrollThumb().isEmpty());
    ASSERT_GT (d.scrollRange(), 0);
    EXPECT_EQ (d.stripHeight(), fits.stripHeight() - 12);
    EXPECT_GE (d.scrollThumb().getWidth(), 24.0f);
    EXPECT_FLOAT_EQ (d.scrollThumb().getY(), (float) d.stripHeight() + 12.0f);
    EXPECT_FLOAT_EQ (d.scrollThumb().getX(), (float) d.left());

    // At full scroll the last strip ends 8 px before the clip edge.
    d.scrollX = d.scrollRange();
    EXPECT_EQ (d.stripBounds (39).getRight() + 8, d.busAreaX() - 4);
    EXPECT_FLOAT_EQ (d.scrollThumb().getRight(), (float) d.left() + (float) d.trackLength());
    EXPECT_EQ (d.clampScroll (d.scrollRange() + 500), d.scrollRange());
    EXPECT_EQ (d.clampScroll (-10), 0);

    // The thumb follows the pointer's x and stays in range.
    d.scrollX = 0;
    EXPECT_EQ (d.scrollForThumbAt ((float) d.left()), 0);
    EXPECT_EQ (d.scrollForThumbAt ((float) d.left() + (float) d.trackLength() - d.scrollThumb().getWidth()), d.scrollRange());
    EXPECT_EQ (d.scrollForThumbAt (-1.0e9f), 0);
    EXPECT_EQ (d.scrollForThumbAt (1.0e9f), d.scrollRange());

    // 400 tracks and 64 buses: the bus area runs off the left edge; nothing breaks.
    const auto crowded = deskOf (1920, 1080, 400, 64);
    EXPECT_EQ (crowded.stripWidth, 76);
    EXPECT_LT (crowded.busAreaX(), 0);
    EXPECT_GT (crowded.scrollRange(), 0);
    EXPECT_GE (crowded.scrollThumb().getWidth(), 24.0f);
    EXPECT_FALSE (crowded.trackVisible (0));
}

TEST (DeskLayout, TheWheelScrollsTowardTheFirstTrackAndStopsAtTheEnds)
{
    auto d = deskOf (1000, 600, 40, 1);
    const int range = d.scrollRange();
    ASSERT_GT (range, 200);
    struct Case
    {
        int from;
        float dx, dy;
        int to;
    };
    const Case cases[] {
        { 100, 0.0f, 0.5f, 30 },       // 0.5 up: 70 px toward the first track
        { 100, -0.25f, 0.0f, 135 },    // -0.25 sideways: 35 px on
        { 50, 0.0f, 0.5f, 0 },         // never below 0
        { range - 10, -0.25f, 0.0f, range },
        { 100, -0.25f, 0.5f, 135 },    // a sideways move wins over the vertical one
        { 100, 0.0f, std::nanf (""), 100 },
        { 100, 0.0f, 1.0e30f, 0 },
        { 100, 0.0f, -1.0e30f, range },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.from);
        d.scrollX = c.from;
        EXPECT_EQ (d.scrollAfterWheel (c.dx, c.dy), c.to);
    }
    // Nothing to scroll: the wheel does nothing.
    auto fits = deskOf (1000, 600, 3, 1);
    EXPECT_EQ (fits.scrollAfterWheel (0.0f, -3.0f), 0);
}

TEST (DeskLayout, StripRowsAppearWithTheStripHeight)
{
    struct Case
    {
        int h;
        bool pan, knobsA, knobsB, sends, chips;
    };
    const Case cases[] {
        { 259, false, false, false, false, false },
        { 260, true, false, false, true, true },
        { 399, true, false, false, true, true },
        { 400, true, true, false, true, true },
        { 559, true, true, false, true, true },
        { 560, true, true, true, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.h);
        const auto r = stripLayout ({ 10, 38, 100, c.h }, false);
        EXPECT_EQ (r.nameRow, juce::Rectangle<int> (16, 44, 88, 16));
        EXPECT_FALSE (r.toggleRow.isEmpty());
        EXPECT_EQ (! r.panRow.isEmpty(), c.pan);
        EXPECT_EQ (! r.knobsA.isEmpty(), c.knobsA);
        EXPECT_EQ (! r.knobsB.isEmpty(), c.knobsB);
        EXPECT_EQ (! r.sendRow.isEmpty(), c.sends);
        EXPECT_EQ (! r.chipRow.isEmpty(), c.chips);
        EXPECT_EQ (! r.sendCaption.isEmpty(), c.sends) << "a tall strip names its sends under their knobs";
        if (c.sends)
        {
            EXPECT_EQ (r.sendCaption, juce::Rectangle<int> (16, r.sendRow.getBottom(), 88, 8));
            EXPECT_EQ (r.chipRow.getY(), r.sendCaption.getBottom());
        }
        EXPECT_TRUE (r.scopeRow.isEmpty()) << "only the master has a scope";
        // The dB well ends 6 px above the strip's bottom; the fader fills the rest.
        EXPECT_EQ (r.dbWell.getBottom(), 38 + c.h - 6);
        EXPECT_EQ (r.dbWell.getHeight(), 14);
        EXPECT_EQ (r.faderZone.getX(), 26);
        EXPECT_EQ (r.faderZone.getWidth(), 68);
        EXPECT_EQ (r.faderZone.getBottom() + 2, r.dbWell.getY());
    }

    // The master's scope covers the rows it does not use; a short one gets 28 px.
    const auto tall = stripLayout ({ 0, 38, 100, 600 }, true);
    EXPECT_EQ (tall.scopeRow.getY(), tall.panRow.getY());
    EXPECT_EQ (tall.scopeRow.getBottom(), tall.chipRow.getY());
    EXPECT_TRUE (tall.sendCaption.isEmpty()) << "the master sends nothing";
    const auto small = stripLayout ({ 0, 8, 100, 200 }, true);
    EXPECT_EQ (small.scopeRow.getHeight(), 28);
    EXPECT_EQ (small.scopeRow.getY(), small.toggleRow.getBottom());

    // A strip too short for anything but its name: every other row is absent.
    const auto tiny = stripLayout ({ 0, 0, 100, 20 }, false);
    EXPECT_EQ (tiny.nameRow.getHeight(), 8);
    for (const auto* row : { &tiny.toggleRow, &tiny.faderZone, &tiny.dbWell })
        EXPECT_TRUE (row->isEmpty());
    EXPECT_TRUE (stripLayout ({ 0, 0, 0, 0 }, true).nameRow.isEmpty());
}

TEST (DeskLayout, KnobSlotsByPosition)
{
    const auto r = stripLayout ({ 0, 38, 100, 600 }, false);
    const int a = r.knobsA.getX(), b = r.knobsB.getX(), third = r.knobsA.getWidth() / 3;
    EXPECT_EQ (knobAt (r, { a + 1, r.knobsA.getCentreY() }), 0);
    EXPECT_EQ (knobAt (r, { a + third, r.knobsA.getCentreY() }), 1);
    EXPECT_EQ (knobAt (r, { a + r.knobsA.getWidth() + 40, r.knobsA.getCentreY() }), 2);
    EXPECT_EQ (knobAt (r, { b + 1, r.knobsB.getCentreY() }), 3);
    EXPECT_EQ (knobAt (r, { b + 2 * third + 1, r.knobsB.getCentreY() }), 5);
}

// The SIGNAL button (18 px, 4 px under the strips or the routing window) lies
// inside the panel at every tall height, open and closed.
TEST (DeskLayout, TheSignalButtonIsInsideThePanelAtEveryHeight)
{
    for (const bool open : { false, true })
        for (int h = 420; h <= 1200; ++h)
            for (const int w : { 900, 1150, 1920 })
            {
                const auto d = deskOf (w, h, 6, 1, open);
                const auto button = d.signalButton();
                ASSERT_EQ (button.getHeight(), 18);
                ASSERT_GE (button.getY(), 0);
                ASSERT_LE (button.getBottom(), h) << "h " << h << (open ? " open" : " closed");
                const int stripsEnd = d.top() + d.stripHeight();
                if (open)
                {
                    ASSERT_EQ (d.signalWindow().getY(), stripsEnd + 4);
                    ASSERT_EQ (button.getY(), d.signalWindow().getBottom() + 8);
                    ASSERT_LE (d.signalWindow().getBottom(), h);
                }
                else
                {
                    ASSERT_EQ (button.getY(), stripsEnd + 4);
                    ASSERT_TRUE (d.signalWindow().isEmpty());
                }
            }
    EXPECT_TRUE (deskOf (1920, 419, 6, 1).signalButton().isEmpty()) << "a compact desk has none";
}

//==============================================================================
TEST (DeskTimer, ASilentDeskRepaintsOnlyItsHeadersOnceASecond)
{
    const auto d = deskOf (1400, 700, 6, 2);
    for (int tick = 2; tick <= 40; ++tick)
    {
        const auto plan = planTick (d, 6, tick, false, 6);
        if (tick % 20 != 0)
        {
            EXPECT_TRUE (plan.repaints.empty()) << tick;
            continue;
        }
        ASSERT_EQ (plan.repaints.size(), 6u + 2u + 1u) << "one header per strip";
        for (const auto& r : plan.repaints)
        {
            EXPECT_EQ (r.getY(), d.top());
            EXPECT_LT (r.getBottom(), d.top() + d.stripHeight() / 2) << "headers only, no meters";
        }
    }
}

TEST (DeskTimer, AMovingDeskRepaintsItsLiveRegionsNineteenTicksOfTwenty)
{
    auto d = deskOf (1000, 700, 40, 2);
    d.scrollX = 300;
    int visible = 0;
    for (int i = 0; i < 40; ++i)
        visible += d.trackVisible (i) ? 1 : 0;
    ASSERT_GT (visible, 0);
    ASSERT_LT (visible, 40);

    const auto live = planTick (d, 40, 5, true, 40);
    // Per track strip: its band, both knob rows, its meter; the buses the same;
    // the master its scope as well; and the bridge band.
    EXPECT_EQ (live.repaints.size(), (size_t) (3 * visible + 3 * 2 + 4 + 1));
    const juce::Rectangle<int> panel (0, 0, d.width, d.height);
    EXPECT_EQ (live.repaints.back(), juce::Rectangle<int> (0, 0, d.width, 42));
    for (size_t k = 0; k + 1 < live.repaints.size(); ++k)
    {
        EXPECT_TRUE (panel.contains (live.repaints[k]));
        EXPECT_LE (live.repaints[k].getWidth(), d.stripWidth + 4) << "a strip's parts, never the whole desk";
    }

    // The twentieth tick shows the headers instead of the meters.
    const auto second = planTick (d, 40, 20, true, 40);
    EXPECT_EQ (second.repaints.size(), (size_t) (visible + 2 + 1 + 1));
    // The compact layout has no bridge band.
    EXPECT_EQ (planTick (deskOf (1000, 400, 3, 0), 3, 5, true, 3).repaints.size(), (size_t) (3 * 2 + 3));
}

TEST (DeskTimer, KnobSetsAreRebuiltEveryTwentyFourTicksOrOnANewTrackCount)
{
    const auto d = deskOf (1400, 700, 6, 2);
    std::vector<int> rebuilt;
    for (int tick = 1; tick <= 60; ++tick)
        if (planTick (d, 6, tick, false, 6).rebuildKnobSets)
            rebuilt.push_back (tick);
    EXPECT_EQ (rebuilt, (std::vector<int> { 1, 25, 49 }));
    EXPECT_TRUE (planTick (d, 6, 7, false, 5).rebuildKnobSets) << "the track count changed";
    EXPECT_TRUE (planTick (d, 6, 7, false, 0).rebuildKnobSets);
}
