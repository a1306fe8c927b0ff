/*
 * Turns the differences between the song and a take into text for the log and into note keys
 * grouped by track name. The functions change nothing they are given. Tracks are matched by
 * position, so the order of changes.tracks must be that of the songs passed along with it.
 */
#include "agentlink/TakeMerge.h"

namespace mivodaw
{
juce::String movedNotesSummary (const std::vector<TrackChanges>& tracks)
{
    size_t added = 0, removed = 0, moved = 0;
    for (const auto& t : tracks)
    {
        added += t.added.size();
        removed += t.removed.size();
        moved += t.moved.size();
    }
    juce::StringArray parts;
    // A moved note is counted among the added and the removed as well, so it is taken off both: 5
    // added, 3 removed and 2 moved give "+3 / -1 / ~2 moved notes". The comparison also keeps the
    // unsigned subtraction from wrapping.
    if (added > moved)
        parts.add ("+" + juce::String ((int) (added - moved)));
    if (removed > moved)
        parts.add ("-" + juce::String ((int) (removed - moved)));
    if (moved > 0)
        parts.add ("~" + juce::String ((int) moved) + " moved");
    return parts.joinIntoString (" / ") + " notes";
}

std::map<juce::String, std::set<juce::String>> mergedNoteKeys (const SongChanges& changes, const Song& song, const Song& take)
{
    std::map<juce::String, std::set<juce::String>> keys;
    for (size_t i = 0; i < changes.tracks.size(); ++i)
    {
        const auto& entry = changes.tracks[i];
        if (entry.added.empty())
            continue;
        const auto name = i < song.tracks.size() ? song.tracks[i].name
                          : i < take.tracks.size() ? take.tracks[i].name
                                                   : juce::String ((int) i);
        // Tracks that share a name share one set, and equal keys collapse into one entry.
        auto& set = keys[name];
        for (const auto& n : entry.added)
            set.insert (noteKey (n));
    }
    return keys;
}

juce::String mergeSummaryLine (const SongChanges& changes, const Song& reloaded)
{
    juce::StringArray parts;
    size_t notes = 0;
    for (const auto& t : changes.tracks)
        notes += t.added.size() + t.removed.size();
    if (notes > 0)
        parts.add (movedNotesSummary (changes.tracks));
    parts.addArray (changes.lines);
    // A position past the end of the reloaded song has no name to show, so its lines are still
    // told, under "track".
    for (size_t i = 0; i < changes.tracks.size(); ++i)
        for (const auto& line : changes.tracks[i].lines)
            parts.add ((i < reloaded.tracks.size() ? reloaded.tracks[i].name : juce::String ("track")) + ": " + line);
    return "[ui] MERGED: " + (parts.isEmpty() ? juce::String ("(no visible changes?)") : parts.joinIntoString ("  |  "));
}
} // namespace mivodaw
