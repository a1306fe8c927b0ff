#include "theme/OpaqueCopy.h"
#include "theme/PaintKey.h"
#include "theme/SheetStore.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace theme
{
namespace
{
using SavedState = juce::RenderingHelpers::SoftwareRendererSavedState;

// The software renderer keeps its current state (target image, clip, transform,
// fill) in a protected member; a pointer to that member reads it from any renderer.
struct StateReader : juce::LowLevelGraphicsSoftwareRenderer
{
    static SavedState* stateOf (juce::LowLevelGraphicsSoftwareRenderer& renderer) noexcept
    {
        constexpr auto stack = &StateReader::stack;
        return (renderer.*stack).operator->();
    }
};

bool copyableFormat (juce::Image::PixelFormat f) noexcept
{
    return f == juce::Image::ARGB || f == juce::Image::RGB;
}

// Rows this far ahead of the one being blended are asked for before it is
// reached. A column paint reads a few hundred bytes of each of hundreds of
// rows, every row of a wide picture on a page of its own. A row's blend is
// longer than the processor looks ahead, so without asking each row waits for
// its page walks and lines in turn (a cold column's blend took twice as long).
// The plain copy needs none: its rows are short enough for the processor to
// overlap by itself, and asking there made it slower.
constexpr int rowsAhead = 2;
bool askingAhead = true;

// The first lines of a row of `bytes` (all of a narrow one; the processor
// streams the rest of a wide one by itself), to be read or written.
inline void askForRow (const void* row, size_t bytes, bool toWrite) noexcept
{
    const auto* p = static_cast<const char*> (row);
    const size_t lines = std::min<size_t> ((bytes + 63) / 64, 16);
    for (size_t i = 0; i < lines; ++i)
    {
        if (toWrite)
            __builtin_prefetch (p + i * 64, 1, 3);
        else
            __builtin_prefetch (p + i * 64, 0, 3);
    }
}

// One row of `width` pixels from `from` to `to` (both in their formats; the source opaque).
void copyRow (juce::uint8* to, const juce::Image::BitmapData& target, const juce::uint8* from,
              const juce::Image::BitmapData& source, int width) noexcept
{
    if (target.pixelFormat == source.pixelFormat && target.pixelStride == source.pixelStride)
    {
        std::memcpy (to, from, (size_t) (width * target.pixelStride));
        return;
    }
    const int toStride = target.pixelStride, fromStride = source.pixelStride;
    if (target.pixelFormat == juce::Image::ARGB)
    {
        // From RGB: every pixel opaque.
        if (toStride == 4 && fromStride == 3)
        {
            auto* out = reinterpret_cast<juce::PixelARGB*> (to);
            const auto* in = reinterpret_cast<const juce::PixelRGB*> (from);
            for (int i = 0; i < width; ++i)
                out[i].set (in[i]);
            return;
        }
        for (int i = 0; i < width; ++i)
            reinterpret_cast<juce::PixelARGB*> (to + i * toStride)->set (*reinterpret_cast<const juce::PixelRGB*> (from + i * fromStride));
        return;
    }
    // RGB from ARGB: the alpha (255) dropped.
    for (int i = 0; i < width; ++i)
        reinterpret_cast<juce::PixelRGB*> (to + i * toStride)->set (*reinterpret_cast<const juce::PixelARGB*> (from + i * fromStride));
}
} // namespace

void setRowsAskedAhead (bool on) { askingAhead = on; }

bool drawOpaqueImageAt (juce::Graphics& g, const juce::Image& opaque, int x, int y)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    auto* state = renderer != nullptr ? StateReader::stateOf (*renderer) : nullptr;
    if (state == nullptr || ! opaque.isValid() || ! state->transform.isOnlyTranslated || ! state->fillType.isColour()
        || ! state->fillType.colour.isOpaque() || ! copyableFormat (opaque.getFormat())
        || ! copyableFormat (state->image.getFormat()))
    {
        g.drawImageAt (opaque, x, y);
        return false;
    }
    if (state->clip == nullptr)
        return true; // nothing left to draw into
    const auto* rectangles = dynamic_cast<const SavedState::RectangleListRegionType*> (state->clip.get());
    if (rectangles == nullptr)
    {
        g.drawImageAt (opaque, x, y);
        return false;
    }

    // Where the picture lands in the target's pixels, cut to the target and the clip.
    const auto origin = juce::Point<int> (x, y) + state->transform.offset;
    const auto placed = juce::Rectangle<int> (origin.x, origin.y, opaque.getWidth(), opaque.getHeight())
                            .getIntersection (state->image.getBounds());
    const auto reach = rectangles->clip.getBounds().getIntersection (placed);
    if (reach.isEmpty())
        return true;
    juce::Image::BitmapData target (state->image, reach.getX(), reach.getY(), reach.getWidth(), reach.getHeight(),
                                    juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData source (opaque, reach.getX() - origin.x, reach.getY() - origin.y, reach.getWidth(),
                                          reach.getHeight());
    for (const auto& r : rectangles->clip)
    {
        const auto area = r.getIntersection (reach);
        if (area.isEmpty())
            continue;
        const int left = area.getX() - reach.getX();
        for (int row = area.getY() - reach.getY(); row < area.getBottom() - reach.getY(); ++row)
            copyRow (target.getPixelPointer (left, row), target, source.getPixelPointer (left, row), source, area.getWidth());
    }
    return true;
}

void drawOpaqueSprite (juce::Graphics& g, const juce::Image& opaque, int x, int y, float scale)
{
    if (! opaque.isValid())
        return;
    if (std::abs (scale - 1.0f) >= 0.0005f)
    {
        blitSprite (g, opaque, x, y, scale);
        return;
    }
    const juce::Graphics::ScopedSaveState keep (g);
    g.setColour (juce::Colours::black); // the copy needs a plain opaque fill (drawImageAt its full opacity)
    drawOpaqueImageAt (g, opaque, x, y);
}

juce::Rectangle<int> largestOpaqueRectangle (const juce::Image& image)
{
    if (! image.isValid())
        return {};
    if (image.getFormat() == juce::Image::RGB)
        return image.getBounds();
    if (image.getFormat() != juce::Image::ARGB)
        return {};
    // Each row's longest run of opaque pixels, then the rows' spans that give
    // the largest area (over a few hundred rows at most: a frame's strip).
    const int w = image.getWidth(), h = image.getHeight();
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    std::vector<std::pair<int, int>> runs ((size_t) h);
    for (int y = 0; y < h; ++y)
    {
        int best = 0, bestStart = 0, start = -1;
        for (int x = 0; x <= w; ++x)
        {
            const bool opaque = x < w && data.getPixelPointer (x, y)[juce::PixelARGB::indexA] == 255;
            if (opaque && start < 0)
                start = x;
            else if (! opaque && start >= 0)
            {
                if (x - start > best)
                {
                    best = x - start;
                    bestStart = start;
                }
                start = -1;
            }
        }
        runs[(size_t) y] = { bestStart, bestStart + best };
    }
    juce::Rectangle<int> best;
    for (int top = 0; top < h; ++top)
    {
        int left = runs[(size_t) top].first, right = runs[(size_t) top].second;
        for (int bottom = top + 1; bottom <= h && right > left; ++bottom)
        {
            left = std::max (left, runs[(size_t) bottom - 1].first);
            right = std::min (right, runs[(size_t) bottom - 1].second);
            if (right > left && (std::int64_t) (right - left) * (bottom - top) > (std::int64_t) best.getWidth() * best.getHeight())
                best = { left, top, right - left, bottom - top };
        }
    }
    return best;
}

SplitPicture::SplitPicture (const juce::Image& image, float S) : whole (image), scale (S)
{
    if (std::abs (S - 1.0f) >= 0.0005f || ! image.isValid())
        return;
    coreArea = largestOpaqueRectangle (image);
    // A core too small to be worth a draw of its own is no core.
    if (coreArea.getWidth() * coreArea.getHeight() < 256)
        coreArea = {};
    if (coreArea.isEmpty())
        return;
    middle = image.getClippedImage (coreArea);
    const auto b = image.getBounds();
    const juce::Rectangle<int> parts[] = { b.withBottom (coreArea.getY()), b.withTop (coreArea.getBottom()),
                                           coreArea.withX (0).withRight (coreArea.getX()), coreArea.withX (coreArea.getRight()).withRight (b.getRight()) };
    for (const auto& part : parts)
        if (! part.isEmpty())
            rest.emplace_back (image.getClippedImage (part), part.getPosition());
}

void SplitPicture::draw (juce::Graphics& g, int x, int y) const
{
    if (! middle.isValid())
    {
        blitSprite (g, whole, x, y, scale);
        return;
    }
    const juce::Graphics::ScopedSaveState keep (g);
    g.setColour (juce::Colours::black); // plain opaque fill: copied rows, and images drawn at full opacity
    for (const auto& [part, at] : rest)
        if (g.clipRegionIntersects ({ x + at.x, y + at.y, part.getWidth(), part.getHeight() }))
            g.drawImageAt (part, x + at.x, y + at.y);
    if (g.clipRegionIntersects (coreArea + juce::Point<int> (x, y)))
        drawOpaqueImageAt (g, middle, x + coreArea.getX(), y + coreArea.getY());
}

namespace
{
// A gradient's lookup table as the renderer builds it, with each entry's
// colour and whether that colour survives the round trip through
// juce::Colour (a solid fill of it gives the entry's pixel). Kept per look:
// the same shadows and plates fill with the same few gradients every paint.
struct AxisTable
{
    std::uint64_t key = 0;
    int entries = 0; // the last index the renderer reads
    juce::HeapBlock<juce::PixelARGB> table;
    std::vector<juce::Colour> colours;
    std::vector<char> survives;
};

std::uint64_t axisKey (const juce::ColourGradient& gradient, float length)
{
    PaintKey k;
    k.add ((double) length);
    for (int i = 0; i < gradient.getNumColours(); ++i)
        k.add (gradient.getColour (i)).add (gradient.getColourPosition (i));
    return k.value;
}

const AxisTable& axisTableFor (const juce::ColourGradient& gradient)
{
    static std::vector<std::unique_ptr<AxisTable>> kept;
    const float length = gradient.point1.getDistanceFrom (gradient.point2);
    const auto key = axisKey (gradient, length);
    for (const auto& t : kept)
        if (t->key == key)
            return *t;
    if (kept.size() >= 32)
        kept.clear();
    auto t = std::make_unique<AxisTable>();
    t->key = key;
    // The renderer indexes the table up to its last entry (its size less one).
    t->entries = gradient.createLookupTable (juce::AffineTransform(), t->table) - 1;
    t->colours.resize ((size_t) t->entries + 1);
    t->survives.resize ((size_t) t->entries + 1);
    for (int i = 0; i <= t->entries; ++i)
    {
        auto plain = t->table[i];
        plain.unpremultiply();
        t->colours[(size_t) i] = juce::Colour (plain);
        t->survives[(size_t) i] = t->colours[(size_t) i].getPixelARGB().getNativeARGB() == t->table[i].getNativeARGB() ? 1 : 0;
    }
    kept.push_back (std::move (t));
    return *kept.back();
}
} // namespace

bool fillAxisGradient (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<int> area)
{
    auto fallBack = [&]
    {
        const juce::Graphics::ScopedSaveState keep (g);
        g.setGradientFill (gradient);
        g.fillRect (area);
        return false;
    };
    if (area.isEmpty())
        return false;
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    auto* state = renderer != nullptr ? StateReader::stateOf (*renderer) : nullptr;
    const auto p1 = gradient.point1, p2 = gradient.point2;
    const bool vertical = std::abs (p1.x - p2.x) < 0.001f, horizontal = std::abs (p1.y - p2.y) < 0.001f;
    if (state == nullptr || ! state->transform.isOnlyTranslated || gradient.isRadial || vertical == horizontal
        || gradient.getNumColours() < 2)
        return fallBack();
    if (! g.clipRegionIntersects (area))
        return true; // nothing of it shows
    // Each row's (or column's) entry of the table as the renderer picks it:
    // the ends placed on the target (the context's offset and the half pixel
    // the renderer shifts gradients by), in fixed point of 12 bits.
    const float from = vertical ? p1.y : p1.x, to = vertical ? p2.y : p2.x;
    const int offset = vertical ? state->transform.offset.y : state->transform.offset.x;
    const auto& t = axisTableFor (gradient);
    const int entries = t.entries;
    constexpr int scaleBits = 12;
    const int scale = juce::roundToInt ((double) ((std::int64_t) entries << scaleBits) / (double) (to - from));
    const int start = juce::roundToInt ((from + ((float) offset - 0.5f)) * (float) scale);
    const int first = vertical ? area.getY() : area.getX(), count = vertical ? area.getHeight() : area.getWidth();
    auto entryOf = [&] (int i) { return juce::jlimit (0, entries, ((first + i + offset) * scale - start) >> scaleBits); };
    for (int i = 0; i < count; ++i)
        if (t.survives[(size_t) entryOf (i)] == 0)
            return fallBack();
    const juce::Graphics::ScopedSaveState keep (g);
    // One solid fill per row (or column): the clip narrowed to the area
    // first, so each fill walks only the clip's rectangles there.
    g.reduceClipRegion (area);
    for (int i = 0; i < count; ++i)
    {
        const auto& colour = t.colours[(size_t) entryOf (i)];
        if (colour.isTransparent())
            continue;
        g.setColour (colour);
        if (vertical)
            g.fillRect (area.getX(), first + i, area.getWidth(), 1);
        else
            g.fillRect (first + i, area.getY(), 1, area.getHeight());
    }
    return true;
}

bool forEachTargetRow (juce::Graphics& g, juce::Rectangle<int> area, const TargetRow& row)
{
    return forEachTargetRow (g, area, row, nullptr, {});
}

bool forEachTargetRow (juce::Graphics& g, juce::Rectangle<int> area, const TargetRow& row,
                       const juce::Image::BitmapData* ahead, juce::Point<int> aheadAt)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    auto* state = renderer != nullptr ? StateReader::stateOf (*renderer) : nullptr;
    if (state == nullptr || ! state->transform.isOnlyTranslated || ! state->fillType.isColour()
        || ! state->fillType.colour.isOpaque() || state->image.getFormat() != juce::Image::ARGB)
        return false;
    if (state->clip == nullptr)
        return true; // nothing left to draw into
    const auto* rectangles = dynamic_cast<const SavedState::RectangleListRegionType*> (state->clip.get());
    if (rectangles == nullptr)
        return false;
    const auto offset = state->transform.offset;
    const auto reach = rectangles->clip.getBounds().getIntersection ((area + offset).getIntersection (state->image.getBounds()));
    if (reach.isEmpty())
        return true;
    juce::Image::BitmapData target (state->image, reach.getX(), reach.getY(), reach.getWidth(), reach.getHeight(),
                                    juce::Image::BitmapData::readWrite);
    for (const auto& r : rectangles->clip)
    {
        const auto run = r.getIntersection (reach);
        const auto bytes = (size_t) run.getWidth() * 4;
        for (int y = run.getY(); y < run.getBottom(); ++y)
        {
            if (askingAhead && y + rowsAhead < run.getBottom())
            {
                askForRow (target.getPixelPointer (run.getX() - reach.getX(), y + rowsAhead - reach.getY()), bytes, true);
                if (ahead != nullptr)
                    askForRow (ahead->getPixelPointer (run.getX() - offset.x - aheadAt.x, y + rowsAhead - offset.y - aheadAt.y), bytes, false);
            }
            row (y - offset.y, run.getX() - offset.x, run.getWidth(),
                 reinterpret_cast<juce::PixelARGB*> (target.getPixelPointer (run.getX() - reach.getX(), y - reach.getY())));
        }
    }
    return true;
}

bool blendImageAt (juce::Graphics& g, const juce::Image& image, int x, int y)
{
    if (! image.isValid() || image.getFormat() != juce::Image::ARGB)
        return false;
    const juce::Image::BitmapData in (image, juce::Image::BitmapData::readOnly);
    auto row = [&] (int ty, int tx, int width, juce::PixelARGB* target)
    {
        void* pixels = target; // the packed pixels as words
        auto* to = static_cast<juce::uint32*> (pixels);
        const auto* from = reinterpret_cast<const juce::uint32*> (in.getPixelPointer (tx - x, ty - y));
        for (int i = 0; i < width; ++i)
            to[i] = blendedPixel (to[i], from[i]);
    };
    // by reference: no copy to allocate
    return forEachTargetRow (g, { x, y, image.getWidth(), image.getHeight() }, std::ref (row), &in, { x, y });
}
} // namespace theme
