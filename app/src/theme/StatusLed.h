#pragma once
// A round status lamp that fades on and off instead of blinking: each lamp
// (by place, colour and radius) keeps its brightness between paints in one
// process-wide memory, capped at 4096 lamps. Message thread only.
#include <juce_graphics/juce_graphics.h>
#include <cstdint>

namespace theme
{
// Set by the screenshot harness: lamps show their target state at once.
extern bool stillFrames;

void drawStatusLed (juce::Graphics& g, juce::Colour colour, bool on, float centreX, float centreY, float radius);

// The fade step alone (what drawStatusLed does before it draws): returns the
// lamp's brightness 0..1 at the theme clock's now.
float statusLedLevel (juce::Colour colour, bool on, float centreX, float centreY, float radius);
std::uint64_t statusLedKey (juce::Colour colour, float centreX, float centreY, float radius);
size_t statusLedMemorySize();
} // namespace theme
