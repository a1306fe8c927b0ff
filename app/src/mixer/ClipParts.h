#pragma once
// Painting under a scattered clip (a tick repaints many small parts of the
// desk): the software renderer rasterises every shape and every picture
// against the bounds of the whole clip and cuts out each of its gaps, so the
// desk narrows the clip to the part it paints first.
#include <juce_graphics/juce_graphics.h>
#include <algorithm>

namespace mivodaw::mixer
{
// paint() clipped to the area; nothing when the clip misses it.
template <typename Paint>
void paintWithin (juce::Graphics& g, juce::Rectangle<int> area, Paint&& paint)
{
    if (! g.clipRegionIntersects (area))
        return;
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area);
    paint();
}

// paint() once per 128-unit tile of the area that the clip reaches, clipped
// to that tile (for large pictures).
template <typename Paint>
void paintInTiles (juce::Graphics& g, juce::Rectangle<int> area, Paint&& paint)
{
    constexpr int tile = 128;
    const auto within = g.getClipBounds().getIntersection (area);
    for (int ty = within.getY(); ty < within.getBottom(); ty += tile)
        for (int tx = within.getX(); tx < within.getRight(); tx += tile)
            paintWithin (g, { tx, ty, std::min (tile, within.getRight() - tx), std::min (tile, within.getBottom() - ty) }, paint);
}
} // namespace mivodaw::mixer
