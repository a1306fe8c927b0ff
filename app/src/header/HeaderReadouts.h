#pragma once
// The header's song readouts: the song's length in seconds at its tempo (the
// tempo map is not consulted), the summary "8 BARS | 0:16 | 4 TRACKS", and
// the window's title.
#include "song/Song.h"

namespace header
{
int songLengthSeconds (const mivodaw::Song& song);
juce::String songSummaryText (const mivodaw::Song& song);
// "● " while an autosave is pending, the song name (or "MIVO DAW"), then
// " — <bpm>bpm" (an integer within 0.05 of it, else one decimal) when the bpm
// is above 0, " <key>" when there is one, and " — MIVO DAW".
juce::String windowTitleText (bool savePending, const juce::String& songName, double bpm, const juce::String& key);
} // namespace header
