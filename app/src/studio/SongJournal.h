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

// Deletes the oldest of the song's own entries until `keep` remain; false
// when one of them could not be deleted.
bool pruneJournal (const juce::File& journalFolder, const juce::String& songName, int keep = 15);

// Copies the song file into the journal as <name>-<stampMs>.json (replacing
// an entry of the same millisecond); true when the copy is complete.
bool writeJournalEntry (const juce::File& songFile, const juce::File& journalFolder,
                        const juce::String& songName, juce::int64 stampMs);

// Why a journal copy into the folder fails, in a few words.
juce::String journalFailureReason (const juce::File& journalFolder);

//==============================================================================
// A song file that failed to open is damaged (and recovered from the journal)
// when it is not a song at all: missing, empty, not JSON, not a song
// document, or refused by the reader before it could be read as JSON (too
// big, nested too deep). A document the reader refuses for what it holds
// (past the song's reach, too many tracks or notes, or no memory to read it)
// is a song, and is left alone. `refusal` is the reader's reason (empty for
// the plain failures).
bool isDamagedSongFile (const juce::File&, const juce::String& refusal, const juce::File& root = {});

// Keeps the bytes of a damaged song file as <file name>.broken beside it
// (replacing an older one), before anything is written over the file: a hard
// link where the file system has them, else a copy, either put in place in
// one rename. A missing file keeps nothing.
struct KeptDamage
{
    juce::File file;      // the .broken file; none when nothing was kept
    juce::String failure; // why keeping failed; empty when it did not
};
KeptDamage keepDamagedFile (const juce::File& songFile);
} // namespace mivodaw::studio
