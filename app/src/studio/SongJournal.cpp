#include "studio/SongJournal.h"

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

bool writeJournalEntry (const juce::File& songFile, const juce::File& folder, const juce::String& songName,
                        juce::int64 stampMs)
{
    folder.createDirectory();
    const auto entry = folder.getChildFile (songName + "-" + juce::String (stampMs) + ".json");
    return songFile.copyFileTo (entry);
}
} // namespace mivodaw::studio
