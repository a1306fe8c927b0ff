#pragma once
// Small stateless painters of the rack hardware: the hex nut of every jack,
// the soft drop shadow under a plate, a bevelled edge lit from the upper left
// and the shading inside a recessed window. Each changes nothing but the
// context's colour, fill and font (the clipped ones save and restore it).
#include <juce_graphics/juce_graphics.h>

namespace theme
{
// A hexagonal nut (corners 1.55 r out) with a ring, a dark bore of 0.85 r and a glint.
void drawHexBolt (juce::Graphics& g, float centreX, float centreY, float radius);

// Three black rounded layers under a plate: outermost at 0.16 k, then 0.28 k,
// the plate's own footprint at 0.55 k; spread s pushes the outer two out and down.
void drawPlateShadow (juce::Graphics& g, juce::Point<float> topLeft, juce::Point<float> size, float corner,
                      float spread, float strength);

// The outline lit (white, highlight alpha) on its upper-left half and shaded
// (black, shade alpha) on its lower-right half, split along the diagonal.
void drawBevel (juce::Graphics& g, juce::Point<float> topLeft, juce::Point<float> size, float corner,
                float highlight, float shade);

// The inside of a recessed window: shade along the top and left edges (depth
// max(0.16 of the shorter side, 4)), a faint glow at the bottom and a glint.
void drawInnerShadow (juce::Graphics& g, juce::Point<float> topLeft, juce::Point<float> size, float corner,
                      float strength);
// The depth of that shading for a window size.
float innerShadowDepth (float width, float height);
} // namespace theme
