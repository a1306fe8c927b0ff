#pragma once
// A plain-text account of a song for the terminal, used by the program until
// its window exists.
#include "song/Song.h"

namespace mivodaw
{
// Several lines: tempo, metre, length, key, sections, buses, master chain and
// one line per track (source, notes, clips, effects, sends, automation).
juce::String describeSongForConsole (const Song& song);

// The demo song of a project root: songs/demo_track.json, else songs/v1_test.json.
// A missing file when neither exists.
juce::File findDemoSong (const juce::File& projectRoot);

// MIVODAW_ROOT when set, else the first folder at or above the executable's
// that holds agent/sidecar.py; the executable's folder when none does.
juce::File findProjectRoot (const juce::File& executable);

// Finds, loads and prints the demo song; the process exit code (0 when printed).
int printDemoSong (const juce::File& executable);
} // namespace mivodaw
