#pragma once
// Typed notes: a MIDI number ("64") or a note name with its octave ("C4",
// "F#2", "Bb3", "c-1"), as the piano roll's property editor and the rigs
// read them.
#include <juce_core/juce_core.h>

namespace mivodaw
{
// The note number 0..127 of a typed note (clamped), or -1 when the text is
// no note. C4 is 60; a sharp or flat that wraps keeps the octave number
// (B#4 is 60, Cb4 71).
int parseNoteNumber (const juce::String& text);
} // namespace mivodaw
