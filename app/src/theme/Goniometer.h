#pragma once
// Screen painters of the master's sound: a soft glow panel with its grain,
// and the stereo image of a block of samples (the left/right difference
// across, the sum upwards) over a graticule, with a correlation bar below.
#include <juce_graphics/juce_graphics.h>

namespace theme
{
// A radial glow of the colour (alpha 0.16 x intensity at the centre, clear at
// the corners) and, on an area of at least 4 x 4, the colour's grain tile at
// opacity 0.1 x intensity.
void drawGlowPanel (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area, float intensity);

// The colour's 64 x 64 grain tile: the colour brightened by 0.3 with alpha r
// squared, r from a generator seeded by the colour; made once per colour.
const juce::Image& grainTile (juce::Colour colour);
inline const juce::Image& glowGrainTile (juce::Colour colour) { return grainTile (colour); } // the rack faces' older name

// The stereo image of `count` sample pairs (either pointer may be null: then
// the graticule and an empty correlation bar only). The bottom 10 units of
// the area hold the correlation bar.
void drawGoniometer (juce::Graphics& g, juce::Colour colour, const float* left, const float* right, int count,
                     juce::Rectangle<float> area);

// The correlation of the two blocks, -1..1; 0 without both, for no samples or
// when either is silent.
double stereoCorrelation (const float* left, const float* right, int count);
} // namespace theme
