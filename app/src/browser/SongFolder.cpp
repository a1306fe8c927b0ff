#include "browser/SongFolder.h"
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mivodaw::browser
{
namespace
{
juce::int64 millisecondsOf (const timespec& t) { return (juce::int64) t.tv_sec * 1000 + t.tv_nsec / 1000000; }
} // namespace

std::vector<SongFileEntry> listSongFolder (const juce::File& songsFolder)
{
    std::vector<SongFileEntry> entries;
    DIR* dir = ::opendir (songsFolder.getFullPathName().toRawUTF8());
    if (dir == nullptr)
        return entries;
    const int fd = ::dirfd (dir);
    while (const auto* e = ::readdir (dir))
    {
        const auto length = std::strlen (e->d_name);
        if (length < 5 || std::strcmp (e->d_name + length - 5, ".json") != 0)
            continue;
        // Links are followed: what they lead to decides.
        if (e->d_type != DT_REG && e->d_type != DT_LNK && e->d_type != DT_UNKNOWN)
            continue;
        struct stat info {};
        if (::fstatat (fd, e->d_name, &info, 0) != 0 || ! S_ISREG (info.st_mode))
            continue;
        entries.push_back ({ juce::String::fromUTF8 (e->d_name, (int) length), millisecondsOf (info.st_mtim),
                             millisecondsOf (info.st_ctim) });
    }
    ::closedir (dir);
    return entries;
}

std::vector<juce::MemoryBlock> headsOf (const juce::File& songsFolder, const juce::StringArray& fileNames, int limit)
{
    std::vector<juce::MemoryBlock> heads ((size_t) fileNames.size());
    const int dir = ::open (songsFolder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return heads;
    for (int i = 0; i < fileNames.size(); ++i)
    {
        // Never waits on what is no file (a pipe put in a song's place).
        const int fd = ::openat (dir, fileNames[i].toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        auto& bytes = heads[(size_t) i];
        struct stat info {};
        if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode))
        {
            bytes.setSize ((size_t) std::max (0, limit));
            const auto n = ::read (fd, bytes.getData(), bytes.getSize());
            bytes.setSize ((size_t) std::max<ssize_t> (0, n));
        }
        ::close (fd);
    }
    ::close (dir);
    return heads;
}
} // namespace mivodaw::browser
