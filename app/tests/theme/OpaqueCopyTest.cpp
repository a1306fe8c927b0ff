#include "ThemeTestSupport.h"
#include "theme/OpaqueCopy.h"
#include <functional>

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
