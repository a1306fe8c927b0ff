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

namespace theme
{
// Draws `opaque` with its top left corner at (x, y), as g.drawImageAt (opaque, x, y)
// would. Every pixel of `opaque` must be fully opaque (an RGB image always is).
// Returns whether the rows were copied directly (false: drawn by drawImageAt).
bool drawOpaqueImageAt (juce::Graphics&, const juce::Image& opaque, int x, int y);
} // namespace theme
