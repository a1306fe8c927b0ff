#pragma once
// A picture of the rack that changes only with what it is made from (a
// plate, a chassis, a pot at one value), baked once into the sprite store per
// look, size and display scale and copied back on every paint. Message thread.
#include <juce_graphics/juce_graphics.h>
#include <cstdint>
#include <functional>

namespace factory
{
// Draws `paint` (which paints with the area's top-left at the origin) at
// `area`, from the store under `look` (every input of the picture, hashed),
// with `margin` units of room round the area for shadows, at `opacity`.
void drawBaked (juce::Graphics&, std::uint64_t look, juce::Rectangle<int> area, int margin,
                const std::function<void (juce::Graphics&)>& paint, float opacity = 1.0f);
void drawBaked (juce::Graphics&, const juce::String& look, juce::Rectangle<int> area, int margin,
                const std::function<void (juce::Graphics&)>& paint);
// As drawBaked, for a picture that is opaque in its middle (a plate): the
// middle is copied by rows and only its edges are blended. Kept apart from
// the sprite store, emptied whole when it grows past its budget.
void drawBakedPlate (juce::Graphics&, std::uint64_t look, juce::Rectangle<int> area, int margin,
                     const std::function<void (juce::Graphics&)>& paint);
// Plate pictures baked so far (each one a miss), for tests and benches.
std::uint64_t platePictureBakes();
void platePicturesClearForTesting();
} // namespace factory
