#include "ThemeTestSupport.h"
#include "theme/OpaqueCopy.h"
#include "theme/SheetStore.h"
#include <functional>
#include <tuple>
#include <vector>

using mivodaw::test::samePixels;

namespace
{
// A background with translucent and opaque pixels, different on every row and column.
juce::Image background (juce::Image::PixelFormat format)
{
    juce::Image image (format, 48, 32, true, juce::SoftwareImageType());
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 5), (juce::uint8) (y * 7), (juce::uint8) (x * y),
                                                  (juce::uint8) ((x + y) % 3 == 0 ? 255 : 40 + x)));
    return image;
}

// An opaque picture of varied colours (ARGB with every alpha 255, or RGB).
juce::Image picture (juce::Image::PixelFormat format, int w = 30, int h = 20)
{
    juce::Image image (format, w, h, false, juce::SoftwareImageType());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (200 - x * 3), (juce::uint8) (y * 11), (juce::uint8) (x * 7 + y), (juce::uint8) 255));
    return image;
}

// A translucent premultiplied picture (alpha 0 to 255 across it).
juce::Image translucent (int w = 30, int h = 20)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (200 - x * 3), (juce::uint8) (y * 11), (juce::uint8) (x * 7 + y),
                                                  (juce::uint8) ((x * 37 + y * 13) % 256)));
    return image;
}

struct CopyCase
{
    const char* name;
    juce::Image::PixelFormat target, source;
    juce::Point<int> at;
    std::function<void (juce::Graphics&)> setUp; // clip, origin, transform or opacity before the draw
    bool direct;                                  // expected: rows copied (else drawn by drawImageAt)
    bool layer = false;                           // drawn inside a transparency layer of opacity 0.6
    bool subsection = false;                      // the picture is a part of a larger image
};

std::vector<CopyCase> copyCases()
{
    using F = juce::Image::PixelFormat;
    const F argb = juce::Image::ARGB, rgb = juce::Image::RGB;
    return {
        { "ARGB onto ARGB", argb, argb, { 5, 4 }, {}, true },
        { "RGB onto ARGB", argb, rgb, { 5, 4 }, {}, true },
        { "RGB onto RGB", rgb, rgb, { 5, 4 }, {}, true },
        { "ARGB onto RGB", rgb, argb, { 5, 4 }, {}, true },
        { "partly outside the target", argb, rgb, { -7, 20 }, {}, true },
        { "wholly outside the target", argb, argb, { 60, 40 }, {}, true },
        { "moved origin", argb, argb, { 2, 1 }, [] (juce::Graphics& g) { g.setOrigin (9, -3); }, true },
        { "clip of two rectangles", argb, rgb, { 4, 2 },
          [] (juce::Graphics& g) {
              g.reduceClipRegion (3, 3, 40, 24);
              g.excludeClipRegion ({ 10, 0, 6, 32 });
          },
          true },
        { "clip of rectangles and a moved origin", argb, argb, { 0, 0 },
          [] (juce::Graphics& g) {
              g.setOrigin (6, 5);
              juce::RectangleList<int> list;
              list.add ({ 0, 0, 8, 8 });
              list.add ({ 12, 9, 30, 4 });
              g.reduceClipRegion (list);
          },
          true },
        { "empty clip", argb, argb, { 0, 0 }, [] (juce::Graphics& g) { g.reduceClipRegion (100, 100, 4, 4); }, true },
        { "part of a larger image", argb, argb, { 3, 3 }, {}, true, false, true },
        { "inside a transparency layer", argb, rgb, { 3, 3 }, {}, true, true },
        { "clip of a path", argb, argb, { 5, 4 },
          [] (juce::Graphics& g) {
              juce::Path p;
              p.addEllipse (4, 2, 30, 22);
              g.reduceClipRegion (p);
          },
          false },
        { "scaled context", argb, rgb, { 5, 4 }, [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (1.5f)); }, false },
        { "half opacity", argb, argb, { 5, 4 }, [] (juce::Graphics& g) { g.setOpacity (0.5f); }, false },
    };
}
} // namespace

// Whatever the formats, clip, origin or context, the picture lands exactly as
// drawImageAt puts it; the rows are copied directly only where that is the same.
TEST (OpaqueCopy, DrawsTheSamePixelsAsDrawImageAt)
{
    const auto cases = copyCases();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto source = picture (c.source);
        if (c.subsection)
            source = picture (c.source, 50, 40).getClippedImage ({ 7, 9, 30, 20 });
        auto expected = background (c.target), actual = background (c.target);
        bool direct = false;
        for (auto* image : { &expected, &actual })
        {
            juce::Graphics g (*image);
            if (c.setUp)
                c.setUp (g);
            if (c.layer)
                g.beginTransparencyLayer (0.6f);
            if (image == &expected)
                g.drawImageAt (source, c.at.x, c.at.y);
            else
                direct = theme::drawOpaqueImageAt (g, source, c.at.x, c.at.y);
            if (c.layer)
                g.endTransparencyLayer();
        }
        EXPECT_TRUE (samePixels (expected, actual));
        EXPECT_EQ (direct, c.direct);
    }
}

