#pragma once
// Holds back every repaint the window's components ask for while the window
// cannot be seen (minimised, or covered whole), so nothing is painted for
// nobody; the framework still paints what the X server exposes. Opening it
// again repaints the whole window once, since what was held back is gone.
// It sits as the top-level component's cached image, which the framework
// asks before it passes an area on to the window, and paints nothing itself
// (a top-level component is painted by its window, never through it).
#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdint>

namespace mainwindow
{
class RepaintGate : public juce::CachedComponentImage
{
public:
    explicit RepaintGate (juce::Component& top) : owner (top) {}

    void setOpen (bool shouldBeOpen)
    {
        if (shouldBeOpen == open)
            return;
        open = shouldBeOpen;
        if (open)
            owner.repaint();
    }
    bool isOpen() const noexcept { return open; }

    // Areas passed on to the window and held back since the gate was made.
    std::uint64_t passed = 0, held = 0;

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return pass(); }
    bool invalidate (const juce::Rectangle<int>&) override { return pass(); }
    void releaseResources() override {}

    // The gate of a top-level component: its own when it has one, a new one
    // when the component has no cached image, none when it holds another.
    static RepaintGate* of (juce::Component& top)
    {
        if (auto* g = dynamic_cast<RepaintGate*> (top.getCachedComponentImage()))
            return g;
        if (top.getCachedComponentImage() != nullptr)
            return nullptr;
        auto* g = new RepaintGate (top);
        top.setCachedComponentImage (g); // the component owns it
        return g;
    }

private:
    bool pass()
    {
        ++(open ? passed : held);
        return open;
    }

    juce::Component& owner;
    bool open = true;
};
} // namespace mainwindow
