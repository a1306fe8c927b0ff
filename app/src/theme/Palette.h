#pragma once
// The program's palette: one small dark set of named colours that every
// painter reads at paint time (nothing caches them, so switching the
// colour-safe palette shows at the next repaint).
#include <juce_graphics/juce_graphics.h>

namespace theme
{
extern const juce::Colour base1; // window background
extern const juce::Colour base2;
extern const juce::Colour base4;
extern const juce::Colour base5;
extern const juce::Colour base0; // darkest
extern const juce::Colour base3;
extern const juce::Colour base6;
extern const juce::Colour base8;
extern const juce::Colour base7;
extern const juce::Colour text;
extern const juce::Colour textDim;
extern const juce::Colour textFaint;
extern const juce::Colour accent;
extern const juce::Colour violet;
extern juce::Colour green;  // "good"    (switched by the colour-safe palette)
extern juce::Colour orange; // "warn"    (switched)
extern juce::Colour pink;   // "bad"     (switched)
extern const juce::Colour red;
extern juce::Colour green2; // "meterLo" (switched)
extern const juce::Colour yellow;
extern const juce::Colour lilac;

// True while the colour-safe (deuteranopia / protanopia) palette is in force.
extern bool colourSafe;

// Writes the four switchable colours from the normal or colour-safe column.
void setColourSafe (bool on);
} // namespace theme
