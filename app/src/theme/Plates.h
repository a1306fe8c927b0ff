#pragma once
// Sprite-cached plate painters for the large flat surfaces: the textured panel
// background, the metal face plate of a device and the recessed tinted inset
// plate. Each renders a lit base with the plate renderers, paints its material
// (brushed texture, seeded brush strokes, edge bands, highlights, rims) over it,
// adds drop shadows, keeps the result in the sprite store and blits it.
#include <juce_graphics/juce_graphics.h>

namespace theme
{
void drawPanelSurface (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> bounds, float cornerSize);
void drawFacePlate (juce::Graphics& g, bool shadowed, juce::Rectangle<float> bounds, float cornerSize, float opacity);
void drawInsetPlate (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> bounds, float cornerSize,
                     float opacity);

// The material painters (called by the sprite painters with skipBase true; with
// skipBase false they paint their own base gradient and sheen).
void drawPanelMaterial (juce::Graphics& g, juce::Colour colour, bool skipBase, juce::Rectangle<float> bounds,
                        float cornerSize);
void drawFaceMaterial (juce::Graphics& g, bool skipBase, juce::Rectangle<float> bounds, float cornerSize, float opacity);
void drawInsetMaterial (juce::Graphics& g, juce::Colour colour, bool skipBase, juce::Rectangle<float> bounds,
                        float cornerSize, float opacity);

// The shared 96 x 96 brushed tile (seeded, so every process draws the same).
const juce::Image& brushedTile();
} // namespace theme