TEST (OpaqueCopy, TheLargestOpaqueRectangle)
{
    juce::Image clear (juce::Image::ARGB, 10, 8, true, juce::SoftwareImageType());
    auto holed = picture (juce::Image::ARGB, 20, 10);
    holed.setPixelAt (4, 6, juce::Colours::red.withAlpha (0.5f));
    const struct
    {
        const char* name;
        juce::Image image;
        juce::Rectangle<int> expected;
    } cases[] {
        { "all opaque", picture (juce::Image::ARGB), { 0, 0, 30, 20 } },
        { "RGB", picture (juce::Image::RGB), { 0, 0, 30, 20 } },
        { "nothing opaque", clear, {} },
        { "one translucent pixel", holed, { 5, 0, 15, 10 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (theme::largestOpaqueRectangle (c.image), c.expected) << c.name;
}

// A split picture lands exactly as drawImageAt puts the whole picture,
// whatever the clip or the origin.
TEST (OpaqueCopy, ASplitPictureDrawsTheSamePixelsAsTheWholePicture)
{
    // A strip: wide, opaque but for its rounded ends and a soft lower edge.
    juce::Image strip (juce::Image::ARGB, 44, 14, true, juce::SoftwareImageType());
    {
        juce::Graphics g (strip);
        g.setColour (juce::Colour (0xff39404e));
        g.fillRoundedRectangle (0.0f, 0.0f, 44.0f, 10.0f, 4.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.5f), 0.0f, 10.0f, juce::Colours::transparentBlack, 0.0f, 14.0f, false));
        g.fillRect (0, 10, 44, 4);
    }
    const theme::SplitPicture split (strip, 1.0f);
    ASSERT_FALSE (split.core().isEmpty());
    EXPECT_GE (split.core().getWidth() * split.core().getHeight(), 30 * 6);

    const std::vector<std::pair<const char*, std::function<void (juce::Graphics&)>>> setUps {
        { "no clip", {} },
        { "clip of two rectangles", [] (juce::Graphics& g) { g.reduceClipRegion (3, 3, 40, 24); g.excludeClipRegion ({ 10, 0, 6, 32 }); } },
        { "moved origin", [] (juce::Graphics& g) { g.setOrigin (-9, 5); } },
        { "a translucent colour set before", [] (juce::Graphics& g) { g.setColour (juce::Colours::red.withAlpha (0.3f)); } },
    };
    for (const auto& [name, setUp] : setUps)
    {
        auto viaSplit = background (juce::Image::ARGB), whole = background (juce::Image::ARGB);
        {
            juce::Graphics g (viaSplit);
            if (setUp)
                setUp (g);
            split.draw (g, 2, 6);
        }
        {
            juce::Graphics g (whole);
            if (setUp)
                setUp (g);
            g.setOpacity (1.0f);
            g.drawImageAt (strip, 2, 6);
        }
        EXPECT_TRUE (samePixels (viaSplit, whole)) << name;
    }

    // At another display scale it is the whole picture, scaled down.
    const theme::SplitPicture doubled (strip, 2.0f);
    EXPECT_TRUE (doubled.core().isEmpty());
}

// A purely vertical or horizontal gradient filled row by row (or column by
// column) gives exactly the gradient fill's pixels, whatever the clip or the
// origin; a scaled context or a slanted gradient is the gradient fill itself.
TEST (OpaqueCopy, AnAxisGradientFilledByRowsIsTheGradientFill)
{
    using G = juce::ColourGradient;
    const auto black = juce::Colours::black;
    struct Case
    {
        const char* name;
        G gradient;
        juce::Rectangle<int> area;
        std::function<void (juce::Graphics&)> setUp;
        bool byRows;
    };
    const std::vector<Case> cases {
        { "a shadow above a panel", G (black.withAlpha (0.42f), 4, 20, juce::Colours::transparentBlack, 4, 10, false), { 4, 10, 40, 10 }, {}, true },
        { "a shadow left of a panel", G (black.withAlpha (0.3f), 20, 3, juce::Colours::transparentBlack, 13, 3, false), { 13, 3, 7, 26 }, {}, true },
        { "a shadow right of a panel", G (black.withAlpha (0.3f), 30, 3, juce::Colours::transparentBlack, 37, 3, false), { 30, 3, 7, 26 }, {}, true },
        { "moved origin", G (black.withAlpha (0.42f), 4, 20, juce::Colours::transparentBlack, 4, 10, false), { 4, 10, 40, 10 },
          [] (juce::Graphics& g) { g.setOrigin (-3, 7); }, true },
        { "clip of two rectangles", G (black.withAlpha (0.3f), 20, 3, juce::Colours::transparentBlack, 5, 3, false), { 5, 0, 15, 32 },
          [] (juce::Graphics& g) { g.reduceClipRegion (0, 4, 40, 20); g.excludeClipRegion ({ 9, 0, 3, 32 }); }, true },
        { "a gradient longer than the area", G (black.withAlpha (0.6f), 0, 0, juce::Colours::transparentBlack, 0, 64, false), { 2, 5, 30, 20 }, {}, true },
        { "a slanted gradient", G (black.withAlpha (0.42f), 0, 0, juce::Colours::transparentBlack, 10, 10, false), { 4, 4, 20, 20 }, {}, false },
        { "a scaled context", G (black.withAlpha (0.42f), 4, 20, juce::Colours::transparentBlack, 4, 10, false), { 4, 10, 40, 10 },
          [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (1.5f)); }, false },
        { "ends between pixels", G (black.withAlpha (0.42f), 4, 20.5f, juce::Colours::transparentBlack, 4, 10.25f, false), { 4, 10, 40, 10 }, {}, true },
        // The table of a look is kept: the same look again, and its colours over another length (another table).
        { "the first shadow again", G (black.withAlpha (0.42f), 4, 20, juce::Colours::transparentBlack, 4, 10, false), { 4, 10, 40, 10 }, {}, true },
        { "its colours over a longer span", G (black.withAlpha (0.42f), 4, 30, juce::Colours::transparentBlack, 4, 10, false), { 4, 10, 40, 20 }, {}, true },
        { "its colours over a shorter span", G (black.withAlpha (0.42f), 4, 14, juce::Colours::transparentBlack, 4, 10, false), { 4, 10, 40, 4 }, {}, true },
    };
    for (const auto& c : cases)
    {
        auto byRows = background (juce::Image::ARGB), direct = background (juce::Image::ARGB);
        bool rows = false;
        {
            juce::Graphics g (byRows);
            if (c.setUp)
                c.setUp (g);
            rows = theme::fillAxisGradient (g, c.gradient, c.area);
        }
        {
            juce::Graphics g (direct);
            if (c.setUp)
                c.setUp (g);
            g.setGradientFill (c.gradient);
            g.fillRect (c.area);
        }
        EXPECT_EQ (rows, c.byRows) << c.name;
        EXPECT_TRUE (samePixels (byRows, direct)) << c.name;
    }
}

