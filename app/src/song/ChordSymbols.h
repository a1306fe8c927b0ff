#pragma once
#include <juce_core/juce_core.h>

namespace mivodaw
{
// Reads a chord symbol ("F#m7", "Bbmaj9", "C/E") into its root pitch class
// (0 = C .. 11 = B) and its set of pitch classes (bit k = pitch class k).
// False, with both outputs untouched, when the symbol is blank or does not
// begin with a note letter A..G. Only the start of the quality is examined:
// extensions, alterations and a bass note after a slash are ignored.
bool parseChordSymbol (const juce::String& symbol, int& root, int& pitchMask);
} // namespace mivodaw
