#pragma once
// The crash journal: songs/.journal/<name>-<stamp>.json, full copies of the
// song file as it was written, the stamp being wall-clock milliseconds in
// decimal. Only a song's own entries count: the remainder after "<name>-"
// must be digits, so the journal of "demo-2" is never taken for "demo"'s.
#include <juce_core/juce_core.h>

namespace mivodaw::studio
{
// The song's own entries in the folder, sorted by full path (oldest first
// for stamps of one width).
juce::Array<juce::File> journalEntries (const juce::File& journalFolder, const juce::String& songName);

// Whether a file name is an entry of the song: "<name>-<digits>.json".
bool isJournalEntryOf (const juce::String& fileName, const juce::String& songName);

// Deletes the oldest of the song's own entries until `keep` remain.
void pruneJournal (const juce::File& journalFolder, const juce::String& songName, int keep = 15);

// Copies the song file into the journal as <name>-<stampMs>.json (replacing
// an entry of the same millisecond); true when the copy is complete.
bool writeJournalEntry (const juce::File& songFile, const juce::File& journalFolder,
                        const juce::String& songName, juce::int64 stampMs);
} // namespace mivodaw::studio
