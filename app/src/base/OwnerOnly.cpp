/*
 * Works on the Unix mode bits of a path directly to keep folders and files closed to other users.
 * narrowToOwner first calls makeOwnerOnlyFolder, which leaves a folder that exists alone, and then
 * strips the extra bits with chmod. No state is kept between calls.
 */
#include "base/OwnerOnly.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mivodaw::base
{
namespace
{
juce::String octal (int mode)
{
    char text[16];
    std::snprintf (text, sizeof (text), "0%03o", (unsigned) mode);
    return text;
}
} // namespace

int permissionBits (const juce::File& file)
{
    struct stat st {};
    if (::lstat (file.getFullPathName().toRawUTF8(), &st) != 0)
        return -1;
    return (int) (st.st_mode & 07777);
}

bool makeOwnerOnlyFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    if (path.isEmpty())
        return false;
    if (folder.isDirectory())
        return true;
    // mkdir makes a single level, so a missing parent has to come first. The parent of "/" is "/"
    // itself, hence the first test.
    const auto parent = folder.getParentDirectory();
    if (parent != folder && ! parent.isDirectory() && parent.createDirectory().failed())
        return false;
    // The mode goes to mkdir itself, so the folder is never wider than 0700, not even briefly.
    // EEXIST with a folder in place means another process made it since the test above.
    return ::mkdir (path.toRawUTF8(), (mode_t) ownerOnlyFolderMode) == 0 || (errno == EEXIST && folder.isDirectory());
}

juce::String narrowToOwner (const juce::File& folder)
{
    if (! makeOwnerOnlyFolder (folder))
        return "could not create " + folder.getFullPathName() + ": " + juce::String (std::strerror (errno));

    struct stat st {};
    if (::stat (folder.getFullPathName().toRawUTF8(), &st) != 0)
        return {};
    const int mode = (int) (st.st_mode & 07777);
    if ((mode & 077) == 0)
        return {};
    // Only group and other bits are taken away: 0755 becomes 0700, and 0550 becomes 0500 without
    // gaining owner write.
    if (::chmod (folder.getFullPathName().toRawUTF8(), (mode_t) (mode & ~077)) != 0)
        return folder.getFullPathName() + " is open to other users (" + octal (mode) + ") and could not be narrowed: "
               + juce::String (std::strerror (errno));
    return folder.getFullPathName() + " was open to other users (" + octal (mode) + ") - now " + octal (mode & ~077);
}

bool makeOwnerOnlyFile (const juce::File& file)
{
    // O_NONBLOCK keeps a named pipe from holding up the open. The type check and the mode change
    // both use this descriptor, so they concern the same file even if the path is replaced
    // meanwhile.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool ok = ::fstat (fd, &st) == 0 && S_ISREG (st.st_mode)
                    && ((st.st_mode & 07777) == (mode_t) ownerOnlyFileMode || ::fchmod (fd, (mode_t) ownerOnlyFileMode) == 0);
    ::close (fd);
    return ok;
}
} // namespace mivodaw::base
