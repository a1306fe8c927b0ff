#pragma once
// A picture of the rack that changes only with its layout (a plate, a
// chassis), baked once into the sprite store per look, size and display
// scale and copied back on every paint. Message thread.
#include <juce_graphics/juce_graphics.h>
#include <functional>

namespace factory
{
// Draws `paint` (which paints with the area's top-left at the origin) at
// `area`, from the store under `look` (every input of the picture, hashed),
// with `margin` units of room round the area for shadows.
void drawBaked (juce::Graphics&, const juce::String& look, juce::Rectangle<int> area, int margin,
                const std::function<void (juce::Graphics&)>& paint);
} // namespace factory
