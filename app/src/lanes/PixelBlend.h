#pragma once
// Laying one ARGB picture over another in memory, pixel for pixel as the
// software renderer's drawImageAt lays it (each pixel blended with its own
// alpha; a transparent pixel leaves the target as it was, an opaque one
// replaces it), without the renderer's clip and edge table. Used where the
// lanes bake pictures into pictures (the body, the canvas's layers).
// Message thread.
#include <juce_graphics/juce_graphics.h>
#include "theme/OpaqueCopy.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace mivodaw::lanes
{
using theme::blendedPixel;

// Blends `count` ARGB pixels over as many others, each as blendedPixel does.
inline void blendPixels (juce::uint32* to, const juce::uint32* from, int count) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    // Two pixels at a time per half, each channel widened to 16 bits: the target's
    // times 256 - the source's alpha (at most 255 x 256, so it fits) shifted down,
    // plus the source's, packed back with saturation at 255: blendedPixel's sums.
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16 (256);
    auto half = [&] (__m128i d, __m128i s) {
        const __m128i alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (s, _MM_SHUFFLE (3, 3, 3, 3)), _MM_SHUFFLE (3, 3, 3, 3));
        return _mm_add_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (d, _mm_sub_epi16 (full, alpha)), 8), s);
    };
    for (; i + 4 <= count; i += 4)
    {
        const __m128i d = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (to + i));
        const __m128i s = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + i));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (to + i),
                          _mm_packus_epi16 (half (_mm_unpacklo_epi8 (d, zero), _mm_unpacklo_epi8 (s, zero)),
                                            half (_mm_unpackhi_epi8 (d, zero), _mm_unpackhi_epi8 (s, zero))));
    }
#endif
    for (; i < count; ++i)
        to[i] = blendedPixel (to[i], from[i]);
}

// Blends one premultiplied colour over `n` ARGB pixels, each as PixelARGB::blend
// does (per channel: the colour's plus the pixel's scaled by 256 - its alpha, over
// 256, at most 255), four or two pixels at a time where the processor allows.
inline void blendRun (juce::uint32* p, int n, juce::uint32 s) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour = _mm_unpacklo_epi8 (_mm_set1_epi32 ((int) s), zero);
    const __m128i keep = _mm_set1_epi16 ((short) (256 - (s >> 24)));
    auto blend = [&] (__m128i d) { return _mm_add_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (d, keep), 8), colour); };
    for (; i + 4 <= n; i += 4)
    {
        const __m128i d = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p + i));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (p + i),
                          _mm_packus_epi16 (blend (_mm_unpacklo_epi8 (d, zero)), blend (_mm_unpackhi_epi8 (d, zero))));
    }
    for (; i + 2 <= n; i += 2)
    {
        const __m128i d = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p + i));
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (p + i), _mm_packus_epi16 (blend (_mm_unpacklo_epi8 (d, zero)), zero));
    }
#endif
    for (; i < n; ++i)
        p[i] = blendedPixel (p[i], s);
}


