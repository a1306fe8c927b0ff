#pragma once
// Sound categories guessed from names: the accent colour of any sound or
// effect name, and the small line icon of a category word.
#include <juce_graphics/juce_graphics.h>

namespace theme
{
// The colour of the first group of words (in a fixed group order) that occurs
// in the lower-cased name; 0xff8fa1b3 when none does.
juce::Colour soundCategoryColour (const juce::String& name);

// A line icon of a category word (exact, case-sensitive) in the colour; an
// unknown word draws a plain wave.
void drawCategoryIcon (juce::Graphics& g, const juce::String& category, juce::Colour colour, juce::Rectangle<float> bounds);
} // namespace theme