// Blending a translucent picture's pixels into the rows it hands out gives what
// drawImageAt of that picture gives, wherever it hands rows out at all; it does only
// onto an ARGB target with a rectangle clip, a translation and full opacity.
TEST (OpaqueCopy, TargetRowsTakeABlendAsDrawImageAtWould)
{
    const auto source = translucent();
    for (const auto& c : copyCases())
    {
        SCOPED_TRACE (c.name);
        auto expected = background (c.target), actual = background (c.target);
        bool direct = false;
        for (auto* image : { &expected, &actual })
        {
            juce::Graphics g (*image);
            if (c.setUp)
                c.setUp (g);
            if (c.layer)
                g.beginTransparencyLayer (0.6f);
            if (image == &actual)
            {
                const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
                const juce::Rectangle<int> area (c.at.x, c.at.y, source.getWidth(), source.getHeight());
                direct = theme::forEachTargetRow (g, area, [&] (int y, int x, int width, juce::PixelARGB* pixels) {
                    EXPECT_TRUE (area.contains (juce::Rectangle<int> (x, y, width, 1)));
                    for (int i = 0; i < width; ++i)
                        pixels[i].blend (*reinterpret_cast<const juce::PixelARGB*> (from.getPixelPointer (x + i - area.getX(), y - area.getY())));
                });
            }
            if (image == &expected || ! direct)
                g.drawImageAt (source, c.at.x, c.at.y);
            if (c.layer)
                g.endTransparencyLayer();
        }
        EXPECT_TRUE (samePixels (expected, actual));
        EXPECT_EQ (direct, c.direct && c.target == juce::Image::ARGB);
    }
}

