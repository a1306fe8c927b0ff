#pragma once
// The header's song readouts: the song's length in seconds at its tempo (the
// tempo map is not consulted) and the summary "8 BARS | 0:16 | 4 TRACKS".
#include "song/Song.h"

namespace header
{
int songLengthSeconds (const mivodaw::Song& song);
juce::String songSummaryText (const mivodaw::Song& song);
} // namespace header
