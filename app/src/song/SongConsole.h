#pragma once
// A plain-text account of a song for a terminal or a log.
#include "song/Song.h"

namespace mivodaw
{
// Several lines: tempo, metre, length, key, sections, buses, master chain and
// one line per track (source, notes, clips, effects, sends, automation).
juce::String describeSongForConsole (const Song& song);

// The demo song of a project root: songs/demo_track.json, else songs/v1_test.json.
// A missing file when neither exists.
juce::File findDemoSong (const juce::File& projectRoot);
} // namespace mivodaw
