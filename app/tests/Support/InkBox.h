#pragma once
// The box around what a painter drew: every pixel more opaque than a bar.
#include <juce_graphics/juce_graphics.h>
#include <algorithm>

namespace mivodaw::test
{
inline juce::Rectangle<int> inkBox (const juce::Image& image, int alphaAbove = 40)
{
    int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > alphaAbove)
            {
                x0 = std::min (x0, x);
                y0 = std::min (y0, y);
                x1 = std::max (x1, x);
                y1 = std::max (y1, y);
            }
    return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}
} // namespace mivodaw::test
