#pragma once
// Song files that outside programs name. Every file an agent event (or any
// other outside text) names is resolved here, so that no name reads or
// writes outside the songs folder.
#include "song/Song.h"
#include <juce_core/juce_core.h>

namespace mivodaw
{
// Reads a take file through the guarded opener of producer files, within the
// song limits. False (the song untouched) for a missing, refused, unreadable
// or oversized file, or one that is no song.
bool readTakeSong (const juce::File& file, Song& take);

// True when the name may become a file name in the songs folder: not empty,
// only letters, digits, "_", "-" and ".", and no "..".
bool isPlainSongName (const juce::String& name);

// True when the name is a song name as the producer's contract states it:
// one or more of the letters A-Z and a-z, the digits, "_" and "-" (no dot).
bool isSongNameToken (const juce::String& name);

// songs/<name>.json under the root; an empty file when the name is not plain.
juce::File songFileFor (const juce::File& projectRoot, const juce::String& name);

// True when `name` is the open song's own take or preview: "_prop_" + song,
// optionally followed by "." and a plain suffix (".ghost").
bool isOwnPreviewName (const juce::String& name, const juce::String& songName);

// The song a take or preview name belongs to: the text after its first
// "_prop_" (empty without one) and before its last ".ghost" (to the end
// without one).
juce::String previewSongLabel (const juce::String& name);
} // namespace mivodaw

namespace mivodaw
{
// The cards file of a song's conversation: songs/.chat/<song>.cards.jsonl
// for "main" (or none), else songs/.chat/<song>~<conversation>.cards.jsonl;
// an empty file when a name is not plain.
juce::File chatCardsFile (const juce::File& projectRoot, const juce::String& song, const juce::String& conversation);

// git -C <root> <args...>: its output (standard output and error) when it
// exits 0, else empty. Its output is read while it runs; a git that has
// said nothing for quietMs is killed (what it said is returned).
juce::String runGit (const juce::File& projectRoot, const juce::StringArray& args, int quietMs = 4000);
} // namespace mivodaw
