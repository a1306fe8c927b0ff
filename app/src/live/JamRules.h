#pragma once
// The live jam's plain rules: where an armed jam starts on the song's bar
// grid, the band tool's command line, the name a kept take gets and which
// session files may be kept at all.
#include "song/Song.h"
#include <juce_core/juce_core.h>

namespace mivodaw::live
{
// The beat at which a jam armed at `beat` starts: the next bar line on the
// song's grid, or the one after when that lies less than 0.05 beats ahead.
double jamArmBeat (const Song& song, double beat);

// Whether a jam armed for `armBeat` starts now: the transport stopped, the
// playhead before the song's start, the bar reached (0.02 beats early at
// most) or the playhead jumped back by more than 4.5 beats.
bool jamArmDue (double armBeat, bool playing, double beat);

// The band tool's arguments (no shell: each one whole, whatever it holds).
// The tempo and key follow the song only when it plays and has tracks.
struct JamLaunch
{
    juce::String python;
    juce::File tool;
    juce::String genre, vibe;
    juce::File humanFile;
    bool followSong = false; // a song with tracks is playing
    double bpm = 120.0;
    juce::String key;
};
juce::StringArray jamCommandLine (const JamLaunch&);

// The genre as a take name's part: lower case, only a-z, _ and digits.
juce::String jamTakeBase (const juce::String& genre);

// Where a kept take goes: the first free songs/jam_<genre>_<n>.json from 1,
// counting on past 99 so a take is never left where the next jam overwrites it.
juce::File jamTakeTarget (const juce::File& songsFolder, const juce::String& genre);

// Whether the file the band tool names may be kept: a regular file (not a
// link) inside the songs folder. Empty when it may; else the one error line.
juce::String jamTakeRefusal (const juce::File& songsFolder, const juce::File& file);
} // namespace mivodaw::live
