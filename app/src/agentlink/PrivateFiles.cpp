/*
 * Creates owner-only files and folders through POSIX calls and reports failures as juce::Result.
 * replaceWithPrivateFile builds on the others: it makes an unpredictable sibling name, lets
 * writeNewPrivateFile fill that file, then renames it over the target, which keeps its old content
 * until the rename. A step that fails after a file was created removes that file again.
 */
#include "agentlink/PrivateFiles.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mivodaw
{
namespace
{
    // Reads errno, so it must run straight after the failing call, before another call can change
    // it.
    juce::Result failed (const char* step)
    {
        return juce::Result::fail (juce::String (step) + ": " + juce::String (std::strerror (errno)));
    }
} // namespace

juce::String unpredictableName (const juce::String& prefix, const juce::String& suffix)
{
    unsigned char bytes[16] {};
    size_t got = 0;
    // getrandom may be interrupted or deliver fewer bytes than asked, so the loop goes on from
    // what it has.
    while (got < sizeof (bytes))
    {
        const auto n = ::getrandom (bytes + got, sizeof (bytes) - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += (size_t) n;
    }
    if (got < sizeof (bytes)) // no kernel source: still unique, and the file is created new
        for (auto& b : bytes)
            b = (unsigned char) juce::Random::getSystemRandom().nextInt (256);
    return prefix + juce::String::toHexString (bytes, (int) sizeof (bytes), 0) + suffix;
}

bool writeAllBytes (int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const auto n = ::write (fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too; going on without progress could loop forever.
        if (n <= 0)
            return false;
        // If 6 of 10 bytes were taken, the next write starts at offset 6 with 4 left.
        done += (size_t) n;
    }
    return true;
}

juce::Result writeNewPrivateFile (const juce::File& target, const std::string& bytes, mode_t mode)
{
    const auto path = target.getFullPathName().toStdString();
    // O_CREAT with O_EXCL fails on a name that exists, even a symbolic link, and O_CLOEXEC closes
    // the descriptor in programs this process executes.
    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return failed ("create");
    auto fail = [&] (const char* step)
    {
        // The message is built before close and unlink, which may overwrite errno.
        const auto r = failed (step);
        ::close (fd);
        ::unlink (path.c_str());
        return r;
    };
    if (::fchmod (fd, mode) != 0)
        return fail ("chmod");
    if (! writeAllBytes (fd, bytes))
        return fail ("write");
    if (::fsync (fd) != 0)
        return fail ("sync");
    // close can report a late write error. The descriptor must not be closed a second time, so
    // this path does not use fail().
    if (::close (fd) != 0)
    {
        const auto r = failed ("close");
        ::unlink (path.c_str());
        return r;
    }
    return juce::Result::ok();
}

juce::Result replaceWithPrivateFile (const juce::File& target, const std::string& bytes, mode_t mode)
{
    // A sibling lies in the same folder, as rename cannot cross file systems. "key" gives
    // ".key.tmp-" plus the digits.
    const auto temporary = target.getSiblingFile (unpredictableName ("." + target.getFileName() + ".tmp-", {}));
    if (auto r = writeNewPrivateFile (temporary, bytes, mode); r.failed())
        return r;
    const auto from = temporary.getFullPathName().toStdString();
    const auto to = target.getFullPathName().toStdString();
    if (::rename (from.c_str(), to.c_str()) != 0)
    {
        const auto r = failed ("rename");
        ::unlink (from.c_str());
        return r;
    }
    return juce::Result::ok();
}

juce::Result makePrivateFolder (const juce::File& folder)
{
    if (folder.isDirectory())
        return juce::Result::ok();
    if (auto parent = folder.getParentDirectory(); ! parent.isDirectory())
        if (auto r = parent.createDirectory(); r.failed())
            return r;
    const auto path = folder.getFullPathName().toStdString();
    // EEXIST is tolerated because the folder may appear between the first check and this call; the
    // check below still rejects a plain file of that name.
    if (::mkdir (path.c_str(), 0700) != 0 && errno != EEXIST)
        return failed ("create folder");
    if (! folder.isDirectory())
        return juce::Result::fail ("create folder: not a folder");
    return juce::Result::ok();
}
} // namespace mivodaw
