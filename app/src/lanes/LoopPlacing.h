#pragma once
// Placing an auditioned loop variation into the song: each of the loop's
// tracks becomes a new track after the song's last one, named after it with
// "_loop", its notes repeated from beat 0 every loop length until the song
// ends. Plain functions; the window reads the file, takes the undo step,
// saves and brings the engine and the lanes in line.
#include "song/Song.h"

namespace mivodaw::lanes
{
// The name of a placed loop track: its name + "_loop", at most 20 characters.
juce::String placedLoopTrackName (const juce::String& name);

// Appends the loop's tracks to the song, tiled across the song's length
// (`songBeats`) every `loopBeats`. A note is placed when its start lies
// before the song's end (it is not cut there). A loop of no length is
// placed once, at beat 0. Returns the number of tracks added.
int placeLoopTracks (Song& song, const Song& loop, double loopBeats, double songBeats);
} // namespace mivodaw::lanes
