#pragma once
// The roll's notes drawn from baked faces. A note's face (its glow, the body's
// vertical gradient, the highlight line, the outline, the velocity bar and the
// copy mark) depends only on its colour, velocity, chance, flags and height,
// never on its width between the ends: each face is baked once at a long
// width and drawn in two pieces, the left end with as much of the middle as
// the note needs, and the right end. Narrow notes have faces of their own
// width. Stem heads (glow dot, head, ring) and plain boxes (the proposal's
// notes, the step grid's cells) are baked the same way. Faces are drawn on
// whole pixels, into a canvas that is composited onto the roll once per pass:
// thousands of small pictures cost their pixels, not a renderer call each.
// The faces live in this painter's own stores, emptied when one grows past a
// few thousand. Message thread.
#include <juce_graphics/juce_graphics.h>
#include <tuple>
#include <vector>

namespace mivodaw::roll
{
struct NoteLook
{
    juce::uint32 colour = 0; // the note's colour (the track's, or orange when marked)
    int vel = 0;             // velocity in 64ths (even: kept to 32nds)
    int chance = 64;         // the chance factor in 64ths; 64: a solid outline, else dashed edges
    bool marked = false, velocityBar = false, copyMark = false;
    int height = 4;          // the body's height in pixels

    auto tie() const { return std::make_tuple (colour, vel, chance, marked, velocityBar, copyMark, height); }
    bool operator< (const NoteLook& o) const { return tie() < o.tie(); }
};

// The look of a note of velocity and chance 0..1.
NoteLook noteLook (juce::Colour colour, double vel, double chance, bool marked, bool velocityBar, bool copyMark, float height);

// A plain box: a rounded fill and an outline inside its edge, in colours of
// their own.
struct BoxLook
{
    juce::uint32 fill = 0, outline = 0; // transparent: none
    int corner = 6;                     // in half pixels
    int thickness = 10;                 // the outline's, in tenths of a pixel
    int height = 4;

    auto tie() const { return std::make_tuple (fill, outline, corner, thickness, height); }
    bool operator< (const BoxLook& o) const { return tie() < o.tie(); }
};

// One pass of faces over what the context may draw (its clip): drawn into a
// picture of the clip's size, composited when the canvas goes. Positions are
// the context's logical pixels.
class FaceCanvas
{
public:
    explicit FaceCanvas (juce::Graphics&);
    ~FaceCanvas();

    // A note's face with its body's top-left at (x, y), `width` pixels wide.
    void face (const NoteLook&, int x, int y, int width);
    // A stem head (the glow dot of a loud note when `glow`, the head, the ring
    // of a marked note) on a stem starting at (x, top).
    void stemHead (juce::Colour colour, double vel, bool marked, int x, int top, bool glow = true);
    // A box of `width` x look.height pixels with its top-left at (x, y).
    void box (const BoxLook&, int x, int y, int width);
    // The same for a box in float pixels (snapped to whole ones).
    void box (juce::Rectangle<float>, juce::Colour fill, juce::Colour outline, float corner, float thickness);
    // A plain rectangle.
    void fill (juce::Rectangle<int>, juce::Colour);

    // Whether a rectangle reaches the part being drawn.
    bool reaches (juce::Rectangle<int> r) const noexcept { return r.intersects (clip); }

private:
    void blit (const juce::Image&, int fromColumn, int toColumn, int x, int y);
    // The picture's rows are cleared in bands as they are first drawn into.
    void touch (juce::Rectangle<int> devicePart);
    static constexpr int bandRows = 16;
    std::vector<bool> cleared;

    juce::Graphics& g;
    float S = 1;
    juce::Rectangle<int> clip;   // logical
    juce::Rectangle<int> device; // the clip in device pixels: the picture's place
    juce::Rectangle<int> dirty;  // in the picture
    juce::Image::BitmapData* pixels = nullptr;

    JUCE_DECLARE_NON_COPYABLE (FaceCanvas)
};

// How many faces are baked (for the tests).
int bakedNoteFaces();
} // namespace mivodaw::roll
