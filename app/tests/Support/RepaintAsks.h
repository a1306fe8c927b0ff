#pragma once
// Counts what a component and everything in it ask to repaint, as the
// window's peer would gather it, without painting: set it as the
// component's cached image and read `asks`.
#include <juce_gui_basics/juce_gui_basics.h>

namespace mivodaw::test
{
struct RepaintAsks : juce::CachedComponentImage
{
    int asks = 0;
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return ++asks, false; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++asks, false; }
    void releaseResources() override {}
};
} // namespace mivodaw::test
