#pragma once
// The song's sections as start beats, the section holding a beat (-1 for
// none or a negative beat), and each section's chord line: the names of its
// chords in order, a neighbour repeat once, at most four, joined by blanks.
#include "song/Song.h"
#include <vector>

namespace mivodaw
{
std::vector<double> sectionStartBeats (const Song& song);
// The same into a vector that keeps its storage (no allocation once it is large enough).
void sectionStartBeatsInto (const Song& song, std::vector<double>& starts);
// A hash of what the chord lines are made of (the chords and the sections' starts).
std::uint64_t chordLinesKey (const Song& song, const std::vector<double>& starts);
int currentSectionIndex (const Song& song, double beat);
juce::StringArray sectionChordLines (const Song& song);
} // namespace mivodaw
