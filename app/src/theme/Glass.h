#pragma once
// The glass finish over meter faces and small screens: a faint tint, shades
// at the top and bottom, two slanted streaks, corner glints, an inner rim and
// a bottom light. The overlay draws it as vectors; the sprite keeps one
// rendering per size, corner and display scale in the sprite store and
// copies it back.
#include <juce_graphics/juce_graphics.h>

namespace theme
{
void drawGlassOverlay (juce::Graphics& g, float x, float y, float w, float h, float cornerRadius);
// Nothing when the area is narrower or lower than 2 units.
void drawGlassSprite (juce::Graphics& g, float x, float y, float w, float h, float cornerRadius);
} // namespace theme
