#pragma once
// A small child's whole paint (itself and its children) kept as one stored
// picture and drawn back in one go on every paint that finds nothing it shows
// changed.
//
// A header full of buttons, faders and labels costs a path fill, gradient and
// text run per part on every full paint of the window, though almost none of
// them changed since the last one. The picture is baked again when:
//  - the child (or one of its children) asked to be repainted (JUCE's contract
//    for every widget whose look changes: a new text, toggle, value, hover or
//    colour repaints it),
//  - its key changed (what the child's paint reads from elsewhere, such as a
//    lambda polled at paint time, which calls no repaint),
//  - its size, the display scale or, for an opaque child, its place or the
//    window's stored backdrop changed.
// An opaque child (the window marks one that stands on its stored backdrop
// alone) is baked over the backdrop under it, so its picture is opaque and is
// copied by rows; the window's paint skips its area. Any other child is baked
// onto a see-through picture that is blended back.
// Message thread.
#include "theme/WindowBackdrop.h"
#include <cstdint>
#include <functional>

namespace theme
{
class FacePicture : public juce::CachedComponentImage
{
public:
    // What the child's paint reads that changes without a repaint (0: nothing).
    using Key = std::function<std::uint64_t()>;

    FacePicture (juce::Component& owner, Key key);

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>&) override;
    void releaseResources() override;

    void setKey (Key k) { key = std::move (k); }
    // Pictures baked so far (each one a miss), for tests and benches.
    int bakes = 0;
    bool isStale() const { return dirty; }

private:
    juce::Component& owner;
    Key key;
    juce::Image image;
    std::uint64_t stored = 0, stamp = 0;
    const BackdropHost* host = nullptr;
    juce::Rectangle<int> area;
    float scale = 1.0f;
    bool opaque = false, dirty = true;
};

// A large opaque child's whole paint (itself and its children) kept as one
// picture that is painted again only where the child asked to be repainted
// (and whole when its key, size, place or the window's stored backdrop
// changed). A small sibling standing on it (a wheel, a chip) that repaints
// itself then has the child's pixels under it copied from the picture instead
// of the child's paint running for them. Kept only while the child is opaque
// at display scale 1 with full alpha (its picture then has no see-through pixel
// and is copied by rows); anywhere else the child paints as before.
class AreaPicture : public juce::CachedComponentImage
{
public:
    using Key = std::function<std::uint64_t()>;
    AreaPicture (juce::Component& owner, Key key);

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>&) override;
    void releaseResources() override;

    int bakes = 0; // paints of the child into the picture (whole or in part)

private:
    juce::Component& owner;
    Key key;
    juce::Image image;
    juce::RectangleList<int> valid; // what the picture holds as the child would paint it now
    std::uint64_t stored = 0, stamp = 0;
    const BackdropHost* host = nullptr;
    juce::Rectangle<int> area;
};

// Gives c a face picture keyed by `key` (a later call only changes the key) and
// returns it. The component owns it (JUCE deletes it with the component).
FacePicture& keepFacePicture (juce::Component& c, FacePicture::Key key = {});
// c's face picture, or nullptr.
FacePicture* facePictureOf (const juce::Component& c);
// Face pictures baked in this process so far (every miss of every child).
std::uint64_t facePictureBakes();
} // namespace theme
