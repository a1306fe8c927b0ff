/*
 * Replaces a song's file through a temporary file, after checking that both the song and the place
 * it goes to may be written. saveSongWithin runs the whole sequence: size check, link resolving,
 * root and read-only checks, clearing of leftovers, then lock, write, permissions and commit. The
 * refusals all come before the commit, which is the step that replaces the old song. The lock
 * taken on a temporary file is what removeStaleTemporaries tests in other saves. The breach
 * functions at the end answer an empty text when the song is within its limits, else the words for
 * the message.
 */
#include "song/SongSaving.h"
#include "base/OutsideValues.h"
#include "base/ProducerFile.h"
#include "song/SongFile.h"
#include "base/WholeFile.h"
#include <cstdio>
#include <new>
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
    // A file that cannot be opened counts as held, so it is kept. O_NOFOLLOW makes the open fail
    // on a symbolic link.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // LOCK_NB fails at once instead of waiting for the writer. A flock belongs to the opened
    // descriptor, so a save elsewhere in this same process also counts as a holder.
    const bool free = ::flock (fd, LOCK_EX | LOCK_NB) == 0;
    ::close (fd); // releases the lock just taken
    return free;
}
} // namespace

// The lock lives exactly as long as this object's own descriptor. If the open fails, fd stays
// negative, nothing is locked and the destructor has nothing to close.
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
    // The bound is what detects a loop: a chain of 39 links still reaches its file on the last
    // round, one of 40 comes out void.
    for (int hop = 0; hop < 40; ++hop)
    {
        struct stat st {};
        // lstat looks at the link itself, not at what it points to. A missing path ends the walk
        // too, so a song saved for the first time keeps its path.
        if (::lstat (current.getFullPathName().toRawUTF8(), &st) != 0 || ! S_ISLNK (st.st_mode))
            return current;

        char buffer[PATH_MAX];
        const auto length = ::readlink (current.getFullPathName().toRawUTF8(), buffer, sizeof buffer - 1);
        if (length <= 0)
            return current;
        // readlink adds no terminating zero, so the length has to be passed along.
        const auto linked = juce::String::fromUTF8 (buffer, (int) length);
        // A link /songs/a holding "old/b" leads to /songs/old/b.
        current = linked.startsWithChar ('/') ? juce::File (linked) : current.getParentDirectory().getChildFile (linked);
    }
    return {};
}

int permissionsOf (const juce::File& file)
{
    struct stat st {};
    // Unlike lstat above, stat follows links. A folder or a missing file gives -1.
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
    // For a target "a.song", ".a.song.tmp-1f" is accepted; ".a.song.tmp-1F" is not, nor is a name
    // with 17 digits.
    const auto prefix = "." + target.getFileName() + ".tmp-";
    if (! fileName.startsWith (prefix))
        return false;
    const auto rest = fileName.substring (prefix.length());
    return rest.isNotEmpty() && rest.length() <= 16 && rest.containsOnly ("0123456789abcdef");
}

bool isMarkedReadOnly (const juce::File& file)
{
    const int mode = permissionsOf (file);
    // 0444 has none of the three write bits and counts as read-only; 0644 keeps the owner's and
    // does not.
    return mode >= 0 && (mode & 0222) == 0;
}

int removeStaleTemporaries (const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    DIR* dir = ::opendir (folder.getFullPathName().toRawUTF8());
    if (dir == nullptr)
        return 0;

    // Collected first and deleted after closedir, so the folder does not change under readdir.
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
        // The age is tested first, so a younger file is not even briefly locked here. At 59999 ms
        // a file stays, at 60000 ms it may go.
        if (now - f.getLastModificationTime().toMilliseconds() >= staleAfterMs && unlockedByAnyWriter (f))
            stale.add (f);
    }
    ::closedir (dir);

    int removed = 0;
    for (const auto& f : stale)
        removed += f.deleteFile() ? 1 : 0;
    return removed;
}

//==============================================================================
namespace
{
// Passes the text on to the file until it is longer than a song file may be;
// from there on it only counts, so a song too large to read back never fills
// the disk first.
class BoundedStream final : public juce::OutputStream
{
public:
    BoundedStream (juce::OutputStream& o, std::size_t most) : out (o), limit (most) {}

    bool write (const void* data, size_t numBytes) override
    {
        // Counted before the test, so over() stays true once the limit is passed. With a limit of
        // 10, two writes of 6 bytes pass on the first and drop the second whole; a text of exactly
        // 10 bytes is accepted.
        written += numBytes;
        if (written > limit)
            return false;
        return out.write (data, numBytes);
    }
    void flush() override { out.flush(); }
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return (juce::int64) written; }
    bool over() const noexcept { return written > limit; }

private:
    juce::OutputStream& out;
    std::size_t limit, written = 0;
};

// Always answers false, so a caller can return it directly.
bool refuseSave (const juce::File& file, const juce::String& why, juce::String* whyNot)
{
    std::fprintf (stderr, "[song] not saved: %s %s\n", file.getFullPathName().toRawUTF8(), why.toRawUTF8());
    std::fflush (stderr);
    if (whyNot != nullptr)
        *whyNot = why;
    return false;
}
} // namespace

