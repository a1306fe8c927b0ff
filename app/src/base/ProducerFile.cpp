#include "base/ProducerFile.h"
#include "base/OutsideValues.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mivodaw::base
{
namespace
{
juce::String kindOf (mode_t mode)
{
    if (S_ISLNK (mode))
        return "is a symbolic link";
    if (S_ISFIFO (mode))
        return "is a named pipe";
    if (S_ISCHR (mode) || S_ISBLK (mode))
        return "is a device";
    if (S_ISDIR (mode))
        return "is a folder";
    if (S_ISSOCK (mode))
        return "is a socket";
    return "is not a regular file";
}

juce::String systemError (int error) { return juce::String (std::strerror (error)).toLowerCase(); }

juce::String sizeText (juce::int64 bytes) { return juce::File::descriptionOfSizeInBytes (bytes); }

// "is 200 MB, over the limit of 16.0 MB"; in bytes when the rounded sizes read alike.
juce::String overLimit (juce::int64 size, juce::int64 limit)
{
    if (sizeText (size) == sizeText (limit))
        return "is " + juce::String (size) + " bytes, over the limit of " + juce::String (limit);
    return "is " + sizeText (size) + ", over the limit of " + sizeText (limit);
}

// The real path of a folder (links and ".." resolved); empty when it has none.
juce::String realFolder (const juce::File& folder)
{
    char resolved[PATH_MAX];
    if (::realpath (folder.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return {};
    return juce::String::fromUTF8 (resolved);
}
} // namespace

juce::String producerFileLabel (const juce::File& file)
{
    const auto folder = file.getParentDirectory().getFileName();
    return oneLine ((folder.isNotEmpty() ? folder + "/" : juce::String()) + file.getFileName(), outsideNameChars);
}

ProducerFile::ProducerFile (ProducerFile&& o) noexcept { *this = std::move (o); }

ProducerFile& ProducerFile::operator= (ProducerFile&& o) noexcept
{
    if (this != &o)
    {
        if (fd >= 0)
            ::close (fd);
        fd = std::exchange (o.fd, -1);
        missing = o.missing;
        why = std::move (o.why);
        bytes = o.bytes;
        limit = o.limit;
        id = o.id;
        label = std::move (o.label);
    }
    return *this;
}

ProducerFile::~ProducerFile()
{
    if (fd >= 0)
        ::close (fd);
}

ProducerFile ProducerFile::open (const juce::File& file, const juce::File& folder, juce::int64 maxBytes)
{
    ProducerFile f;
    f.limit = maxBytes;
    f.label = producerFileLabel (file);
    const auto refuse = [&f] (const juce::String& reason) -> ProducerFile {
        f.why = f.label + " " + reason;
        if (f.fd >= 0)
            ::close (f.fd);
        f.fd = -1;
        return std::move (f);
    };

    const auto path = file.getFullPathName();
    struct stat seen {};
    if (path.isEmpty() || ::lstat (path.toRawUTF8(), &seen) != 0)
    {
        if (path.isEmpty() || errno == ENOENT || errno == ENOTDIR)
        {
            f.missing = true;
            return f;
        }
        return refuse ("cannot be looked at: " + systemError (errno));
    }
    if (! S_ISREG (seen.st_mode))
        return refuse (kindOf (seen.st_mode));

    const auto expected = realFolder (folder);
    if (expected.isEmpty() || realFolder (file.getParentDirectory()) != expected)
        return refuse ("lies outside " + oneLine (folder.getFullPathName(), outsideNameChars));

    if (seen.st_size > maxBytes)
        return refuse (overLimit (seen.st_size, maxBytes));

    f.fd = ::open (path.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (f.fd < 0)
    {
        if (errno == ELOOP)
            return refuse (kindOf (S_IFLNK)); // a link swapped in after the look
        if (errno == ENOENT)
        {
            f.missing = true;
            return f;
        }
        return refuse ("cannot be opened: " + systemError (errno));
    }

    struct stat opened {};
    if (::fstat (f.fd, &opened) != 0)
        return refuse ("cannot be looked at: " + systemError (errno));
    if (! S_ISREG (opened.st_mode))
        return refuse (kindOf (opened.st_mode));
    if (opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino)
        return refuse ("was replaced while it was opened");
    if (opened.st_size > maxBytes)
        return refuse (overLimit (opened.st_size, maxBytes));

    f.bytes = opened.st_size;
    f.id = { opened.st_dev, opened.st_ino };
    return f;
}

juce::int64 ProducerFile::readAt (juce::int64 offset, void* dest, juce::int64 count)
{
    if (fd < 0 || offset < 0 || count < 0)
        return -1;
    juce::int64 done = 0;
    auto* out = static_cast<char*> (dest);
    while (done < count)
    {
        const auto n = ::pread (fd, out + done, (size_t) juce::jmin<juce::int64> (count - done, 1 << 24), (off_t) (offset + done));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return done > 0 ? done : -1;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

bool ProducerFile::readAll (juce::MemoryBlock& out)
{
    if (fd < 0)
        return false;
    try
    {
        // One byte past the limit, so a file that grew since the open is caught.
        const auto want = juce::jmin (limit + 1, bytes + 1);
        out.setSize ((size_t) want);
        auto got = readAt (0, out.getData(), want);
        if (got < 0)
        {
            why = label + " cannot be read: " + systemError (errno);
            out.reset();
            return false;
        }
        if (got > bytes && got <= limit)
        {
            // It grew: read on, still within the limit.
            out.setSize ((size_t) (limit + 1));
            const auto more = readAt (got, static_cast<char*> (out.getData()) + got, limit + 1 - got);
            got += juce::jmax<juce::int64> (0, more);
        }
        if (got > limit)
        {
            why = label + " grew past the limit of " + sizeText (limit);
            out.reset();
            return false;
        }
        out.setSize ((size_t) got);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        why = label + " is too large to hold in memory";
        out.reset();
        return false;
    }
}
} // namespace mivodaw::base
