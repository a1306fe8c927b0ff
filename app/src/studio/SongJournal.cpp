/*
 * Keeps dated copies of a song file in a journal folder, and sets a damaged song file aside under
 * another name. Entries are recognised by name alone, so writing, listing and pruning all depend
 * on the same form, song name, dash, digits, ".json". Both kinds of copy try `kernelCopy` first
 * and fall back to a plain file copy. Failures come back as a bool or a text, and
 * `journalFailureReason` works out the cause afterwards from the state of the folder.
 */
#include "studio/SongJournal.h"
#include "base/RootWrites.h"
#include "base/Json.h"
#include "song/SongFile.h"
#include "song/SongSaving.h"
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mivodaw::studio
{
bool isJournalEntryOf (const juce::String& fileName, const juce::String& songName)
{
    const auto prefix = songName + "-";
    if (! fileName.startsWith (prefix) || ! fileName.endsWith (".json"))
        return false;

    // The 5 is the length of ".json". Digits only keeps songs with a shared beginning apart:
    // "a-b-1700.json" leaves "b-1700" for song "a", which is refused, and "1700" for song "a-b",
    // which matches.
    const auto stamp = fileName.substring (prefix.length(), fileName.length() - 5);
    return stamp.isNotEmpty() && stamp.containsOnly ("0123456789");
}

juce::Array<juce::File> journalEntries (const juce::File& folder, const juce::String& songName)
{
    juce::Array<juce::File> own;
    if (songName.isEmpty())
        return own;

    // Names are matched as names, never as patterns: a song called "a[1]" or
    // "a*" lists its own entries and no others.
    DIR* dir = ::opendir (folder.getFullPathName().toRawUTF8());
    if (dir == nullptr)
        return own;
    // The descriptor belongs to `dir` and is closed with it, so it gets no close of its own.
    const int fd = ::dirfd (dir);
    while (const auto* e = ::readdir (dir))
    {
        const auto name = juce::String::fromUTF8 (e->d_name);
        if (e->d_type == DT_DIR || ! isJournalEntryOf (name, songName))
            continue;
        struct stat info {};
        // Some file systems report no entry type, and a link is reported as a link. `fstatat`
        // settles both, following the link, so a link to a regular file counts as an entry.
        if (e->d_type == DT_REG || (::fstatat (fd, e->d_name, &info, 0) == 0 && S_ISREG (info.st_mode)))
            own.add (folder.getChildFile (name));
    }
    ::closedir (dir);

    // Sorted as text, which is oldest first as long as the stamps have equally many digits.
    // `pruneJournal` relies on this order.
    std::sort (own.begin(), own.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFullPathName() < b.getFullPathName(); });
    return own;
}

bool pruneJournal (const juce::File& folder, const juce::String& songName, int keep)
{
    const auto entries = journalEntries (folder, songName);
    bool all = true;
    // With 12 entries and `keep` 10, entries 0 and 1 go; with 10 or fewer, none. The delete stands
    // before `&& all`, so one failure does not keep the rest from being tried.
    for (int i = 0; i < entries.size() - keep; ++i)
        all = entries.getReference (i).deleteFile() && all;
    return all;
}

