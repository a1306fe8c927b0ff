#pragma once
// Checking a partial repaint: a picture repainted only in the areas a change
// asked for (each area cleared first, as the window's peer clears it) must
// match a fresh picture of the new state.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <algorithm>
#include <cstdlib>

namespace mivodaw::test
{
// Paints `c` into `image` within `region` only, each rectangle cleared first.
inline void repaintOnly (juce::Image& image, juce::Component& c, const juce::RectangleList<int>& region)
{
    for (const auto& r : region)
        image.clear (r);
    juce::LowLevelGraphicsSoftwareRenderer context (image, {}, region);
    juce::Graphics g (context);
    c.paintEntireComponent (g, true);
}

// How many pixels of `a` and `b` differ by more than `tolerance` in a
// channel; each one is reported (under `name`).
inline int pixelsApart (const juce::Image& a, const juce::Image& b, int tolerance, const juce::String& name)
{
    int differing = 0;
    for (int y = 0; y < std::min (a.getHeight(), b.getHeight()); ++y)
        for (int x = 0; x < std::min (a.getWidth(), b.getWidth()); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int most = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                         std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
            if (most > tolerance && ++differing <= 5)
                ADD_FAILURE() << name << " at " << x << "," << y << ": " << p.toDisplayString (true) << " against " << q.toDisplayString (true);
        }
    return differing;
}
} // namespace mivodaw::test
