/*
 * Checks what a file is, where it really lies and how large it is before reading it, then reads
 * through the descriptor that was checked. ProducerFile::open accepts a plain file directly in one
 * folder; openInRoot accepts one anywhere below the project root and follows links that stay
 * inside. Both look at the path, open it and compare the two results, so a file swapped in between
 * is refused. When opening fails, an absent file sets missing and a refusal sets why. writeRefusal
 * and rootEntryRefusal judge a path without opening it, and an empty answer means no objection.
 */
#include "base/ProducerFile.h"
#include "base/LargePages.h"
#include "base/ActivitySink.h"
#include "base/OutsideValues.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mivodaw::base
{
namespace
{
// The words that follow a label in a refusal. The link case needs a mode from lstat, or S_IFLNK
// passed in directly as the callers do after ELOOP, since stat and fstat report the target.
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
    // With a limit of 16777216 bytes, a file of 16777217 would read as "16.0 MB, over the limit of
    // 16.0 MB".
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

bool liesInside (const juce::String& realPath, const juce::String& realRoot)
{
    // The added "/" keeps "/a/song2" from counting as inside "/a/song". Trimming first lets a root
    // of "/" work as well. Both paths must already be resolved, and an empty root holds nothing.
    return realRoot.isNotEmpty() && (realPath == realRoot || realPath.startsWith (realRoot.trimCharactersAtEnd ("/") + "/"));
}

// Guards rootWatch, which setRootOpenWatch replaces and openInRoot copies.
std::mutex rootWatchLock;
std::function<void (const juce::String&)> rootWatch;

// A refusal of a root file goes to the transcript once: the listings that meet
// it run again at every refresh.
void sayRootRefusal (const juce::String& why)
{
    static std::mutex lock;
    static std::set<juce::String> said;
    {
        const std::lock_guard<std::mutex> l (lock);
        // Stops at 4096 different messages so the set cannot grow without end; later new refusals
        // are still returned to the caller but not logged.
        if (said.size() >= 4096 || ! said.insert (why).second)
            return;
    }
    // Called after the lock is released, so the sink does not run while other threads wait on it.
    activitySink().logLine ("[files] refused: " + why);
}

// Where a root entry really is, or why it is not to be touched: "missing" set
// for an entry (or a link's target) that is not there.
struct RootPlace
{
    // real is the path with its links resolved. A non-empty refusal is a complete sentence that
    // already starts with the label.
    juce::String real, refusal;
    // The target's type, size and identity; meaningful only when refusal is empty and missing is
    // false.
    struct stat seen {};
    bool missing = false;
};

RootPlace placeInRoot (const juce::File& entry, const juce::File& root, const juce::String& label)
{
    RootPlace p;
    const auto path = entry.getFullPathName();
    struct stat own {};
    // lstat looks at the entry itself, so a link is noticed as such; own is used below only to
    // word the refusal.
    if (path.isEmpty() || ::lstat (path.toRawUTF8(), &own) != 0)
    {
        if (path.isEmpty() || errno == ENOENT || errno == ENOTDIR)
            p.missing = true;
        else
            p.refusal = label + " cannot be looked at: " + systemError (errno);
        return p;
    }
    char resolved[PATH_MAX];
    if (::realpath (path.toRawUTF8(), resolved) == nullptr)
    {
        // A link whose target is not there leads nowhere: nothing to read.
        if (errno == ENOENT || errno == ENOTDIR)
            p.missing = true;
        else
            p.refusal = label + " cannot be looked at: " + systemError (errno);
        return p;
    }
    p.real = juce::String::fromUTF8 (resolved);
    // A root that cannot be resolved gives an empty path here, so every entry is refused.
    if (! liesInside (p.real, realFolder (root)))
    {
        // "is a link to" is for an entry that is itself a link; "leads to" is for a plain entry
        // reached through a linked folder higher up.
        const auto where = oneLine (p.real, outsideNameChars);
        p.refusal = label + (S_ISLNK (own.st_mode) ? " is a link to " + where + ", outside the project root"
                                                    : " leads to " + where + ", outside the project root");
        return p;
    }
    // Taken from the resolved path, so it describes the target. openInRoot later compares its
    // device and inode with the opened file.
    if (::stat (resolved, &p.seen) != 0)
    {
        if (errno == ENOENT)
            p.missing = true;
        else
            p.refusal = label + " cannot be looked at: " + systemError (errno);
    }
    return p;
}
} // namespace

juce::String rootFileLabel (const juce::File& file, const juce::File& root)
{
    // isAChildOf compares the paths as text, so the label stays relative to the root even when a
    // link leads elsewhere.
    if (root != juce::File() && file.isAChildOf (root))
        return oneLine (file.getRelativePathFrom (root), outsideNameChars);
    return producerFileLabel (file);
}

bool ProducerFile::liesInRoot (const juce::File& file, const juce::File& root)
{
    const auto realRoot = realFolder (root);
    // The deepest part of the path that is there, resolved, and the rest of it as named.
    juce::String rest;
    // With root "/p" and only "/p/a" present, "/p/a/b/c.txt" climbs two steps, rest becomes
    // "/b/c.txt", and "/p/a/b/c.txt" is compared with the root. If "/p/a" is a link to "/q", the
    // result is "/q/b/c.txt", which lies outside.
    for (auto part = file; part.getFullPathName().isNotEmpty(); part = part.getParentDirectory())
    {
        char resolved[PATH_MAX];
        if (::realpath (part.getFullPathName().toRawUTF8(), resolved) != nullptr)
            return liesInside (juce::String::fromUTF8 (resolved).trimCharactersAtEnd ("/") + rest, realRoot);
        // The top folder is its own parent, so without this the loop would not end.
        if (part.getParentDirectory() == part)
            break;
        rest = "/" + part.getFileName() + rest;
    }
    return false;
}

// Walks from the root down to the target and stops at the first part that does not exist or is not
// allowed. Links are accepted as long as their targets lie inside the root. An empty answer means
// the write may go ahead; each refusal is also passed to the transcript.
juce::String ProducerFile::writeRefusal (const juce::File& target, const juce::File& root, bool folder)
{
    const auto refuse = [] (const juce::String& why)
    {
        sayRootRefusal (why);
        return why;
    };
    if (root == juce::File())
        return {}; // no project: nothing it has to stay inside
    const auto realRoot = realFolder (root);
    if (realRoot.isEmpty())
        return refuse (producerFileLabel (target) + ": the project root " + oneLine (root.getFullPathName(), outsideNameChars)
                       + " is not there");
    // Compares the paths as text before the disk is looked at. The root itself is refused too,
    // because it is not its own child.
    if (! target.isAChildOf (root))
        return refuse (rootFileLabel (target, root) + " lies outside the project root");

    // Every part of the path below the root, from the top down to the target.
    std::vector<juce::File> parts;
    // Inserting at the front turns the climb from the target into a list from the top down, so a
    // linked folder is judged before anything below it.
    for (auto part = target; part != root && part.isAChildOf (root); part = part.getParentDirectory())
        parts.insert (parts.begin(), part);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const auto& part = parts[i];
        const auto path = part.getFullPathName();
        const auto label = rootFileLabel (part, root);
        struct stat own {};
        if (::lstat (path.toRawUTF8(), &own) != 0)
        {
            if (errno == ENOENT)
                return {}; // the rest is made by the write, inside what was looked at
            return refuse (label + " cannot be looked at: " + systemError (errno));
        }
        if (S_ISLNK (own.st_mode))
        {
            char resolved[PATH_MAX];
            if (::realpath (path.toRawUTF8(), resolved) == nullptr)
            {
                char to[PATH_MAX] {};
                // readlink writes no terminator, so the length n is passed on. It gives the link's
                // text as stored, since a target that is not there has no real path.
                const auto n = ::readlink (path.toRawUTF8(), to, sizeof (to) - 1);
                const auto where = n > 0 ? oneLine (juce::String::fromUTF8 (to, (int) n), outsideNameChars) : juce::String ("?");
                return refuse (label + " is a link to " + where + ", which is not there");
            }
            const auto real = juce::String::fromUTF8 (resolved);
            if (! liesInside (real, realRoot))
                return refuse (label + " is a link to " + oneLine (real, outsideNameChars) + ", outside the project root");
            // Replaces the link's own data with the target's, so the type checks below judge what
            // the write would reach.
            if (::stat (resolved, &own) != 0)
                return refuse (label + " cannot be looked at: " + systemError (errno));
        }
        // Parts above the target must be folders. The target must be a folder or a regular file,
        // depending on what the caller is about to write.
        const bool last = i + 1 == parts.size();
        if (! last || folder)
        {
            if (! S_ISDIR (own.st_mode))
                return refuse (label + " is not a folder");
        }
        else if (! S_ISREG (own.st_mode))
        {
            return refuse (label + " " + kindOf (own.st_mode));
        }
    }
    return {};
}

