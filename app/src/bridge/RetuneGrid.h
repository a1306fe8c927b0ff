#pragma once
// The retuner's grid of allowed pitch classes, one 12-bit mask per half beat
// of the song (plus four beats past its end): from the song's declared chords
// where there are any, elsewhere from the notes the other pitched tracks play.
#include "song/Song.h"

namespace mivodaw
{
// Decimal masks joined with "," (bit k allows pitch class k; 0: nothing known).
// Pure; tracks named like the retune track, and drum-like tracks, are left out.
juce::String buildRetuneGrid (const Song&, const juce::String& retuneTrackName);
} // namespace mivodaw
