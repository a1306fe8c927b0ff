#pragma once
// The window's stored backdrop, lent to the big children that stand on it.
//
// JUCE paints a parent under every child that is not opaque, so a window
// whose big panels cover most of it copies its whole backdrop on every full
// paint and the panels then paint over it again. A panel the window marks
// opaque is skipped by the parent's paint, and must paint every pixel of its
// bounds itself: it draws the part of the window's backdrop under it first,
// best as one stored picture of that part with its own unchanging drawing
// over it (BackdropPicture), so a warm paint copies each pixel once.
#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdint>

namespace theme
{
// A window that lends its stored backdrop (the layers it paints before its
// children that change only with its layout) to its children.
class BackdropHost
{
public:
    virtual ~BackdropHost() = default;
    // Draws the stored backdrop into g, whose origin is the host's top-left.
    virtual void drawStoredBackdrop (juce::Graphics& g) = 0;
    // A number that changes whenever the stored backdrop does.
    virtual std::uint64_t backdropStamp() const = 0;
};

// The nearest host at or above c's parent, and c's bounds in its coordinates
// (nullptr and c's own bounds when there is none).
BackdropHost* findBackdropHost (const juce::Component& c, juce::Rectangle<int>& areaInHost);

// Fills c's local bounds with what lies under it: the host's stored backdrop,
// or with no host the room backdrop of c's top-level component.
void drawBackdropUnder (juce::Graphics& g, const juce::Component& c);

// The picture an opaque child paints itself with: the backdrop under it and
// what `paintOver` draws over that, baked again when the key, the child's
// place or size, the display scale or the host's backdrop change, and drawn
// back with one copy. A child that is not opaque paints straight (the parent
// painted under it). `paintOver` draws in the child's coordinates.
class BackdropPicture
{
public:
    template <typename PaintOver>
    void draw (juce::Graphics& g, const juce::Component& c, std::uint64_t key, PaintOver&& paintOver)
    {
        if (! c.isOpaque())
        {
            paintOver (g);
            return;
        }
        if (auto* target = prepare (g, c, key))
        {
            juce::Graphics pg (*target);
            pg.addTransform (juce::AffineTransform::scale (scale));
            drawBackdropUnder (pg, c);
            paintOver (pg);
        }
        drawBack (g);
    }

    // Pictures baked so far (each one a miss), for tests and benches.
    int bakes = 0;

private:
    // The image to bake into when the stored one does not fit (nullptr when it does).
    juce::Image* prepare (juce::Graphics& g, const juce::Component& c, std::uint64_t key);
    void drawBack (juce::Graphics& g) const;

    juce::Image image;
    std::uint64_t key = 0, stamp = 0;
    const BackdropHost* host = nullptr;
    juce::Rectangle<int> area;
    float scale = 1.0f;
};
} // namespace theme
