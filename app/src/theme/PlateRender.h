#pragma once
// Plate renderers: the large flat surfaces of the hardware look (panel
// backgrounds, device face plates, recessed label plates). One algorithm with
// three materials, rendered at half the display density and scaled up, with a
// second pass that relights the plate from a point light near its upper-left
// corner (plates smaller than 14 units in either direction skip that pass).
#include <juce_graphics/juce_graphics.h>

namespace theme
{
struct PlateRelief
{
    float halfWidth = 0, halfHeight = 0; // the plate spans (0, 0) .. (2 hw, 2 hh)
    float cornerRadius = 0;
    float bevelWidth = 0; // inward distance over which the edge rises
    juce::Colour colour;  // ignored by the face plate renderer
};

// Each renders the plate of width x height units into `output` (a cleared ARGB
// image of the plate's size at the display density S), stretched to fill it.
void renderPanelBase (juce::Image& output, int width, int height, const PlateRelief& relief, float S);
void renderFaceBase (juce::Image& output, int width, int height, const PlateRelief& relief, float S);
void renderInsetBase (juce::Image& output, int width, int height, const PlateRelief& relief, float S);

// The shared renderer behind the three, with its material and the relighting
// pass made explicit (the public renderers relight exactly when both sides
// exceed 13 units).
struct PlateMaterial
{
    juce::Colour colour;
    float specularStrength = 0.38f, specularPower = 12.0f, gloss = 0.22f;
};
void renderPlate (juce::Image& output, int width, int height, const PlateRelief& relief, float S,
                  const PlateMaterial& material, bool relight);
} // namespace theme
