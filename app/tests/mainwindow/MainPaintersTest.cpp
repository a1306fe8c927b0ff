// The window's own painting, on offscreen images: band, plate, lamps,
// counter, job pill, agent card and drop hint.
#include "../theme/ThemeTestSupport.h"
#include "mainwindow/MainPaint.h"
#include "mainwindow/WindowOverlays.h"
#include "theme/Palette.h"
#include <gtest/gtest.h>

using namespace mainwindow;
using R = juce::Rectangle<int>;

namespace
{
juce::Image render (const MainPaintView& v, void (*painter) (juce::Graphics&, const MainPaintView&))
{
    juce::Image image (juce::Image::ARGB, v.width, v.height, true);
    juce::Graphics g (image);
    painter (g, v);
    return image;
}

// Pixels in the area within `tolerance` of the colour (per channel).
int countNear (const juce::Image& image, R area, juce::Colour c, float tolerance)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            n += std::abs (p.getFloatRed() - c.getFloatRed()) < tolerance && std::abs (p.getFloatGreen() - c.getFloatGreen()) < tolerance
                         && std::abs (p.getFloatBlue() - c.getFloatBlue()) < tolerance
                     ? 1
                     : 0;
        }
    return n;
}

float brightest (const juce::Image& image, R area)
{
    float b = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            b = std::max (b, image.getPixelAt (x, y).getBrightness());
    return b;
}

MainPaintView view (int w, int h = 300)
{
    MainPaintView v;
    v.width = w;
    v.height = h;
    return v;
}
} // namespace

TEST (MainPainters, ProductPlateLeavesMidWidthsAndTheBandDropsUnderTheMenuAt1399)
{
    EXPECT_EQ (headerBandTop (1400), 0);
    EXPECT_EQ (headerBandTop (1399), 26);
    struct Case
    {
        int width;
        bool plate;
    } cases[] = { { 1399, true }, { 1400, false }, { 1599, false }, { 1600, true } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (productPlateShown (c.width), c.plate) << c.width;
        const auto image = render (view (c.width), paintWindowBackground);
        const int top = headerBandTop (c.width);
        const int textPixels = countNear (image, { 52, top + 7, 130, 22 }, theme::text, 0.12f);
        EXPECT_EQ (textPixels > 20, c.plate) << c.width;
    }
    // At 1399 the name sits 26 px lower: nothing of it above y 26 + 7.
    const auto low = render (view (1399), paintWindowBackground);
    EXPECT_EQ (countNear (low, { 52, 7, 130, 22 }, theme::text, 0.12f), 0);
}

TEST (MainPainters, TakeChipReplacesTheStudioLine)
{
    auto v = view (1700);
    const auto plain = render (v, paintWindowBackground);
    v.hasPendingTake = true;
    const auto take = render (v, paintWindowBackground);
    const R chip (52, 30, 82, 13);
    EXPECT_GT (countNear (take, chip, theme::green, 0.2f), countNear (plain, chip, theme::green, 0.2f) + 5);
    EXPECT_FALSE (mivodaw::test::samePixels (plain, take));
}

TEST (MainPainters, LampsAndUndoCounter)
{
    EXPECT_EQ (linkLampText (false, 0), "LINK");
    EXPECT_EQ (linkLampText (true, 0), "LINK");
    EXPECT_EQ (linkLampText (true, 1), "LINK 1");
    EXPECT_EQ (linkLampText (false, 3), "LINK");

    auto v = view (400, 60);
    v.headerStatusRect = { 10, 10, 100, 20 };
    const auto dark = render (v, paintHeaderPlates);
    v.linkEnabled = true;
    const auto lit = render (v, paintHeaderPlates);
    EXPECT_GT (brightest (lit, { 10, 10, 12, 20 }), brightest (dark, { 10, 10, 12, 20 }));

    auto u = view (100, 40);
    u.undoCountRect = { 10, 10, 24, 16 };
    const auto none = render (u, paintHeaderPlates);
    u.undoDepth = 2;
    const auto two = render (u, paintHeaderPlates);
    EXPECT_GT (brightest (two, u.undoCountRect), brightest (none, u.undoCountRect) + 0.1f);
}