// Calls row (target pixels, source pixels, width) for each row of `from`'s part
// placed at (x, y) in `to`, both ARGB, cut to both images.
template <typename Row>
inline void forEachPlacedRow (juce::Image& to, int x, int y, const juce::Image& from, juce::Rectangle<int> part, Row&& row)
{
    part = part.getIntersection (from.getBounds());
    auto placed = part.withPosition (x, y).getIntersection (to.getBounds());
    if (placed.isEmpty())
        return;
    part = { part.getX() + placed.getX() - x, part.getY() + placed.getY() - y, placed.getWidth(), placed.getHeight() };
    const juce::Image::BitmapData in (from, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (to, juce::Image::BitmapData::readWrite);
    for (int r = 0; r < part.getHeight(); ++r)
        row (reinterpret_cast<juce::uint32*> (out.getPixelPointer (placed.getX(), placed.getY() + r)),
             reinterpret_cast<const juce::uint32*> (in.getPixelPointer (part.getX(), part.getY() + r)), part.getWidth());
}

// Blends `from` (its columns [fromX, fromX + width) and rows [fromY, fromY + height))
// onto `to` with that part's top left corner at (x, y); both ARGB. Cut to both images.
inline void blendImageInto (juce::Image& to, int x, int y, const juce::Image& from, juce::Rectangle<int> part)
{
    forEachPlacedRow (to, x, y, from, part, [] (juce::uint32* out, const juce::uint32* in, int n) { blendPixels (out, in, n); });
}

// Copies `from`'s part into `to` at (x, y), both ARGB: what blending it onto
// transparent pixels gives. Cut to both images.
inline void copyImageInto (juce::Image& to, int x, int y, const juce::Image& from, juce::Rectangle<int> part)
{
    forEachPlacedRow (to, x, y, from, part,
                      [] (juce::uint32* out, const juce::uint32* in, int n) { std::memcpy (out, in, (size_t) n * 4); });
}

// An ARGB image a bake draws into at display scale 1, and where the drawing
// context's origin sits in it (the context must be that image's, translated by
// `origin` and clipped to nothing but the image). Large fills are then written
// straight into its pixels (fillRoundedInPlace) instead of through the renderer.
struct PixelTarget
{
    juce::Image image;
    juce::Point<int> origin;
};

// The colours a linear gradient straight down (or straight across) gives each row
// (or column) of a target's image as the renderer picks them: a fill of one pixel
// wide column (or one pixel high row) of transparent pixels, through a context with
// the target's origin, so each row (or column) gets the entry of the renderer's
// table it would get in the target.
inline std::vector<juce::PixelARGB> axisColours (const PixelTarget& target, const juce::FillType& fill, bool vertical)
{
    const int count = vertical ? target.image.getHeight() : target.image.getWidth();
    juce::Image line (juce::Image::ARGB, vertical ? 1 : count, vertical ? count : 1, true, juce::SoftwareImageType());
    {
        juce::Graphics g (line);
        g.setOrigin (target.origin);
        g.setFillType (fill);
        g.fillRect (juce::Rectangle<int> (-target.origin.x, -target.origin.y, line.getWidth(), line.getHeight()));
    }
    std::vector<juce::PixelARGB> colours ((size_t) count);
    const juce::Image::BitmapData data (line, juce::Image::BitmapData::readOnly);
    for (int i = 0; i < count; ++i)
        colours[(size_t) i] = *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (vertical ? 0 : i, vertical ? i : 0));
    return colours;
}

// Fills the rounded rectangle `area` (in the context's coordinates; corners of
// `corner`, on the left and/or right ends) with a solid colour, or a linear
// gradient straight down or straight across, as g.setFillType and g.fillPath of
// that rounded rectangle would: where the shape covers whole pixels (all but its
// rounded corners) each pixel is blended in memory with the colour the renderer
// gives it, and the rest is filled by the renderer with those pixels cut out of
// the clip. The pixels are the same. (Where the shape runs past the image's right
// edge, the renderer leaves the image's last column a 256th of a pixel short: that
// column is left to it too.) Without a target image (or for another kind of fill)
// it is the renderer's fill alone. Returns whether it wrote pixels itself.
inline bool fillRoundedInPlace (juce::Graphics& g, const PixelTarget* target, juce::Rectangle<int> area, float corner,
                                bool roundLeft, bool roundRight, const juce::FillType& fill)
{
    juce::Path shape;
    shape.addRoundedRectangle ((float) area.getX(), (float) area.getY(), (float) area.getWidth(), (float) area.getHeight(),
                               corner, corner, roundLeft, roundRight, roundLeft, roundRight);
    const bool gradient = fill.isGradient();
    const bool vertical = gradient && std::abs (fill.gradient->point1.x - fill.gradient->point2.x) < 0.001f;
    const bool horizontal = gradient && std::abs (fill.gradient->point1.y - fill.gradient->point2.y) < 0.001f;
    g.setFillType (fill);
    if (target == nullptr || ! target->image.isValid() || target->image.getFormat() != juce::Image::ARGB || area.isEmpty()
        || fill.isTiledImage() || ! fill.transform.isIdentity() || (gradient && (fill.gradient->isRadial || vertical == horizontal)))
    {
        g.fillPath (shape);
        return false;
    }
    const auto o = target->origin;
    const int width = target->image.getWidth(), height = target->image.getHeight();
    // The whole pixels: the middle rows across, the rows of the rounded ends between the
    // corners; in the context's coordinates, cut to the image (and short of its last
    // column when the shape runs past it).
    const int cx = (int) std::ceil (juce::jmin (corner, (float) area.getWidth() * 0.5f));
    const int cy = (int) std::ceil (juce::jmin (corner, (float) area.getHeight() * 0.5f));
    const juce::Rectangle<int> image (-o.x, -o.y, width - (area.getRight() > width - o.x ? 1 : 0), height);
    const int inLeft = roundLeft ? cx : 0, inRight = roundRight ? cx : 0;
    const std::array<juce::Rectangle<int>, 3> whole {
        juce::Rectangle<int>::leftTopRightBottom (area.getX() + inLeft, area.getY(), area.getRight() - inRight,
                                                  juce::jmin (area.getY() + cy, area.getBottom())).getIntersection (image),
        juce::Rectangle<int>::leftTopRightBottom (area.getX(), area.getY() + cy, area.getRight(),
                                                  juce::jmax (area.getY() + cy, area.getBottom() - cy)).getIntersection (image),
        juce::Rectangle<int>::leftTopRightBottom (area.getX() + inLeft, juce::jmax (area.getY() + cy, area.getBottom() - cy),
                                                  area.getRight() - inRight, area.getBottom()).getIntersection (image),
    };
    const auto colours = gradient ? axisColours (*target, fill, vertical) : std::vector<juce::PixelARGB>();
    const auto solid = fill.colour.getPixelARGB();
    {
        juce::Image::BitmapData out (target->image, juce::Image::BitmapData::readWrite);
        for (const auto& part : whole)
        {
            if (part.isEmpty())
                continue;
            int from = part.getX() + o.x, to = part.getRight() + o.x;
            if (horizontal)
            {
                // Only the columns whose colour is not transparent change (a blend of a
                // transparent pixel leaves the target as it was).
                while (from < to && colours[(size_t) from].getAlpha() == 0)
                    ++from;
                while (to > from && colours[(size_t) to - 1].getAlpha() == 0)
                    --to;
            }
            for (int y = part.getY() + o.y; y < part.getBottom() + o.y && from < to; ++y)
            {
                auto* row = reinterpret_cast<juce::uint32*> (out.getLinePointer (y));
                if (horizontal)
                    blendPixels (row + from, reinterpret_cast<const juce::uint32*> (colours.data() + from), to - from);
                else
                {
                    const auto c = gradient ? colours[(size_t) y] : solid;
                    if (c.getAlpha() == 0)
                        continue;
                    blendRun (row + from, to - from, c.getNativeARGB());
                }
            }
        }
    }
    // The rest (the corners, a last column), through the renderer.
    juce::Graphics::ScopedSaveState save (g);
    for (const auto& part : whole)
        if (! part.isEmpty())
            g.excludeClipRegion (part);
    if (! g.getClipBounds().isEmpty())
        g.fillPath (shape);
    return true;
}

