#pragma once
// Shared helpers of the drawing-kit tests: MivoLookAndFeel installed as the
// default before any text is drawn (JUCE resolves and caches typefaces through
// the default look and feel), and small canvases to paint into.
#include "theme/MivoLookAndFeel.h"
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace mivodaw::test
{
// A transparent ARGB image of w x h logical units at the given display scale,
// with a Graphics whose transform carries that scale.
struct Canvas
{
    Canvas (int w, int h, float scale = 1.0f, juce::Colour fill = juce::Colours::transparentBlack)
        : image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) w * scale)),
                 juce::jmax (1, juce::roundToInt ((float) h * scale)), true, juce::SoftwareImageType()),
          g (image)
    {
        if (! fill.isTransparent())
            g.fillAll (fill);
        if (scale != 1.0f)
            g.addTransform (juce::AffineTransform::scale (scale));
    }
    juce::Colour at (int x, int y) const { return image.getPixelAt (x, y); }

    juce::Image image;
    juce::Graphics g;
};

// Number of pixels whose alpha exceeds the threshold inside a rectangle.
int countOpaque (const juce::Image& image, juce::Rectangle<int> area, int alphaAbove = 0);

// True when the two images have the same size and identical pixels.
bool samePixels (const juce::Image& a, const juce::Image& b);

// The look and feel every drawing-kit test uses (installed as the default).
MivoLookAndFeel& testLookAndFeel();
} // namespace mivodaw::test
