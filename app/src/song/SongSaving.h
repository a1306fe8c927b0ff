#pragma once
// What saveSong does around the write itself, so that a save changes the
// song's text and nothing else about its file, and writes no song that the
// reader would refuse.
#include "song/Song.h"
#include <juce_core/juce_core.h>
#include <cstddef>

namespace mivodaw::saving
{
// The file a save must replace: the path itself, or, when it is a symbolic
// link, the file the chain of links ends at (relative links read from the
// link's own folder), so the link stays a link. A void file for a loop.
juce::File resolveLinks (const juce::File& file);

// The permission bits of an existing file (mode & 07777), or -1.
int permissionsOf (const juce::File& file);
bool setPermissions (const juce::File& file, int mode);

// A file its owner marked read-only: it exists and no one may write it by
// its permission bits (whoever runs the program, root included). A save
// leaves such a file alone.
bool isMarkedReadOnly (const juce::File& file);

// Removes temporary files an earlier save of this same target left behind
// when it was killed: ".<name>.tmp-<hex>" beside the target, older than a
// minute, and not locked by a writer that is still running. Other files are
// left alone. Answers how many were removed.
int removeStaleTemporaries (const juce::File& target);

// Holds a lock on a temporary file while a save writes it, so that another
// save of the same target (another window, another program) leaves it alone.
class WriterLock
{
public:
    explicit WriterLock (const juce::File& temporary);
    ~WriterLock();

private:
    int fd = -1;
    JUCE_DECLARE_NON_COPYABLE (WriterLock)
};

// Whether a name is one of the target's temporary names.
bool isTemporaryNameOf (const juce::String& fileName, const juce::File& target);

// saveSong with another bound on the length of the text (saveSong's is
// maxSongFileBytes), so the bound can be reached without half a gigabyte.
bool saveSongWithin (const Song& song, const juce::File& file, std::size_t maxTextBytes, juce::String* whyNot);
// With a project root (not an empty file): a file whose links lead out of it is not written.
bool saveSongWithin (const Song& song, const juce::File& file, std::size_t maxTextBytes, juce::String* whyNot, const juce::File& root);
} // namespace mivodaw::saving
