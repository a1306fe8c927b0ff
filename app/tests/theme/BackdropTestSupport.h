#pragma once
// Shared pieces of the tests of children that stand on a window's stored
// backdrop: the window, a component painted with its children into an image,
// and how far two such images differ.
#include "theme/WindowBackdrop.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace mivodaw::test
{
// A window whose stored backdrop is a colour ramp with a band whose strength
// follows the stamp, so a shifted, missing or stale backdrop shows. With
// paintOwn off the window paints nothing itself: only its children show.
struct BackdropTestHost : juce::Component, theme::BackdropHost
{
    bool paintOwn = true;
    std::uint64_t stamp = 1;
    void drawStoredBackdrop (juce::Graphics& g) override
    {
        g.setGradientFill (juce::ColourGradient (juce::Colours::darkred, 0.0f, 0.0f, juce::Colours::navy, (float) getWidth(), 0.0f, false));
        g.fillRect (getLocalBounds());
        g.setColour (juce::Colour (0xff40c080).withAlpha ((float) (stamp % 4) * 0.2f + 0.2f));
        g.fillRect (0, 40, getWidth(), 12);
    }
    std::uint64_t backdropStamp() const override { return stamp; }
    void paint (juce::Graphics& g) override
    {
        if (paintOwn)
            drawStoredBackdrop (g);
    }
};

// c and its children painted at a display scale.
inline juce::Image paintWithChildren (juce::Component& c, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale), juce::roundToInt ((float) c.getHeight() * scale), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, true);
    return image;
}

// The largest difference of one channel of one pixel inside area.
inline int largestPixelDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int most = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            most = std::max ({ most, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                               std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
        }
    return most;
}
} // namespace mivodaw::test