// Pictures whose pixels are used again. An ARGB image handed out by `take` is held
// by the pool too; once its user has let go of it (the pool holds its only
// reference) the next `take` of that size gets it back, its pixels as they were
// (not cleared): no fresh memory to fault in for each new lane. Spares beyond the
// limits are let go. Message thread.
class PicturePool
{
public:
    PicturePool (size_t spareLimit, size_t spareByteLimit) : maxSpares (spareLimit), maxSpareBytes (spareByteLimit) {}

    juce::Image take (int width, int height)
    {
        ++takes;
        juce::Image found;
        size_t spares = 0, spareBytes = 0;
        for (auto it = held.begin(); it != held.end();)
        {
            if (it->getReferenceCount() > 1)
            {
                ++it;
                continue;
            }
            if (! found.isValid() && it->getWidth() == width && it->getHeight() == height)
            {
                found = *it++;
                continue;
            }
            const auto bytes = (size_t) it->getWidth() * (size_t) it->getHeight() * 4;
            if (spares + 1 > maxSpares || spareBytes + bytes > maxSpareBytes)
            {
                it = held.erase (it);
                continue;
            }
            ++spares;
            spareBytes += bytes;
            ++it;
        }
        if (found.isValid())
        {
            ++reused;
            return found;
        }
        held.push_back (juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType()));
        return held.back();
    }

    // Lets go of every spare.
    void releaseSpares()
    {
        held.erase (std::remove_if (held.begin(), held.end(), [] (const juce::Image& i) { return i.getReferenceCount() <= 1; }),
                    held.end());
    }

    int takeCount() const noexcept { return takes; }
    int reuseCount() const noexcept { return reused; }
    size_t heldCount() const noexcept { return held.size(); }

private:
    std::vector<juce::Image> held;
    size_t maxSpares, maxSpareBytes;
    int takes = 0, reused = 0;
};

// Whether every pixel of an ARGB image's `area` is opaque (alpha 255).
inline bool allOpaque (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (area.getX(), y));
        juce::uint8 all = 255;
        for (int x = 0; x < area.getWidth(); ++x)
            all &= row[x].getAlpha();
        if (all != 255)
            return false;
    }
    return true;
}
} // namespace mivodaw::lanes