namespace
{
// A byte copy inside the kernel (no round trip through the program's
// memory); false when that is not possible here, for the plain copy to try.
bool kernelCopy (const juce::File& from, const juce::File& to)
{
    const int in = ::open (from.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;

    struct stat info {};
    const int out = ::fstat (in, &info) == 0 ? ::open (to.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                                              : -1;
    bool ok = out >= 0;
    // One call may copy less than asked, so the loop goes on until nothing is left; both file
    // positions advance by themselves. A result of 0 (the source became shorter) or -1 counts as
    // failure. An empty file skips the loop and succeeds.
    for (off_t left = info.st_size; ok && left > 0;)
    {
        const auto n = ::copy_file_range (in, nullptr, out, nullptr, (size_t) left, 0);
        ok = n > 0;
        left -= ok ? n : 0;
    }

    ::close (in);
    if (out >= 0)
        ::close (out);
    // Removes a partial copy, so it cannot be taken for a complete one.
    if (! ok)
        to.deleteFile();
    return ok;
}
} // namespace

bool writeJournalEntry (const juce::File& songFile, const juce::File& folder, const juce::String& songName,
                        juce::int64 stampMs)
{
    // Must stay in the form `isJournalEntryOf` accepts, or the entry would never be listed or
    // pruned.
    const auto entry = folder.getChildFile (songName + "-" + juce::String (stampMs) + ".json");
    if (! base::makeFolderInRoot (folder) || base::rootWriteRefusal (entry).isNotEmpty())
        return false;
    return kernelCopy (songFile, entry) || songFile.copyFileTo (entry);
}

juce::String journalFailureReason (const juce::File& folder)
{
    if (const auto refused = base::rootWriteRefusal (folder, true); refused.isNotEmpty())
        return refused;
    // Tested before `isDirectory`, which is false for a plain file too and would give the vaguer
    // reason. The last text is reached by elimination, not by a check of the disk.
    if (folder.existsAsFile())
        return folder.getFullPathName() + " is a file, not a folder";
    if (! folder.isDirectory())
        return "its folder " + folder.getFullPathName() + " could not be made";
    if (! folder.hasWriteAccess())
        return "its folder " + folder.getFullPathName() + " is not writable";
    return "the copy did not complete (disk full?)";
}

//==============================================================================
bool isDamagedSongFile (const juce::File& file, const juce::String& refusal, const juce::File& root)
{
    if (refusal.isEmpty())
        return true;
    // Too big to read: nothing of it was read as a song.
    if (file.getSize() > (juce::int64) maxSongFileBytes)
        return true;
    // The reader refused it; read as plain JSON within the same bounds, a
    // text it refuses again is no song document (nested past any song).
    base::JsonLimits limits;
    limits.maxBytes = maxSongFileBytes;
    limits.maxDepth = maxSongNestingDepth;
    auto result = juce::Result::ok();
    try
    {
        base::parseJsonFile (file, root, limits, result);
    }
    catch (const std::bad_alloc&)
    {
        return false; // no memory to tell: left as it is
    }
    // Only a refusal of the text counts as damage; a parse that succeeds, or fails in another way,
    // answers false.
    return base::isJsonRefusal (result);
}

// Success sets `file`, failure sets `failure`, and with no source file to keep both stay empty.
// The contents come from the file behind any links, but the kept copy lies beside `songFile`
// itself: "a.json" becomes "a.json.broken".
KeptDamage keepDamagedFile (const juce::File& songFile)
{
    KeptDamage kept;
    const auto source = saving::resolveLinks (songFile);
    if (source == juce::File() || ! source.existsAsFile())
        return kept;

    const auto target = songFile.getSiblingFile (songFile.getFileName() + ".broken");
    // In the same folder as the target, so the rename stays within one file system and replaces an
    // earlier ".broken" file in one step. The random part keeps attempts from colliding.
    const auto temporary = target.getSiblingFile ("." + target.getFileName() + ".tmp-"
                                                  + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    const auto from = source.getFullPathName(), to = temporary.getFullPathName();
    if (const auto refused = base::rootWriteRefusal (temporary); refused.isNotEmpty() || base::rootWriteRefusal (target).isNotEmpty())
    {
        kept.failure = refused.isNotEmpty() ? refused : base::rootWriteRefusal (target);
        return kept;
    }
    // A hard link copies no data but cannot cross file systems, which a resolved link may require;
    // the two copies are tried in turn after it.
    const bool placed = ::link (from.toRawUTF8(), to.toRawUTF8()) == 0 || kernelCopy (source, temporary)
                        || source.copyFileTo (temporary);
    if (placed && ::rename (to.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
    {
        kept.file = target;
        return kept;
    }
    temporary.deleteFile();
    kept.failure = target.isDirectory() ? target.getFileName() + " is a folder"
                   : ! songFile.getParentDirectory().hasWriteAccess() ? "its folder is not writable"
                                                                      : "the copy did not complete (disk full?)";
    return kept;
}
} // namespace mivodaw::studio
