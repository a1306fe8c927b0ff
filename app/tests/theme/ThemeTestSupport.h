#pragma once
// Shared helpers of the drawing-kit tests: MivoLookAndFeel installed as the
// default before any text is drawn (JUCE resolves and caches typefaces through
// the default look and feel), and small canvases to paint into.
#include "theme/MivoLookAndFeel.h"
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>
#include <memory>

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
inline int countOpaque (const juce::Image& image, juce::Rectangle<int> area, int alphaAbove = 0)
{
    int n = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > alphaAbove)
                ++n;
    return n;
}

// True when the two images have the same size and identical pixels.
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < da.height; ++y)
        for (int x = 0; x < da.width; ++x)
            if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                return false;
    return true;
}

// Installs MivoLookAndFeel as the default for the whole test run (registered
// once per binary, whichever test file includes this header first).
class LookAndFeelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        lnf = std::make_unique<MivoLookAndFeel>();
        juce::LookAndFeel::setDefaultLookAndFeel (lnf.get());
    }
    void TearDown() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        lnf.reset();
    }
    std::unique_ptr<MivoLookAndFeel> lnf;
};

inline LookAndFeelEnvironment* const lookAndFeelEnvironment =
    static_cast<LookAndFeelEnvironment*> (::testing::AddGlobalTestEnvironment (new LookAndFeelEnvironment()));

// The look and feel every drawing-kit test uses (installed as the default).
inline MivoLookAndFeel& testLookAndFeel() { return *lookAndFeelEnvironment->lnf; }
// The component painted whole (with its children) on a fresh transparent canvas.
inline juce::Image pictureOf (juce::Component& c)
{
    Canvas canvas (c.getWidth(), c.getHeight());
    c.paintEntireComponent (canvas.g, true);
    return canvas.image;
}
} // namespace mivodaw::test
