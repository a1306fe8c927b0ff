#pragma once
// Laying one ARGB picture over another in memory, pixel for pixel as the
// software renderer's drawImageAt lays it (each pixel blended with its own
// alpha; a transparent pixel leaves the target as it was, an opaque one
// replaces it), without the renderer's clip and edge table. Used where the
// lanes bake pictures into pictures (the body, the canvas's layers).
// Message thread.
#include <juce_graphics/juce_graphics.h>
#include <cstring>

namespace mivodaw::lanes
{
// Blends `count` ARGB pixels over as many others, each as PixelARGB::blend does
// (a transparent pixel leaves the target as it was, an opaque one replaces it),
// written without branches so the compiler can blend several pixels at a time.
inline juce::uint32 blendedPixel (juce::uint32 d, juce::uint32 s) noexcept
{
    const juce::uint32 alpha = 0x100u - (s >> 24);
    juce::uint32 rb = (s & 0x00ff00ffu) + ((((d & 0x00ff00ffu) * alpha) >> 8) & 0x00ff00ffu);
    juce::uint32 ag = ((s >> 8) & 0x00ff00ffu) + (((((d >> 8) & 0x00ff00ffu) * alpha) >> 8) & 0x00ff00ffu);
    rb = (rb | (0x01000100u - ((rb >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    ag = (ag | (0x01000100u - ((ag >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    return rb | (ag << 8);
}

inline void blendPixels (juce::uint32* to, const juce::uint32* from, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        to[i] = blendedPixel (to[i], from[i]);
}


// Blends `from` (its columns [fromX, fromX + width) and rows [fromY, fromY + height))
// onto `to` with that part's top left corner at (x, y); both ARGB. Cut to both images.
inline void blendImageInto (juce::Image& to, int x, int y, const juce::Image& from, juce::Rectangle<int> part)
{
    part = part.getIntersection (from.getBounds());
    auto placed = part.withPosition (x, y).getIntersection (to.getBounds());
    if (placed.isEmpty())
        return;
    part = { part.getX() + placed.getX() - x, part.getY() + placed.getY() - y, placed.getWidth(), placed.getHeight() };
    const juce::Image::BitmapData in (from, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (to, juce::Image::BitmapData::readWrite);
    for (int row = 0; row < part.getHeight(); ++row)
        blendPixels (reinterpret_cast<juce::uint32*> (out.getPixelPointer (placed.getX(), placed.getY() + row)),
                     reinterpret_cast<const juce::uint32*> (in.getPixelPointer (part.getX(), part.getY() + row)), part.getWidth());
}

// Copies `from`'s part into `to` at (x, y), both ARGB: what blending it onto
// transparent pixels gives. Cut to both images.
inline void copyImageInto (juce::Image& to, int x, int y, const juce::Image& from, juce::Rectangle<int> part)
{
    part = part.getIntersection (from.getBounds());
    auto placed = part.withPosition (x, y).getIntersection (to.getBounds());
    if (placed.isEmpty())
        return;
    part = { part.getX() + placed.getX() - x, part.getY() + placed.getY() - y, placed.getWidth(), placed.getHeight() };
    const juce::Image::BitmapData in (from, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (to, juce::Image::BitmapData::readWrite);
    for (int row = 0; row < part.getHeight(); ++row)
        std::memcpy (out.getPixelPointer (placed.getX(), placed.getY() + row), in.getPixelPointer (part.getX(), part.getY() + row),
                     (size_t) part.getWidth() * 4);
}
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