bool saveSongWithin (const Song& song, const juce::File& file, std::size_t maxTextBytes, juce::String* whyNot)
{
    // An empty root turns the root check off.
    return saveSongWithin (song, file, maxTextBytes, whyNot, juce::File());
}

bool saveSongWithin (const Song& song, const juce::File& file, std::size_t maxTextBytes, juce::String* whyNot, const juce::File& root)
{
    // Cleared first, so a reason found afterwards comes from this call. A read-only target and a
    // failed open or commit answer false and leave it empty.
    if (whyNot != nullptr)
        whyNot->clear();
    try
    {
        // A song the reader would refuse is not written: the old file stays.
        if (const auto breach = songSizeBreach (song); breach.isNotEmpty())
            return refuseSave (file, "holds " + breach + " (the file would not open again)", whyNot);

        // From here on the work is done on the target, while messages name the path that was asked
        // for. The root check needs the resolved path, since a link inside the root may end
        // outside it.
        const auto target = resolveLinks (file);
        if (target == juce::File())
            return refuseSave (file, "is a loop of symbolic links", whyNot);
        // A song of the project root is never written through a link out of it.
        if (root != juce::File() && ! base::ProducerFile::liesInRoot (target, root))
            return refuseSave (file, "is a link to " + base::oneLine (target.getFullPathName(), base::outsideNameChars)
                                         + ", outside the project root", whyNot);
        // The owner protected the file: it is not replaced behind their back.
        if (isMarkedReadOnly (target))
            return false;
        removeStaleTemporaries (target);

        // Read before the commit replaces the file; -1 means there is no earlier mode to carry
        // over.
        const auto keptMode = permissionsOf (target);
        base::WholeFileWriter writer (target);
        if (! writer.openedOk())
            return false;
        // Declared after the writer, so it is released before the writer is destroyed, but only
        // after commit has returned.
        const WriterLock lock (writer.getTemporaryFile());
        BoundedStream bounded (*writer.getStream(), maxTextBytes);
        // Fixes the line ending, so the text does not depend on the stream's default.
        bounded.setNewLineString ("\r\n");
        juce::JSON::writeToStream (bounded, songToVar (song), false, 15);
        // writeToStream returns nothing, so the stream itself has to be asked whether the text was
        // cut short.
        if (bounded.over())
        {
            writer.abandon();
            return refuseSave (file, "would be more than " + juce::File::descriptionOfSizeInBytes ((juce::int64) maxTextBytes)
                                         + " (the file would not open again)", whyNot);
        }
        // Set while the file is still temporary, so the mode is in place before the commit.
        if (keptMode >= 0)
            setPermissions (writer.getTemporaryFile(), keptMode);
        return writer.commit().wasOk();
    }
    catch (const std::bad_alloc&)
    {
        return refuseSave (file, "needs more memory than there is to write", whyNot);
    }
}
} // namespace mivodaw::saving

namespace mivodaw
{
// Answers a phrase that fits after "holds". Only the first limit passed is named, and a count
// equal to its limit is allowed.
juce::String songSizeBreach (const Song& song)
{
    if (song.tracks.size() > (size_t) maxSongTracks)
        return juce::String ((juce::int64) song.tracks.size()) + " tracks, more than " + juce::String (maxSongTracks);

    juce::int64 notes = 0, clips = 0;
    // A pattern's notes count once here, however many clips place it.
    for (const auto& p : song.patterns)
        notes += (juce::int64) p.notes.size();
    for (const auto& t : song.tracks)
    {
        notes += (juce::int64) t.notes.size();
        // Two audio clips, three pattern clips and four slots make nine; slots count whether
        // filled or not.
        clips += (juce::int64) (t.audioClips.size() + t.clips.size() + t.slots.size());
        for (const auto& slot : t.slots)
            notes += (juce::int64) slot.notes.size();
    }
    if (notes > maxSongNotes)
        return juce::String (notes) + " notes, more than " + juce::String (maxSongNotes);
    if (clips > maxSongClips)
        return juce::String (clips) + " clips, more than " + juce::String (maxSongClips);
    return {};
}

// Names the first offending slot, counting from 1: indexes 0 and 2 read as "track 1, slot 3".
juce::String slotLengthBreach (const Song& song)
{
    for (size_t t = 0; t < song.tracks.size(); ++t)
    {
        const auto& slots = song.tracks[t].slots;
        for (size_t i = 0; i < slots.size(); ++i)
            // As the reader sees them: only a filled slot is written with its length.
            if (slots[i].filled && SongSlot::isTooShortLoop (slots[i].lengthBeats))
                return "a slot loop of " + juce::String (slots[i].lengthBeats) + " beats (track " + juce::String ((int) t + 1)
                       + ", slot " + juce::String ((int) i + 1) + "), shorter than the shortest loop of 1/64 beat";
    }
    return {};
}

// Stricter than the check before a save, which looks at sizes only. A null changedTracks has the
// positions checked without a list of tracks.
juce::String songLimitBreach (const Song& song, const std::vector<int>* changedTracks)
{
    if (auto why = songSizeBreach (song); why.isNotEmpty())
        return "it would hold " + why;
    if (auto why = changedTracks != nullptr ? songPositionBreach (song, *changedTracks) : songPositionBreach (song); why.isNotEmpty())
        return why;
    return slotLengthBreach (song);
}
} // namespace mivodaw