// The lamps and the counter draw only inside the areas their clip tests
// check, so a repaint that misses those areas may skip them and one that
// meets any pixel they draw paints them.
TEST (MainPainters, LampsAndCounterDrawOnlyWithinTheirReach)
{
    struct Case
    {
        bool link, clock;
        int peers, undo;
    } cases[] = { { false, false, 0, 0 }, { true, true, 12, 128 }, { true, false, 1, 7 } };
    for (const auto& c : cases)
    {
        auto v = view (300, 120);
        v.headerStatusRect = { 60, 40, 68, 34 };
        v.undoCountRect = { 200, 50, 24, 20 };
        v.linkEnabled = c.link;
        v.clockOut = c.clock;
        v.linkPeers = c.peers;
        v.undoDepth = c.undo;
        const auto image = render (v, paintLampsAndCounter);
        const auto lamps = lampsReach (v.headerStatusRect), counter = undoCounterReach (v.undoCountRect);
        int inside = 0, outside = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    ++(lamps.contains (x, y) || counter.contains (x, y) ? inside : outside);
        EXPECT_GT (inside, 200) << c.peers;
        EXPECT_EQ (outside, 0) << c.peers;

        // A repaint beside both draws nothing of them.
        juce::Image beside (juce::Image::ARGB, 300, 120, true);
        {
            juce::LowLevelGraphicsSoftwareRenderer context (beside, {}, juce::RectangleList<int> ({ 0, 0, 50, 120 }));
            juce::Graphics g (context);
            paintLampsAndCounter (g, v);
        }
        EXPECT_EQ (mivodaw::test::countOpaque (beside, beside.getBounds()), 0);
    }
    EXPECT_TRUE (lampsReach ({}).isEmpty());
    EXPECT_TRUE (undoCounterReach ({}).isEmpty());
}

TEST (MainPainters, JobPillClockAndBar)
{
    EXPECT_EQ (jobClockText (7000, 0.5f), "0:07  50%");
    EXPECT_EQ (jobClockText (7999, -1.0f), "0:07");
    EXPECT_EQ (jobClockText (125000, 1.0f), "2:05  100%");

    auto paint = [] (float progress, juce::uint32 now)
    {
        juce::Image image (juce::Image::ARGB, 400, 40, true);
        juce::Graphics g (image);
        JobPillView job { "IMPORT", "", "connector: songs/take.mid", progress, 7000, now };
        paintJobPill (g, { 20, 8, 340, 24 }, job);
        return image;
    };
    const auto half = paint (0.5f, 0), full = paint (1.0f, 0);
    EXPECT_FALSE (mivodaw::test::samePixels (half, full));
    // Unknown progress: the sweep moves with the clock.
    EXPECT_FALSE (mivodaw::test::samePixels (paint (-1.0f, 300), paint (-1.0f, 900)));
    juce::Image empty (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (empty);
        paintJobPill (g, {}, {});
    }
    EXPECT_EQ (mivodaw::test::countOpaque (empty, empty.getBounds()), 0);
}

TEST (MainPainters, DropHintFullAbove96AndAccentWhileDragging)
{
    EXPECT_FALSE (dropHintShown ({ 0, 0, 200, 200 }));
    EXPECT_TRUE (dropHintShown ({ 0, 0, 201, 200 }));
    EXPECT_FALSE (dropHintShown ({ 0, 0, 400, 38 }));
    EXPECT_TRUE (dropHintShown ({ 0, 0, 400, 39 }));
    EXPECT_FALSE (dropHintIsFull ({ 0, 0, 400, 110 }));
    EXPECT_TRUE (dropHintIsFull ({ 0, 0, 400, 111 }));

    auto v = view (500, 400);
    v.dropZoneRect = { 20, 20, 440, 300 };
    const auto hidden = render (v, paintDropHint);
    EXPECT_EQ (mivodaw::test::countOpaque (hidden, hidden.getBounds()), 0) << "not while a page covers the canvas";
    v.dropHintAllowed = true;
    const auto plain = render (v, paintDropHint);
    EXPECT_GT (mivodaw::test::countOpaque (plain, plain.getBounds()), 1000);
    v.fileDragOver = true;
    v.fileDragPos = { 100, 100 };
    const auto hovered = render (v, paintDropHint);
    EXPECT_FALSE (mivodaw::test::samePixels (plain, hovered));
    v.fileDragPos = { 5, 5 }; // outside the zone: as not hovered
    EXPECT_TRUE (mivodaw::test::samePixels (plain, render (v, paintDropHint)));
}

