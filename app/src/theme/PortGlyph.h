#pragma once
// A jack socket with a plugged lead: the port mark of the signal view, the
// patch bay and the patch cables' ends.
#include <juce_graphics/juce_graphics.h>

namespace theme
{
// The socket at p with its lead leaving along d (any length; a zero vector
// points right); with housing, the screwed box behind the plug; dimmed draws
// every part at 0.62 of its alpha.
void drawPortGlyph (juce::Graphics& g, juce::Colour colour, bool dimmed, bool housing, juce::Point<float> p,
                    juce::Point<float> d);
} // namespace theme