// Naming the picture the rows read (so that the rows of both are asked for
// ahead) changes nothing of what is handed out, nor in what order, with rows
// asked ahead or not: the same runs, the same pixels blended.
TEST (OpaqueCopy, TargetRowsWithTheirSourceAreTheSameRows)
{
    const auto source = translucent (30, 23); // more rows than are asked ahead, an odd count
    using Call = std::tuple<int, int, int>;
    for (const auto& c : copyCases())
    {
        SCOPED_TRACE (c.name);
        std::vector<Call> plainCalls;
        juce::Image plainPixels;
        for (const int way : { 0, 1, 2 }) // plain; with the source; with the source, not asked ahead
        {
            SCOPED_TRACE (way);
            auto image = background (c.target);
            std::vector<Call> calls;
            bool direct = false;
            {
                juce::Graphics g (image);
                if (c.setUp)
                    c.setUp (g);
                const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
                const juce::Rectangle<int> area (c.at.x, c.at.y, source.getWidth(), source.getHeight());
                auto row = [&] (int y, int x, int width, juce::PixelARGB* pixels) {
                    calls.emplace_back (y, x, width);
                    for (int i = 0; i < width; ++i)
                        pixels[i].blend (*reinterpret_cast<const juce::PixelARGB*> (from.getPixelPointer (x + i - area.getX(), y - area.getY())));
                };
                theme::setRowsAskedAhead (way != 2);
                direct = way == 0 ? theme::forEachTargetRow (g, area, row)
                                  : theme::forEachTargetRow (g, area, row, &from, area.getPosition());
                theme::setRowsAskedAhead (true);
            }
            EXPECT_EQ (direct, c.direct && c.target == juce::Image::ARGB);
            if (way == 0)
            {
                plainCalls = calls;
                plainPixels = image;
                continue;
            }
            EXPECT_EQ (calls, plainCalls);
            EXPECT_TRUE (samePixels (image, plainPixels));
        }
    }
}

// A translucent picture blended in place (blendImageAt, and blitSprite at full
// opacity and scale 1, which uses it) shows what drawImageAt shows, on every
// target and clip; in place only where the rows are handed out.
TEST (OpaqueCopy, APictureBlendedInPlaceShowsWhatDrawImageAtShows)
{
    const auto source = translucent();
    for (const auto& c : copyCases())
    {
        SCOPED_TRACE (c.name);
        for (const bool sprite : { false, true })
        {
            SCOPED_TRACE (sprite ? "blitSprite" : "blendImageAt");
            auto expected = background (c.target), actual = background (c.target);
            bool direct = false;
            for (auto* image : { &expected, &actual })
            {
                juce::Graphics g (*image);
                if (c.setUp)
                    c.setUp (g);
                if (c.layer)
                    g.beginTransparencyLayer (0.6f);
                if (sprite)
                    g.setOpacity (1.0f); // a sprite is drawn at full opacity whatever the colour's
                if (image == &expected)
                    g.drawImageAt (source, c.at.x, c.at.y);
                else if (sprite)
                    theme::blitSprite (g, source, c.at.x, c.at.y, 1.0f);
                else if (! (direct = theme::blendImageAt (g, source, c.at.x, c.at.y)))
                    g.drawImageAt (source, c.at.x, c.at.y);
                if (c.layer)
                    g.endTransparencyLayer();
            }
            EXPECT_TRUE (samePixels (expected, actual));
            if (! sprite)
            {
                EXPECT_EQ (direct, c.direct && c.target == juce::Image::ARGB);
            }
        }
    }
}

// A paint held to its reach: it runs only when the clip meets the reach, with
// the clip narrowed to it, and the context's clip is whole again after it.
TEST (PaintWithin, RunsOnlyWhereTheClipMeetsItsReach)
{
    const struct
    {
        const char* what;
        juce::Rectangle<int> clip, reach;
        bool runs;
        juce::Rectangle<int> clipInside; // the clip's bounds the paint sees
    } cases[] = {
        { "reach inside the clip", { 0, 0, 40, 30 }, { 5, 6, 10, 8 }, true, { 5, 6, 10, 8 } },
        { "reach across the clip's edge", { 0, 0, 20, 30 }, { 15, 6, 10, 8 }, true, { 15, 6, 5, 8 } },
        { "reach outside the clip", { 0, 0, 20, 30 }, { 25, 6, 10, 8 }, false, {} },
        { "empty reach", { 0, 0, 40, 30 }, { 5, 6, 0, 8 }, false, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Image image (juce::Image::ARGB, 40, 30, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.reduceClipRegion (c.clip);
        bool ran = false;
        juce::Rectangle<int> seen;
        theme::paintWithin (g, c.reach, [&]
        {
            ran = true;
            seen = g.getClipBounds();
            g.fillAll (juce::Colours::white);
        });
        EXPECT_EQ (ran, c.runs);
        EXPECT_EQ (seen, c.clipInside);
        EXPECT_EQ (g.getClipBounds(), c.clip);
        int painted = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                painted += image.getPixelAt (x, y).getAlpha() != 0 ? 1 : 0;
        EXPECT_EQ (painted, c.clipInside.getWidth() * c.clipInside.getHeight());
    }
}
