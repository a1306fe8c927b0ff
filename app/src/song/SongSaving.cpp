#include "song/SongSaving.h"
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mivodaw::saving
{
namespace
{
// A temporary file younger than this may belong to a save that is just
// starting; it is left for a later save to judge.
constexpr juce::int64 staleAfterMs = 60 * 1000;

// Whether nobody holds a lock on the file: a save in progress holds one on its
// temporary file, and the lock goes with the process that held it.
bool unlockedByAnyWriter (const juce::File& file)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool free = ::flock (fd, LOCK_EX | LOCK_NB) == 0;
    ::close (fd); // releases the lock just taken
    return free;
}
} // namespace

WriterLock::WriterLock (const juce::File& temporary)
{
    fd = ::open (temporary.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0)
        ::flock (fd, LOCK_EX | LOCK_NB);
}

WriterLock::~WriterLock()
{
    if (fd >= 0)
        ::close (fd);
}

juce::File resolveLinks (const juce::File& file)
{
    auto current = file;
    for (int hop = 0; hop < 40; ++hop)
    {
        struct stat st {};
        if (::lstat (current.getFullPathName().toRawUTF8(), &st) != 0 || ! S_ISLNK (st.st_mode))
            return current;

        char buffer[PATH_MAX];
        const auto length = ::readlink (current.getFullPathName().toRawUTF8(), buffer, sizeof buffer - 1);
        if (length <= 0)
            return current;
        const auto linked = juce::String::fromUTF8 (buffer, (int) length);
        current = linked.startsWithChar ('/') ? juce::File (linked) : current.getParentDirectory().getChildFile (linked);
    }
    return {};
}

int permissionsOf (const juce::File& file)
{
    struct stat st {};
    if (::stat (file.getFullPathName().toRawUTF8(), &st) != 0 || ! S_ISREG (st.st_mode))
        return -1;
    return (int) (st.st_mode & 07777);
}

bool setPermissions (const juce::File& file, int mode)
{
    return ::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode) == 0;
}

bool isTemporaryNameOf (const juce::String& fileName, const juce::File& target)
{
    const auto prefix = "." + target.getFileName() + ".tmp-";
    if (! fileName.startsWith (prefix))
        return false;
    const auto rest = fileName.substring (prefix.length());
    return rest.isNotEmpty() && rest.length() <= 16 && rest.containsOnly ("0123456789abcdef");
}

bool isMarkedReadOnly (const juce::File& file)
{
    const int mode = permissionsOf (file);
    return mode >= 0 && (mode & 0222) == 0;
}

int removeStaleTemporaries (const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    DIR* dir = ::opendir (folder.getFullPathName().toRawUTF8());
    if (dir == nullptr)
        return 0;

    juce::Array<juce::File> stale;
    const auto now = juce::Time::getCurrentTime().toMilliseconds();
    while (const auto* entry = ::readdir (dir))
    {
        const auto name = juce::String::fromUTF8 (entry->d_name);
        if (! isTemporaryNameOf (name, target))
            continue;
        const auto f = folder.getChildFile (name);
        if (f.isSymbolicLink() || ! f.existsAsFile())
            continue;
        if (now - f.getLastModificationTime().toMilliseconds() >= staleAfterMs && unlockedByAnyWriter (f))
            stale.add (f);
    }
    ::closedir (dir);

    int removed = 0;
    for (const auto& f : stale)
        removed += f.deleteFile() ? 1 : 0;
    return removed;
}
} // namespace mivodaw::saving
