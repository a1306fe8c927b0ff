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
#include <functional>

namespace theme
{
// Draws `opaque` with its top left corner at (x, y), as g.drawImageAt (opaque, x, y)
// would. Every pixel of `opaque` must be fully opaque (an RGB image always is).
// Returns whether the rows were copied directly (false: drawn by drawImageAt).
bool drawOpaqueImageAt (juce::Graphics&, const juce::Image& opaque, int x, int y);

// The target's own pixels where a plain blend of an image at full opacity would land
// inside `area` (in the context's coordinates): `row (y, x, width, pixels)` is called
// for each run of the clip's rectangles within `area`, with the target's ARGB pixels
// of that run. A caller blending its own premultiplied pixels there with
// PixelARGB::blend draws what drawImageAt of an image holding them would. Only for
// the software renderer with a translation, a rectangle clip, an opaque fill and an
// ARGB target; returns false (having called nothing) anywhere else.
using TargetRow = std::function<void (int y, int x, int width, juce::PixelARGB* pixels)>;
bool forEachTargetRow (juce::Graphics&, juce::Rectangle<int> area, const TargetRow& row);
} // namespace theme