TEST (MainPainters, AgentCard)
{
    juce::Image image (juce::Image::ARGB, 200, 200, true);
    {
        juce::Graphics g (image);
        paintAgentCard (g, {});
    }
    EXPECT_EQ (mivodaw::test::countOpaque (image, image.getBounds()), 0);
    {
        juce::Graphics g (image);
        paintAgentCard (g, { 20, 20, 160, 120 });
    }
    EXPECT_GT (mivodaw::test::countOpaque (image, { 30, 30, 140, 100 }), 10000);
}

TEST (MainPainters, StaticLayersBakeOncePerLayout)
{
    BackgroundCache cache;
    auto v = view (800, 200);
    v.transportPlateRect = { 200, 10, 300, 80 };
    v.headerWells = { { 520, 70, 100, 30 } };
    juce::Image first (juce::Image::ARGB, 800, 200, true), second (juce::Image::ARGB, 800, 200, true);
    {
        juce::Graphics g (first);
        cache.paint (g, v);
    }
    {
        juce::Graphics g (second);
        cache.paint (g, v);
    }
    EXPECT_EQ (cache.bakes, 1);
    EXPECT_TRUE (mivodaw::test::samePixels (first, second));

    // The cached picture is what the layers paint directly.
    juce::Image direct (juce::Image::ARGB, 800, 200, true);
    {
        juce::Graphics g (direct);
        paintWindowBackground (g, v);
        paintHeaderPlates (g, v);
    }
    int off = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 800; ++x)
        {
            const auto a = first.getPixelAt (x, y), b = direct.getPixelAt (x, y);
            off += std::abs (a.getRed() - b.getRed()) > 2 || std::abs (a.getGreen() - b.getGreen()) > 2 || std::abs (a.getBlue() - b.getBlue()) > 2;
        }
    EXPECT_LT (off, 200);

    // The breathing logo and the counter are live; a new layout bakes again.
    v.breathLevel = 1.0f;
    v.undoCountRect = { 700, 20, 24, 16 };
    v.undoDepth = 5;
    {
        juce::Graphics g (second);
        cache.paint (g, v);
    }
    EXPECT_EQ (cache.bakes, 1);
    EXPECT_FALSE (mivodaw::test::samePixels (first, second));
    v.width = 900;
    juce::Image wider (juce::Image::ARGB, 900, 200, true);
    {
        juce::Graphics g (wider);
        cache.paint (g, v);
    }
    EXPECT_EQ (cache.bakes, 2);
}

// The window's live layers (the breathing logo, the lamps, the counter) come
// from kept opaque pictures, with the stored image not copied under them: a
// repaint of scattered areas shows what the stored image with the layers
// painted straight over it shows (the lamps' glows, baked at an offset into
// their picture, land within three levels), and leaves the pixels outside
// the areas alone. Breath levels of one look share a picture; a new look bakes one.
TEST (MainPainters, TheLiveLayersFromTheirPicturesShowWhatThePaintedLayersShow)
{
    auto v = view (1220, 200);
    v.transportPlateRect = { 200, 34, 300, 80 };
    v.headerStatusRect = { 700, 60, 68, 34 };
    v.undoCountRect = { 820, 70, 24, 16 };
    struct Case
    {
        const char* what;
        float breath;
        bool link;
        int undo;
    };
    const Case cases[] { { "resting", 0.0f, false, 0 }, { "a breath in", 0.37f, false, 0 }, { "the top of a breath", 1.0f, true, 3 },
                         { "a breath back", 0.37f, true, 12 }, { "out again", 0.05f, false, 12 } };
    BackgroundCache cache;
    const juce::Colour marker (0xff123456);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        v.breathLevel = c.breath;
        v.linkEnabled = c.link;
        v.undoDepth = c.undo;
        const int top = headerBandTop (v.width);
        juce::RectangleList<int> region;
        region.add ({ 0, top + 10, 30, 20 }); // part of the logo
        region.add ({ 40, top, 40, 60 });     // its edge and beyond
        region.add ({ 690, 50, 60, 40 });     // part of the lamps
        region.add ({ 810, 60, 40, 40 });     // the counter and round it
        region.add ({ 300, 150, 50, 20 });    // elsewhere
        juce::Image shown (juce::Image::ARGB, v.width, v.height, true);
        shown.clear (shown.getBounds(), marker);
        {
            juce::LowLevelGraphicsSoftwareRenderer context (shown, {}, region);
            juce::Graphics g (context);
            cache.paint (g, v);
        }
        juce::Image painted (juce::Image::ARGB, v.width, v.height, true);
        {
            juce::Graphics g (painted);
            cache.drawStored (g);
            paintLogo (g, v, (float) top);
            paintLampsAndCounter (g, v);
        }
        int differing = 0, touchedOutside = 0;
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x)
            {
                const auto a = shown.getPixelAt (x, y), b = painted.getPixelAt (x, y);
                if (! region.containsPoint ({ x, y }))
                    touchedOutside += a != marker ? 1 : 0;
                else
                {
                    const int d = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                             std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
                    differing += d > 3 ? 1 : 0;
                }
            }
        EXPECT_EQ (differing, 0);
        EXPECT_EQ (touchedOutside, 0);
    }
    EXPECT_EQ (cache.bakes, 1);

    // One picture a look: the logo painted again at a level it showed bakes nothing.
    auto logoPaint = [&] (float breath)
    {
        v.breathLevel = breath;
        juce::Image image (juce::Image::ARGB, v.width, v.height, true);
        juce::LowLevelGraphicsSoftwareRenderer context (image, {}, juce::RectangleList<int> ({ 0, headerBandTop (v.width), 48, 48 }));
        juce::Graphics g (context);
        cache.paint (g, v);
        return image;
    };
    logoPaint (0.5f);
    const int bakes = cache.logoBakes;
    logoPaint (0.5f);
    EXPECT_EQ (cache.logoBakes, bakes);
    EXPECT_EQ (BackgroundCache::logoLook (0.5f), BackgroundCache::logoLook (0.5001f)) << "the same alphas";
    EXPECT_NE (BackgroundCache::logoLook (0.5f), BackgroundCache::logoLook (0.9f));
    const auto deep = logoPaint (0.9f);
    EXPECT_EQ (cache.logoBakes, bakes + 1);
    EXPECT_FALSE (mivodaw::test::samePixels (deep, logoPaint (0.1f))) << "the logo breathes";
}