void ProducerFile::setRootOpenWatch (std::function<void (const juce::String&)> watch)
{
    const std::lock_guard<std::mutex> l (rootWatchLock);
    rootWatch = std::move (watch);
}

// An entry that is not there gives an empty answer, like one that is acceptable, so this does not
// tell whether it exists.
juce::String ProducerFile::rootEntryRefusal (const juce::File& entry, const juce::File& root, bool folder)
{
    const auto label = rootFileLabel (entry, root);
    auto place = placeInRoot (entry, root, label);
    if (place.refusal.isEmpty() && ! place.missing)
    {
        if (folder && ! S_ISDIR (place.seen.st_mode))
            place.refusal = label + " is not a folder";
        else if (! folder && ! S_ISREG (place.seen.st_mode))
            place.refusal = label + " " + kindOf (place.seen.st_mode);
    }
    if (place.refusal.isNotEmpty())
        sayRootRefusal (place.refusal);
    return place.refusal;
}

ProducerFile ProducerFile::openInRoot (const juce::File& file, const juce::File& root, juce::int64 maxBytes)
{
    ProducerFile f;
    f.limit = maxBytes;
    f.label = rootFileLabel (file, root);
    // Ends the opening: keeps the reason, closes the descriptor if there is one and hands f to the
    // caller. The reason is built before the call, so close cannot disturb the errno it was made
    // from.
    const auto refuse = [&f] (const juce::String& reason) -> ProducerFile {
        f.why = reason;
        if (f.fd >= 0)
            ::close (f.fd);
        f.fd = -1;
        sayRootRefusal (f.why);
        return std::move (f);
    };

    const auto place = placeInRoot (file, root, f.label);
    if (place.missing)
    {
        f.missing = true;
        return f;
    }
    if (place.refusal.isNotEmpty())
        return refuse (place.refusal);
    if (! S_ISREG (place.seen.st_mode))
        return refuse (f.label + " " + kindOf (place.seen.st_mode));
    // Refused on the first look, before anything is opened; the size is tested again on the opened
    // file because it may have grown.
    if (place.seen.st_size > maxBytes)
        return refuse (f.label + " " + overLimit (place.seen.st_size, maxBytes));

    // The real path has no link left on it; one put there since is not followed.
    f.fd = ::open (place.real.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // O_NOFOLLOW makes a link in the last place fail with ELOOP, and O_NONBLOCK keeps a pipe put
    // there since from blocking the open.
    if (f.fd < 0)
    {
        if (errno == ENOENT)
        {
            f.missing = true;
            return f;
        }
        return refuse (f.label + (errno == ELOOP ? " " + kindOf (S_IFLNK) : " cannot be opened: " + systemError (errno)));
    }
    struct stat opened {};
    if (::fstat (f.fd, &opened) != 0)
        return refuse (f.label + " cannot be looked at: " + systemError (errno));
    if (! S_ISREG (opened.st_mode))
        return refuse (f.label + " " + kindOf (opened.st_mode));
    // Device and inode together identify a file, so a difference means the path now leads to
    // another one than was checked.
    if (opened.st_dev != place.seen.st_dev || opened.st_ino != place.seen.st_ino)
        return refuse (f.label + " was replaced while it was opened");
    if (opened.st_size > maxBytes)
        return refuse (f.label + " " + overLimit (opened.st_size, maxBytes));

    f.bytes = opened.st_size;
    f.id = { opened.st_dev, opened.st_ino };
    // The watch is copied under the lock and called after it is released, so it may call
    // setRootOpenWatch itself without a deadlock. It hears only of files opened successfully
    // through openInRoot, by their real path.
    std::function<void (const juce::String&)> watch;
    {
        const std::lock_guard<std::mutex> l (rootWatchLock);
        watch = rootWatch;
    }
    if (watch)
        watch (place.real);
    return f;
}

juce::String producerFileLabel (const juce::File& file)
{
    const auto folder = file.getParentDirectory().getFileName();
    return oneLine ((folder.isNotEmpty() ? folder + "/" : juce::String()) + file.getFileName(), outsideNameChars);
}

// The assignment closes fd when it is not negative, so the class must give fd a negative initial
// value.
ProducerFile::ProducerFile (ProducerFile&& o) noexcept { *this = std::move (o); }

ProducerFile& ProducerFile::operator= (ProducerFile&& o) noexcept
{
    if (this != &o)
    {
        if (fd >= 0)
            ::close (fd);
        // Leaves -1 behind, so one object owns the descriptor and the destructor of the other does
        // not close it.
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

// Stricter than openInRoot: the file may not be a link and must lie directly in the folder, not in
// one below it. Refusals are kept in why but not sent to the transcript.
ProducerFile ProducerFile::open (const juce::File& file, const juce::File& folder, juce::int64 maxBytes)
{
    ProducerFile f;
    f.limit = maxBytes;
    f.label = producerFileLabel (file);
    const auto refuse = [&f] (const juce::String& reason) -> ProducerFile {
        // Puts the label in front itself, unlike the version in openInRoot, whose callers pass a
        // whole sentence.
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
    // Both sides are resolved, so the folder may be reached through a link as long as it is the
    // same one. An empty path on both sides would compare equal, hence the first test.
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
    // The checks above were made on the path. This ties them to the descriptor, from which all
    // later reads are made.
    if (opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino)
        return refuse ("was replaced while it was opened");
    if (opened.st_size > maxBytes)
        return refuse (overLimit (opened.st_size, maxBytes));

    f.bytes = opened.st_size;
    f.id = { opened.st_dev, opened.st_ino };
    return f;
}

// Returns the number of bytes read, which is less than count at the end of the file, or -1 for bad
// arguments or when the first read fails. pread leaves the file position alone, so calls do not
// depend on each other.
juce::int64 ProducerFile::readAt (juce::int64 offset, void* dest, juce::int64 count)
{
    if (fd < 0 || offset < 0 || count < 0)
        return -1;
    juce::int64 done = 0;
    auto* out = static_cast<char*> (dest);
    while (done < count)
    {
        // Asks for at most 16 MiB at a time and continues where the last read ended, since pread
        // may return less than it was asked for.
        const auto n = ::pread (fd, out + done, (size_t) juce::jmin<juce::int64> (count - done, 1 << 24), (off_t) (offset + done));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            // Bytes already read are reported even though a later read failed, so a short count
            // does not by itself mean the end of the file.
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
    // MemoryBlock throws when it cannot get the memory; the catch below turns that into a refusal
    // with an empty block.
    try
    {
        // One byte past the limit, so a file that grew since the open is caught.
        const auto want = juce::jmin (limit + 1, bytes + 1);
        out.setSize ((size_t) want);
        adviseLargePages (out.getData(), out.getSize());
        auto got = readAt (0, out.getData(), want);
        if (got < 0)
        {
            why = label + " cannot be read: " + systemError (errno);
            out.reset();
            return false;
        }
        // With 100 bytes at the open and a limit of 1000, 101 are asked for. Getting 100 means the
        // file did not grow. Getting 101 leads to a second read of up to 900 more, and a total of
        // 1001 shows that the limit is passed.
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
        // Cuts off the spare byte, and the rest of the block if the file shrank or grew by less
        // than was allowed for.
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
