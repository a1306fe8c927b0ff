/*
 * Keeps baked images in one process-wide map and draws them back at logical size. A painter asks
 * sheetStore for the image under its key, bakes it when fresh comes back true, then passes it to
 * blitSprite with the S it was baked at. The byte total has to move together with the map, because
 * a miss reads it to decide whether everything is dropped first.
 */
#include "theme/SheetStore.h"
#include "theme/OpaqueCopy.h"
#include "base/Env.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace theme
{
namespace
{
struct Store
{
    std::map<std::int64_t, juce::Image> sheets;
    std::uint64_t bytes = 0;
    std::uint64_t misses = 0;
};

Store& store()
{
    static Store s;
    return s;
}

constexpr std::uint64_t byteLimit = 201326592; // 192 MiB of ARGB pixels
constexpr std::size_t sheetLimit = 1024;
} // namespace

juce::Image& sheetStore (std::int64_t key, int width, int height, bool& fresh)
{
    auto& s = store();
    width = juce::jmax (1, width);
    height = juce::jmax (1, height);

    auto it = s.sheets.find (key);
    if (it != s.sheets.end())
    {
        if (it->second.getWidth() == width && it->second.getHeight() == height)
        {
            fresh = false;
            return it->second;
        }
        // Same key at another size: the old pixels leave the total here, since the slot is
        // overwritten below and its new size is added there.
        s.bytes -= (std::uint64_t) it->second.getWidth() * (std::uint64_t) it->second.getHeight() * 4u;
    }

    fresh = true;
    ++s.misses;
    // Tested before the new sheet goes in, so a limit can be passed by one sheet: with 1024 held a
    // miss still adds the 1025th, and the next miss clears. Clearing ends the references handed
    // out earlier.
    if (s.bytes > byteLimit || s.sheets.size() > sheetLimit)
    {
        if (mivodaw::base::perfLinesOn())
        {
            std::printf ("PERF sheetStore CLEAR at %d sheets %.1f MB\n", (int) s.sheets.size(),
                         (double) s.bytes / 1048576.0);
            std::fflush (stdout);
        }
        s.sheets.clear();
        s.bytes = 0;
    }

    auto& image = s.sheets[key];
    image = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    s.bytes += (std::uint64_t) width * (std::uint64_t) height * 4u;
    return image;
}

int sheetStoreCount() { return (int) store().sheets.size(); }
std::uint64_t sheetStoreBytes() { return store().bytes; }
std::uint64_t sheetStoreMisses() { return store().misses; }

void sheetStoreClearForTesting()
{
    store().sheets.clear();
    store().bytes = 0;
}

float displayScale (juce::Graphics& g)
{
    return juce::jlimit (0.5f, 4.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

std::int64_t scaleField (float S)
{
    // S 1 gives 32 and 1.25 gives 40; the upper limit keeps the value within seven bits.
    return (std::int64_t) juce::jlimit (1, 127, juce::roundToInt (S * 32.0f)) << 50;
}

int spritePixels (float S, float units)
{
    // The 0.001 absorbs float noise: a product of 15.0004 stays 15 pixels, while 12.5 still rounds
    // up to 13.
    return juce::jmax (1, (int) std::ceil (S * units - 0.001f));
}

void blankPicture (juce::Image& image, int w, int h)
{
    if (image.isValid() && image.getWidth() == w && image.getHeight() == h)
        image.clear (image.getBounds());
    else
        image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

void blitSprite (juce::Graphics& g, const juce::Image& image, int x, int y, float S, float opacity)
{
    if (! image.isValid())
        return;
    juce::Graphics::ScopedSaveState state (g);
    const bool full = opacity >= 0.999f;
    g.setOpacity (full ? 1.0f : juce::jlimit (0.0f, 1.0f, opacity));
    if (full && std::abs (S - 1.0f) < 0.0005f)
    {
        // The renderer clips an image draw by building an edge table of the
        // whole image and cutting every gap of the clip out of it: for a big
        // picture under a partial repaint (a tick's scattered strips) that is
        // most of the cost, so only the part within the clip's bounds is drawn.
        const juce::Rectangle<int> whole (x, y, image.getWidth(), image.getHeight());
        const auto part = g.getClipBounds().getIntersection (whole);
        if (part.isEmpty())
            return;
        if (blendImageAt (g, image, x, y))
            return;
        // The crop takes part in the image's own coordinates and is drawn at part's corner, so its
        // pixels land where the whole image would have put them. Below 65536 pixels (256 x 256)
        // the image is drawn whole.
        if (part != whole && (std::int64_t) whole.getWidth() * whole.getHeight() >= 65536)
            g.drawImageAt (image.getClippedImage (part - whole.getPosition()), part.getX(), part.getY());
        else
            g.drawImageAt (image, x, y);
        return;
    }
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Scaling comes before the move, so x and y stay logical: at S 2 a 48 pixel sprite covers 24
    // units from x.
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / S).translated ((float) x, (float) y));
}
} // namespace theme