// On a window wide enough for the machined frame, the logo's pictures hold the
// frame over them while nothing covers the logo, and the frame over the
// children is then left out there: a repaint of the logo and round it (the
// window's layers, then its overlays, as a pass over them runs) shows what
// the stored image, the logo and the whole frame painted straight over it
// show, covered or not, at each breath.
TEST (MainPainters, TheLogoHoldingTheFrameShowsWhatTheFrameOverItShows)
{
    auto v = view (1400, 640);
    struct Case
    {
        const char* what;
        float breath;
        bool clear;
    };
    const Case cases[] { { "clear, resting", 0.0f, true },   { "clear, a breath in", 0.37f, true }, { "covered, a breath in", 0.37f, false },
                         { "clear, the top", 1.0f, true },   { "covered, the top", 1.0f, false },   { "clear again, out", 0.05f, true } };
    BackgroundCache cache;
    const juce::Colour marker (0xff123456);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        v.breathLevel = c.breath;
        v.logoClearOfChildren = c.clear;
        EXPECT_EQ (logoHoldsFrame (v, 1.0f), c.clear);
        EXPECT_FALSE (logoHoldsFrame (v, 2.0f)) << "at another scale the frame is drawn over it as before";
        juce::RectangleList<int> region;
        region.add ({ 0, 0, 48, 48 });  // the logo
        region.add ({ 48, 0, 40, 30 }); // the frame beyond it
        region.add ({ 20, 40, 20, 30 }); // across the logo's foot
        juce::Image shown (juce::Image::ARGB, v.width, v.height, true);
        shown.clear (shown.getBounds(), marker);
        {
            juce::LowLevelGraphicsSoftwareRenderer context (shown, {}, region);
            juce::Graphics g (context);
            cache.paint (g, v);
            WindowOverlays o;
            o.width = v.width;
            o.height = v.height;
            if (logoHoldsFrame (v, 1.0f))
                o.frameHeld = logoArea (v.width);
            paintWindowOverlays (g, o);
        }
        juce::Image painted (juce::Image::ARGB, v.width, v.height, true);
        {
            juce::Graphics g (painted);
            cache.drawStored (g);
            paintLogo (g, v, (float) headerBandTop (v.width));
            drawMachinedFrame (g, v.width, v.height);
        }
        int differing = 0, touchedOutside = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 120; ++x)
            {
                const auto a = shown.getPixelAt (x, y), b = painted.getPixelAt (x, y);
                if (! region.containsPoint ({ x, y }))
                    touchedOutside += a != marker ? 1 : 0;
                else
                    differing += a != b ? 1 : 0;
            }
        EXPECT_EQ (differing, 0);
        EXPECT_EQ (touchedOutside, 0);
    }
    EXPECT_EQ (cache.bakes, 1);
}
