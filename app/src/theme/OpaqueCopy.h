#pragma once
// Drawing a stored picture that has no transparent pixel (every pixel's alpha is
// 255, or the image is RGB) as Graphics::drawImageAt draws it, only faster.
//
// JUCE draws an image onto the window's ARGB image pixel by pixel (an RGB picture
// converted, an ARGB one blended) and first turns the clip into an edge table. A
// picture with no transparent pixel looks the same copied as blended, so where the
// context is the software renderer with only a translation, a clip made of
// rectangles and an opaque fill, its rows are copied straight into the target:
// a memory copy when the formats match (ARGB onto ARGB, RGB onto RGB), a plain
// conversion loop otherwise. Anywhere else (a scaled or rotated context, a clip
// of a path, a translucent fill, another renderer) it is drawImageAt. The pixels
// are the same either way.
// Message thread.
#include <juce_graphics/juce_graphics.h>
#include <vector>
#include <functional>

namespace theme
{
// One ARGB pixel blended over another as PixelARGB::blend does: per channel
// the source's plus the target's scaled by 256 - the source's alpha, over 256,
// at most 255 (a transparent pixel leaves the target as it was, an opaque one
// replaces it), written without branches so the compiler can blend several
// pixels at a time.
inline juce::uint32 blendedPixel (juce::uint32 d, juce::uint32 s) noexcept
{
    const juce::uint32 alpha = 0x100u - (s >> 24);
    juce::uint32 rb = (s & 0x00ff00ffu) + ((((d & 0x00ff00ffu) * alpha) >> 8) & 0x00ff00ffu);
    juce::uint32 ag = ((s >> 8) & 0x00ff00ffu) + (((((d >> 8) & 0x00ff00ffu) * alpha) >> 8) & 0x00ff00ffu);
    rb = (rb | (0x01000100u - ((rb >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    ag = (ag | (0x01000100u - ((ag >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    return rb | (ag << 8);
}

// Draws `opaque` with its top left corner at (x, y), as g.drawImageAt (opaque, x, y)
// would. Every pixel of `opaque` must be fully opaque (an RGB image always is).
// Returns whether the rows were copied directly (false: drawn by drawImageAt).
bool drawOpaqueImageAt (juce::Graphics&, const juce::Image& opaque, int x, int y);

// Draws the ARGB picture `image` with its top left corner at (x, y) at full
// opacity, as g.drawImageAt (image, x, y) with an opaque colour draws it: where
// the context is the software renderer with only a translation and a clip made
// of rectangles, each pixel is blended into the target's rows in place (the
// renderer's own arithmetic, without the edge table it builds for an image and
// cuts the clip's gaps out of). Returns false, having drawn nothing, anywhere
// else (the caller draws it through the renderer).
bool blendImageAt (juce::Graphics&, const juce::Image& image, int x, int y);

// A stored opaque picture baked at display scale `scale` (as blitSprite draws
// one), drawn at (x, y) in full: at scale 1 its rows are copied as above
// whatever the current colour, otherwise it is blitSprite's scaled draw.
void drawOpaqueSprite (juce::Graphics&, const juce::Image& opaque, int x, int y, float scale);

// Fills `area` with a purely vertical (or purely horizontal) linear gradient
// as setGradientFill and fillRect would, only as one solid fill per row (or
// column): the renderer gives every pixel of a row one colour of its table,
// so the pixels are the same. Used where the context is the software
// renderer with only a whole-pixel translation and each of the table's
// colours survives the round trip through juce::Colour; anywhere else it is
// the gradient fill itself. Returns whether it filled by rows.
bool fillAxisGradient (juce::Graphics&, const juce::ColourGradient&, juce::Rectangle<int> area);

// The largest rectangle of an ARGB image whose pixels all have alpha 255
// (empty when there is none; the whole image for an RGB one).
juce::Rectangle<int> largestOpaqueRectangle (const juce::Image&);

// A stored picture that is opaque in its middle and translucent round it (a
// frame's band with its rounded corners and soft inner edge): the middle is
// copied and only the parts round it blended. At a display scale other than
// 1 it is drawn whole, as blitSprite draws it.
class SplitPicture
{
public:
    SplitPicture() = default;
    // `image` baked at display scale `scale`.
    SplitPicture (const juce::Image& image, float scale);
    void draw (juce::Graphics&, int x, int y) const;
    juce::Rectangle<int> core() const { return coreArea; }
    const juce::Image& image() const { return whole; }

private:
    juce::Image whole, middle;
    juce::Rectangle<int> coreArea;
    std::vector<std::pair<juce::Image, juce::Point<int>>> rest; // the parts round the middle and where they sit
    float scale = 1.0f;
};

// The target's own pixels where a plain blend of an image at full opacity would land
// inside `area` (in the context's coordinates): `row (y, x, width, pixels)` is called
// for each run of the clip's rectangles within `area`, with the target's ARGB pixels
// of that run. A caller blending its own premultiplied pixels there with
// PixelARGB::blend draws what drawImageAt of an image holding them would. Only for
// the software renderer with a translation, a rectangle clip, an opaque fill and an
// ARGB target; returns false (having called nothing) anywhere else.
using TargetRow = std::function<void (int y, int x, int width, juce::PixelARGB* pixels)>;
bool forEachTargetRow (juce::Graphics&, juce::Rectangle<int> area, const TargetRow& row);
// The same, where `row` reads the ARGB pixels of `source` placed with its top
// left corner at `sourceAt` (in the context's coordinates) under each run: the
// rows of both are asked for a few rows before they are reached, which a
// column-shaped run (hundreds of short rows, each on a page of its own) waits
// on otherwise.
bool forEachTargetRow (juce::Graphics&, juce::Rectangle<int> area, const TargetRow& row,
                       const juce::Image::BitmapData* source, juce::Point<int> sourceAt);

// Off: the row loops above no longer ask for rows ahead (for a bench to
// compare; on by default).
void setRowsAskedAhead (bool on);

// Runs `paint` with the clip narrowed to `reach` (nothing when the clip misses
// it). The software renderer fills every path through an edge table as tall
// as the clip's bounds, so a lamp drawn under the window's whole clip would
// walk every row of the window; `reach` must hold all that `paint` draws.
template <typename Paint>
void paintWithin (juce::Graphics& g, juce::Rectangle<int> reach, Paint&& paint)
{
    if (reach.isEmpty() || ! g.clipRegionIntersects (reach))
        return;
    const juce::Graphics::ScopedSaveState keep (g);
    g.reduceClipRegion (reach);
    paint();
}
} // namespace theme
