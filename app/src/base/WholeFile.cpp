#include "base/WholeFile.h"
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace mivodaw
{
namespace
{
// Makes the rename itself durable (the directory entry), best effort.
void syncDirectory (const juce::File& dir)
{
    const int fd = ::open (dir.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}
} // namespace

bool writeFileWhole (const juce::File& target, const void* data, std::size_t size)
{
    if (target.getFullPathName().isEmpty() || target.isDirectory())
        return false;

    const auto dir = target.getParentDirectory();
    if (! dir.isDirectory())
        return false;

    juce::File temp;
    for (int attempt = 0;; ++attempt)
    {
        if (attempt == 16)
            return false;
        temp = dir.getChildFile ("." + target.getFileName() + ".tmp-"
                                 + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        if (! temp.exists())
            break;
    }

    bool ok = false;
    {
        juce::FileOutputStream out (temp);
        if (out.openedOk())
        {
            ok = size == 0 || out.write (data, size);
            out.flush(); // also syncs the data to disk
            ok = ok && out.getStatus().wasOk();
        }
    }

    // rename(2) replaces the target atomically (juce::File::moveFileTo deletes
    // the target first, which would open a window with no file at all).
    ok = ok && std::rename (temp.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;

    if (ok)
        syncDirectory (dir);
    else
        temp.deleteFile();

    return ok;
}
} // namespace mivodaw
