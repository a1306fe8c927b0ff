// The window's overlays over its children: the machined frame and its grain,
// the panel shadows' rule, the lamps, the bridges, the focus ring, the drag
// pictures; painted into images, then over a whole window under Xvfb.
#include "../theme/ThemeTestSupport.h"
#include "MainWindowTestSupport.h"
#include "mainwindow/WindowOverlays.h"
#include "theme/Palette.h"

using namespace mivodaw;
using mivodaw::test::Canvas;
using mivodaw::test::countOpaque;
using mivodaw::test::shoot;
using mivodaw::test::WindowFixture;

namespace
{
juce::Image paintOverlays (const mainwindow::WindowOverlays& o, juce::Rectangle<int> clip = {})
{
    Canvas canvas (o.width, o.height);
    if (! clip.isEmpty())
        canvas.g.reduceClipRegion (clip);
    mainwindow::paintWindowOverlays (canvas.g, o);
    return canvas.image;
}

bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

TEST (WindowOverlays, TheGrainTileIsMadeOnceFromItsSeedRowByRow)
{
    const auto& tile = mainwindow::frameGrainTexture();
    ASSERT_EQ (tile.getWidth(), 96);
    ASSERT_EQ (tile.getHeight(), 96);
    EXPECT_EQ (&tile, &mainwindow::frameGrainTexture());

    juce::Random random (1242677470);
    int white = 0, black = 0, clear = 0;
    for (int y = 0; y < 96; ++y)
    {
        const float f = random.nextFloat();
        const auto left = tile.getPixelAt (0, y), right = tile.getPixelAt (95, y);
        EXPECT_EQ (left, right) << "row " << y << " is one colour";
        if (f > 0.62f)
        {
            ++white;
            EXPECT_NEAR (left.getFloatAlpha(), (f - 0.62f) * 0.022f + 0.016f, 1.0f / 255.0f) << y;
            EXPECT_GE (left.getBrightness(), 0.9f) << y;
        }
        else if (f < 0.3f)
        {
            ++black;
            EXPECT_NEAR (left.getFloatAlpha(), 0.03f * (0.3f - f) + 0.02f, 1.0f / 255.0f) << y;
        }
        else
        {
            ++clear;
            EXPECT_EQ (left.getAlpha(), 0) << y;
        }
    }
    EXPECT_GT (white, 0);
    EXPECT_GT (black, 0);
    EXPECT_GT (clear, 0);
}

TEST (WindowOverlays, TheFrameShowsOnLargeWindowsAndOnlyNearTheEdges)
{
    const struct
    {
        int w, h;
        juce::Rectangle<int> painted;
        bool shows;
    } cases[] {
        { 1400, 601, { 0, 0, 1400, 601 }, true },
        { 1399, 900, { 0, 0, 1399, 900 }, false }, // too narrow
        { 1400, 600, { 0, 0, 1400, 600 }, false }, // not taller than 600
        { 1600, 900, { 200, 200, 400, 300 }, false },
        { 1600, 900, { 11, 200, 400, 300 }, true },  // within 12 of the left
        { 1600, 900, { 12, 200, 400, 300 }, false },
        { 1600, 900, { 200, 11, 400, 300 }, true },  // within 12 of the top
        { 1600, 900, { 1000, 200, 590, 300 }, true }, // right edge at 1590: within 11 of 1600
        { 1600, 900, { 1000, 200, 589, 300 }, false },
        { 1600, 900, { 200, 500, 300, 390 }, true }, // bottom at 890
        { 1600, 900, { 200, 500, 300, 389 }, false },
        { 1600, 900, {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (mainwindow::machinedFrameShows (c.w, c.h, c.painted), c.shows) << c.w << "x" << c.h << " " << c.painted.toString();
}

TEST (WindowOverlays, TheFramePaintsTheBandScrewsAndNothingInside)
{
    mainwindow::WindowOverlays o;
    o.width = 1400;
    o.height = 700;
    const auto image = paintOverlays (o);
    // The band: opaque metal, darker towards the bottom.
    const auto top = image.getPixelAt (5, 60), bottom = image.getPixelAt (5, 640);
    EXPECT_EQ (top.getAlpha(), 255);
    EXPECT_EQ (bottom.getAlpha(), 255);
    EXPECT_GT (top.getBrightness(), bottom.getBrightness());
    // Inside the band nothing is painted (only the strokes at its inner edge).
    EXPECT_EQ (countOpaque (image, { 14, 14, 1372, 672 }), 0);
    // A screw at each corner differs from the plain band beside it.
    for (auto [x, y] : { std::pair { 5, 5 }, std::pair { 1394, 5 }, std::pair { 5, 694 }, std::pair { 1394, 694 } })
        EXPECT_NE (image.getPixelAt (x, y), image.getPixelAt (x, y < 350 ? y + 40 : y - 40)) << x << "," << y;

    // A small window has no frame at all.
    o.width = 1200;
    EXPECT_EQ (countOpaque (paintOverlays (o), { 0, 0, 1200, 700 }), 0);
    // Nor has a large one painted away from its edges.
    o.width = 1400;
    EXPECT_EQ (countOpaque (paintOverlays (o, { 300, 300, 100, 100 }), { 0, 0, 1400, 700 }), 0);
}

TEST (WindowOverlays, PanelShadowsFollowSizeAndPaintedArea)
{
    const struct
    {
        juce::Rectangle<int> panel, painted;
        bool shows;
    } cases[] {
        { { 100, 100, 60, 40 }, { 0, 0, 400, 400 }, true },
        { { 100, 100, 59, 40 }, { 0, 0, 400, 400 }, false },
        { { 100, 100, 60, 39 }, { 0, 0, 400, 400 }, false },
        { { 100, 100, 200, 200 }, { 301, 100, 10, 10 }, true }, // within the 2-pixel growth
        { { 100, 100, 200, 200 }, { 302, 100, 10, 10 }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (mainwindow::panelShadowShows (c.panel, c.painted), c.shows) << c.panel.toString() << " " << c.painted.toString();
    EXPECT_TRUE (mainwindow::glowFrameStyle (1560));
    EXPECT_FALSE (mainwindow::glowFrameStyle (1559));

    // A small window draws no shadows; a frame-sized one does, outside the panel.
    mainwindow::WindowOverlays o;
    o.width = 1400;
    o.height = 700;
    o.panels = { { 300, 200, 400, 300 } };
    EXPECT_GT (countOpaque (paintOverlays (o), { 280, 180, 440, 20 }), 0);
    o.width = 1300;
    EXPECT_EQ (countOpaque (paintOverlays (o), { 0, 0, 1300, 700 }), 0);
}

TEST (WindowOverlays, EachLampSitsOnItsControlInItsColourOnlyWhileLit)
{
    using mainwindow::Lamp;
    const juce::Rectangle<int> control (100, 50, 60, 24); // right 160
    const struct
    {
        Lamp lamp;
        juce::Point<float> centre;
        juce::Colour colour;
        float radius;
    } cases[] {
        { Lamp::loop, { 153.0f, 57.0f }, theme::orange, 2.2f },  { Lamp::bpm, { 154.0f, 56.0f }, theme::orange, 2.2f },
        { Lamp::send, { 106.0f, 56.0f }, theme::lilac, 2.6f },   { Lamp::prompt, { 154.0f, 56.0f }, theme::green, 2.6f },
        { Lamp::exportJob, { 154.0f, 56.0f }, theme::orange, 2.6f }, { Lamp::connectors, { 154.0f, 56.0f }, theme::accent, 2.6f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.lamp);
        EXPECT_EQ (mainwindow::lampCentre (c.lamp, control), c.centre);
        const auto& row = mainwindow::lampTable()[(size_t) c.lamp];
        EXPECT_EQ (row.lamp, c.lamp);
        EXPECT_EQ (*row.colour, c.colour);
        EXPECT_FLOAT_EQ (row.radius, c.radius);

        mainwindow::WindowOverlays o;
        o.width = 300;
        o.height = 200;
        o.lamps[(size_t) c.lamp] = { control, false };
        EXPECT_EQ (countOpaque (paintOverlays (o), { 0, 0, 300, 200 }), 0) << "dark";
        o.lamps[(size_t) c.lamp] = { {}, true };
        EXPECT_EQ (countOpaque (paintOverlays (o), { 0, 0, 300, 200 }), 0) << "control hidden";
        o.lamps[(size_t) c.lamp] = { control, true };
        const auto image = paintOverlays (o);
        EXPECT_GT (image.getPixelAt ((int) c.centre.x, (int) c.centre.y).getAlpha(), 100);
        EXPECT_EQ (countOpaque (image, { 0, 0, 300, 40 }), 0);
    }
}

TEST (WindowOverlays, BridgesSpanOnlyCloseLevelNeighbours)
{
    const juce::Rectangle<int> left (100, 10, 80, 24); // right edge 180, centre 22
    const struct
    {
        juce::Rectangle<int> right;
        bool bridged;
    } cases[] {
        { { 184, 10, 60, 24 }, true },  // a gap of 4
        { { 183, 10, 60, 24 }, false }, // 3
        { { 214, 10, 60, 24 }, true },  // 34
        { { 215, 10, 60, 24 }, false }, // 35
        { { 190, 18, 60, 24 }, true },  // centres 8 apart, overlap 16
        { { 190, 19, 60, 24 }, false }, // 9 apart
        { { 190, 12, 60, 6 }, true },   // overlap 6, centres 7 apart
        { { 190, 13, 60, 5 }, false },  // overlap 5
        { {}, false },
    };
    for (const auto& c : cases)
    {
        const auto bridge = mainwindow::bridgeBetween (left, c.right);
        EXPECT_EQ (bridge.has_value(), c.bridged) << c.right.toString();
        if (bridge)
        {
            EXPECT_LE (bridge->getX(), 180.0f);
            EXPECT_GE (bridge->getRight(), (float) c.right.getX());
        }
    }
}

TEST (WindowOverlays, TheFocusRingAndTheRubberBand)
{
    mainwindow::WindowOverlays o;
    o.width = 400;
    o.height = 300;
    o.focused = { 100, 100, 80, 30 };
    auto image = paintOverlays (o);
    // The strong ring two pixels out, the faint one three and a half; nothing inside.
    const auto ring = image.getPixelAt (140, 98), halo = image.getPixelAt (140, 96);
    EXPECT_GT (ring.getAlpha(), 150);
    EXPECT_TRUE (near (ring.withAlpha (1.0f), theme::accent)) << ring.toDisplayString (true);
    EXPECT_GT (halo.getAlpha(), 0);
    EXPECT_LT (halo.getAlpha(), ring.getAlpha());
    EXPECT_EQ (countOpaque (image, { 104, 104, 72, 22 }), 0);

    o.focused = {};
    o.rubberBand = juce::Rectangle<int> (50, 60, 100, 80);
    image = paintOverlays (o);
    EXPECT_NEAR (image.getPixelAt (100, 100).getFloatAlpha(), 0.1f, 0.01f);
    EXPECT_GT (image.getPixelAt (50, 100).getAlpha(), 200);
    EXPECT_EQ (image.getPixelAt (40, 100).getAlpha(), 0);
}

TEST (WindowOverlays, TheBlockGhostMeasuresItsLaneOrEstimatesIt)
{
    const struct
    {
        double ppb;
        int width;
        double length;
        float expected;
    } cases[] {
        { 24.0, 900, 64.0, 24.0f },
        { 0.0, 900, 64.0, (900.0f - 210.0f - 8.0f) / 64.0f },
        { -3.0, 900, 64.0, (900.0f - 210.0f - 8.0f) / 64.0f },
        { 0.0, 900, 1.0, 900.0f - 210.0f - 8.0f }, // a length of 1 divides nothing
        { 0.0, 100, 16.0, 0.01f },                  // the header takes it all: at least 0.01
        { std::numeric_limits<double>::quiet_NaN(), 900, 0.0, 682.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (mainwindow::blockGhostPixelsPerBeat (c.ppb, c.width, c.length), c.expected) << c.ppb << " " << c.width;

    const auto box = mainwindow::blockGhostBox ({ 0, 200, 900, 60 }, 300.0f, 4.0, 20.0f, { 40, -10 });
    EXPECT_EQ (box, juce::Rectangle<float> (340.0f, 192.0f, 80.0f, 56.0f));

    mainwindow::WindowOverlays o;
    o.width = 600;
    o.height = 400;
    o.blockGhosts = { box };
    const auto image = paintOverlays (o);
    EXPECT_NEAR (image.getPixelAt (380, 220).getFloatAlpha(), 0.12f, 0.01f);
    EXPECT_GT (image.getPixelAt (380, 192).getAlpha(), 120); // the outline
    EXPECT_EQ (image.getPixelAt (380, 188).getAlpha(), 0);
}

TEST (WindowOverlays, TheReorderMarkerTintsTheLaneAndDrawsTheInsertionBar)
{
    mainwindow::WindowOverlays o;
    o.width = 600;
    o.height = 400;
    o.reorder = mainwindow::LaneReorder { { 20, 100, 500, 60 }, juce::Colours::red, 250, 20, 500 };
    const auto image = paintOverlays (o);
    const auto tint = image.getPixelAt (200, 130);
    EXPECT_NEAR (tint.getFloatAlpha(), 0.16f, 0.01f);
    EXPECT_GT (tint.getRed(), 200);
    const auto bar = image.getPixelAt (200, 250);
    EXPECT_GT (bar.getAlpha(), 200);
    EXPECT_GT (bar.getBlue(), bar.getRed()); // the accent-to-violet bar, not the lane's red
    EXPECT_EQ (image.getPixelAt (200, 240).getAlpha(), 0);
}

//==============================================================================
// The whole window: a focus ring around a focused control and the frame at a
// frame-sized window; the gathered state follows the window's own.
TEST_F (WindowFixture, TheWindowPaintsItsFrameAndFocusRing)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    pump (30);
    auto o = w->windowOverlays();
    EXPECT_EQ (o.width, 1600);
    EXPECT_TRUE (o.focused.isEmpty());
    EXPECT_FALSE (o.rubberBand.has_value());
    EXPECT_TRUE (o.blockGhosts.empty());
    for (const auto& lamp : o.lamps)
        EXPECT_FALSE (lamp.lit);

    // Focus moved by the keyboard (no press in the last 400 ms) rings the prompt box.
    w->lastPointerDownMs = 0;
    w->focusRingShown = true;
    w->focusRingTarget = &w->promptBox;
    o = w->windowOverlays();
    ASSERT_TRUE (w->promptBox.isVisible());
    EXPECT_EQ (o.focused, w->getLocalArea (&w->promptBox, w->promptBox.getLocalBounds()));
    EXPECT_FALSE (o.focused.isEmpty());

    // A loop region with the loop button off lights the loop lamp.
    w->engineLink.loopStart = 4.0;
    w->engineLink.loopEnd = 8.0;
    w->headerBar.loopButton.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (w->windowOverlays().lamps[(size_t) mainwindow::Lamp::loop].lit, true);
    w->headerBar.loopButton.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (w->windowOverlays().lamps[(size_t) mainwindow::Lamp::loop].lit, false);
    w->headerBar.loopButton.setToggleState (false, juce::dontSendNotification);

    const auto image = shoot (*w, "window_frame_focus_1600x900.png");
    EXPECT_EQ (image.getPixelAt (4, 450).getAlpha(), 255);
    EXPECT_NE (image.getPixelAt (4, 450), image.getPixelAt (40, 450));
    w->focusRingTarget = nullptr;
    w->focusRingShown = false;
    w->engineLink.loopStart = w->engineLink.loopEnd = -1.0;
}
