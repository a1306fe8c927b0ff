#pragma once
// The song document: songToVar / saveSong write it, songFromVar / loadSong
// read it. The same text is the song file, a pending take, a journal copy and
// an undo snapshot; two songs are equal exactly when their texts are equal.
#include "song/Song.h"

namespace mivodaw
{
//==============================================================================
// Writer

// The document of a song as a var tree (keys in the file's fixed order).
juce::var songToVar (const Song& song);

// The song's text: juce::JSON's multi-line layout (at most 15 decimal places),
// CRLF line ends. This is exactly what saveSong puts in the file.
juce::String songToText (const Song& song);

// Writes the song's text to the file as UTF-8 without a byte-order mark, whole:
// into a temporary file beside the target that then replaces it, so a crash
// never leaves half a song. False (target untouched) when that fails.
bool saveSong (const Song& song, const juce::File& file);

// Fragments shared with other parts of the program.
juce::var fxListToVar (const std::vector<SongFx>& chain);   // track and bus chains
juce::var autoToVar (const std::vector<SongAuto>& lanes);   // automation lanes
juce::var notesToVar (const juce::String& name, const std::vector<SongNote>& notes); // a banked take

//==============================================================================
// Reader

// Reads a song file. True: `song` now holds the file's song. False (missing,
// unreadable, empty, not JSON, nested too deeply, or no track): `song` is untouched.
bool loadSong (const juce::File& file, Song& song);

// Fills `song` from a parsed document; every field is replaced whatever the
// result. True when the song ends with at least one track.
bool songFromVar (const juce::var& document, Song& song);

// Parses song text (a file's content, an undo snapshot) with juce::JSON after
// refusing text nested deeper than maxSongNestingDepth. Void when refused or
// not JSON.
juce::var parseSongText (const juce::String& text);

// True when the text's arrays and objects nest deeper than `limit` (strings and
// their escapes respected). A cheap scan that guards the recursive JSON parser.
bool jsonNestsDeeperThan (const juce::String& text, int limit);

void fxListFromVar (const juce::var& list, std::vector<SongFx>& chain);   // appends
void autoFromVar (const juce::var& list, std::vector<SongAuto>& lanes);   // appends
std::vector<SongNote> notesFromVar (const juce::var& take);

//==============================================================================
// Limits that keep a hostile or broken file from exhausting the program.

// Deepest nesting of arrays and objects a song text may have. A song itself
// nests about eight levels; the rest is headroom for kept free-form values.
constexpr int maxSongNestingDepth = 256;

// Pattern clips expand into notes. A clip's repeats are lowered (to at least 1)
// so that one track gets at most this many generated notes, and a whole song
// at most maxGeneratedNotesPerSong.
constexpr int maxGeneratedNotesPerTrack = 100000;
constexpr int maxGeneratedNotesPerSong = 1000000;
} // namespace mivodaw
