#pragma once
// Thin strokes and filled outlines drawn straight into a software picture's
// pixels, for the small screens whose traces move on every tick. The shapes
// are the ones the renderer builds (a stroke's outline with curved joints and
// butt ends, a polygon under the non-zero rule), their coverage is the exact
// area of each pixel they cover, and a pixel takes the colour as the
// renderer's solid fill blends it; so they draw what strokePath and fillPath
// draw within a level, without the paths, the outline's arcs as a path, the
// edge tables and their allocations.
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace factory::traceRaster
{
// The points where a shape's edges cross each pixel row of a picture, at
// 1/256 of a pixel, each with the level (0..255) of the run it starts.
struct Runs
{
    struct Item
    {
        int x, level;
        bool operator< (const Item& other) const noexcept { return x < other.x; }
    };
    std::vector<std::vector<Item>> rows;
};

// A clip region of a shape as the renderer cuts a context to it, for a
// picture of the size: made once for a shape and kept.
Runs clipRuns (const juce::Path&, const juce::AffineTransform& toPixels, int width, int height);

// A picture drawn on as a context with a scale and an offset would draw:
// a point p lands on pixel (p - origin) * scale. An optional clip cuts what
// is drawn as a context reduced to that region would.
struct Target
{
    juce::Image* image = nullptr;
    float scale = 1.0f;
    juce::Point<float> origin;
    const Runs* clip = nullptr;
    // Optionally, what the picture's pixels turn into under the colour at
    // full cover (the picture as it stands with the colour blended over
    // every pixel, of its size): a fill's runs of whole pixels at full
    // cover are copied from it.
    const juce::Image* covered = nullptr;
};

// Fills the closed polygon through the points (the non-zero rule).
void fillPolygon (const Target&, const juce::Point<float>* points, int count, juce::Colour);

// Fills a path (curves flattened as the renderer flattens them) under the
// non-zero rule.
void fillPath (const Target&, const juce::Path&, juce::Colour);

// Strokes the open polyline through the points with curved joints and butt
// ends, `thickness` wide in the points' own units.
void strokePolyline (const Target&, const juce::Point<float>* points, int count, float thickness, juce::Colour);
} // namespace factory::traceRaster
