#include "studio/SongJournal.h"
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

    const auto stamp = fileName.substring (prefix.length(), fileName.length() - 5);
    return stamp.isNotEmpty() && stamp.containsOnly ("0123456789");
}

juce::Array<juce::File> journalEntries (const juce::File& folder, const juce::String& songName)
{
    juce::Array<juce::File> own;
    if (songName.isEmpty())
        return own;

    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, songName + "-*.json",
                                                juce::File::FollowSymlinks::yes))
        if (isJournalEntryOf (f.getFileName(), songName))
            own.add (f);

    std::sort (own.begin(), own.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFullPathName() < b.getFullPathName(); });
    return own;
}

void pruneJournal (const juce::File& folder, const juce::String& songName, int keep)
{
    const auto entries = journalEntries (folder, songName);
    for (int i = 0; i < entries.size() - keep; ++i)
        entries.getReference (i).deleteFile();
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
    for (off_t left = info.st_size; ok && left > 0;)
    {
        const auto n = ::copy_file_range (in, nullptr, out, nullptr, (size_t) left, 0);
        ok = n > 0;
        left -= ok ? n : 0;
    }

    ::close (in);
    if (out >= 0)
        ::close (out);
    if (! ok)
        to.deleteFile();
    return ok;
}
} // namespace

bool writeJournalEntry (const juce::File& songFile, const juce::File& folder, const juce::String& songName,
                        juce::int64 stampMs)
{
    folder.createDirectory();
    const auto entry = folder.getChildFile (songName + "-" + juce::String (stampMs) + ".json");
    return kernelCopy (songFile, entry) || songFile.copyFileTo (entry);
}
} // namespace mivodaw::studio
