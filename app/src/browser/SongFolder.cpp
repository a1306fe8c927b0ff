/*
 * Walks the songs folder with POSIX calls and reads the starts of chosen files, taking the
 * folder's parent as the root that entries must stay inside. Entries that cannot be used are
 * skipped in the listing but keep an empty place in headsOf, whose callers match results by index.
 */
#include "browser/SongFolder.h"
#include "base/ProducerFile.h"
#include <limits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mivodaw::browser
{
namespace
{
// Part milliseconds are cut off: 2 s and 345678901 ns give 2345.
juce::int64 millisecondsOf (const timespec& t) { return (juce::int64) t.tv_sec * 1000 + t.tv_nsec / 1000000; }
} // namespace

std::vector<SongFileEntry> listSongFolder (const juce::File& songsFolder)
{
    std::vector<SongFileEntry> entries;
    const auto root = songsFolder.getParentDirectory();
    if (base::ProducerFile::rootEntryRefusal (songsFolder, root, true).isNotEmpty())
        return entries;
    DIR* dir = ::opendir (songsFolder.getFullPathName().toRawUTF8());
    if (dir == nullptr)
        return entries;
    // The descriptor belongs to `dir` and goes with closedir, so it must not be closed by itself.
    const int fd = ::dirfd (dir);
    while (const auto* e = ::readdir (dir))
    {
        const auto length = std::strlen (e->d_name);
        // The length test comes first so that the pointer to the last five bytes cannot start
        // before the name. The match is case-sensitive.
        if (length < 5 || std::strcmp (e->d_name + length - 5, ".json") != 0)
            continue;
        // Links are followed while they stay inside the project root: what they lead to decides.
        if (e->d_type != DT_REG && e->d_type != DT_LNK && e->d_type != DT_UNKNOWN)
            continue;
        const auto name = juce::String::fromUTF8 (e->d_name, (int) length);
        // Some file systems report no entry type, so unknown entries get the same root check as
        // links.
        if (e->d_type != DT_REG && base::ProducerFile::rootEntryRefusal (songsFolder.getChildFile (name), root).isNotEmpty())
            continue;
        // Flag 0 follows links, so the type and both times are those of the link's target.
        struct stat info {};
        if (::fstatat (fd, e->d_name, &info, 0) != 0 || ! S_ISREG (info.st_mode))
            continue;
        entries.push_back ({ name, millisecondsOf (info.st_mtim), millisecondsOf (info.st_ctim) });
    }
    ::closedir (dir);
    return entries;
}

std::vector<juce::MemoryBlock> headsOf (const juce::File& songsFolder, const juce::StringArray& fileNames, int limit)
{
    std::vector<juce::MemoryBlock> heads ((size_t) fileNames.size());
    const auto root = songsFolder.getParentDirectory();
    for (int i = 0; i < fileNames.size(); ++i)
    {
        // Only a file of the project root, never a pipe put in a song's place.
        auto opened = base::ProducerFile::openInRoot (songsFolder.getChildFile (fileNames[i]), root,
                                                      std::numeric_limits<juce::int64>::max());
        if (! opened.isOpen())
            continue;
        auto& bytes = heads[(size_t) i];
        bytes.setSize ((size_t) std::max (0, limit));
        const auto n = opened.readAt (0, bytes.getData(), (juce::int64) bytes.getSize());
        // Shrinks the block to what was really read; a negative result from a failed read becomes
        // an empty block.
        bytes.setSize ((size_t) std::max<juce::int64> (0, n));
    }
    return heads;
}
} // namespace mivodaw::browser
