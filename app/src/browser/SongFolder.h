#pragma once
// One listing of a songs folder for the song lists: its *.json entries that
// are regular files (symbolic links followed while they stay inside the
// project root, the songs folder's parent; sub-folders not entered), each
// with its name and times, read with one status call per file. Message thread.
#include <juce_core/juce_core.h>
#include <vector>

namespace mivodaw::browser
{
struct SongFileEntry
{
    juce::String fileName;           // with its extension
    juce::int64 modifiedMs = 0;      // last modification
    juce::int64 changedMs = 0;       // the status change the platform reports as the creation time
};

// In the order the folder lists them; none for a folder that is not there.
std::vector<SongFileEntry> listSongFolder (const juce::File& songsFolder);

// The first `limit` bytes of each named file of the folder (fewer when it is
// shorter; none when it cannot be opened or is no regular file), in order.
std::vector<juce::MemoryBlock> headsOf (const juce::File& songsFolder, const juce::StringArray& fileNames, int limit);
} // namespace mivodaw::browser
