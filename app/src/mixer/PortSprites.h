#pragma once
// The jack glyph of the signal view and the patch field, baked once per
// colour, dimming, housing, direction (whole degrees) and display scale into
// the shared sprite store and drawn back as an image: a routing window or a
// patch field shows dozens of them on every paint.
#include <juce_graphics/juce_graphics.h>

namespace mivodaw::mixer
{
void drawPortSprite (juce::Graphics&, juce::Colour, bool dimmed, bool housing, juce::Point<float> at, juce::Point<float> direction);
} // namespace mivodaw::mixer
