/*
 * Turns songs, take changes and import output into short texts and numbers, keeping no state
 * between calls.
 */
#include "lanes/LaneTexts.h"
#include <cmath>

namespace mivodaw::lanes
{
double songLengthBeats (const Song& song, const Song* take)
{
    const double own = song.barToBeat (song.lengthBars);
    return take != nullptr ? juce::jmax (own, take->barToBeat (take->lengthBars)) : own;
}

juce::String sceneName (const Song& song, int scene)
{
    // An index outside the list and a blank stored name both fall back to the number, counted from
    // 1.
    if (scene >= 0 && scene < song.scenes.size() && song.scenes[scene].isNotEmpty())
        return song.scenes[scene];
    return "Scene " + juce::String (scene + 1);
}

juce::String movedNotesSummary (const std::vector<TrackChanges>& tracks)
{
    long long added = 0, removed = 0, moved = 0;
    for (const auto& t : tracks)
    {
        added += (long long) t.added.size();
        removed += (long long) t.removed.size();
        moved += (long long) t.moved.size();
    }
    juce::StringArray parts;
    // Moved notes are taken off both other counts: 5 added, 3 removed and 2 moved give "+3 / -1 /
    // ~2 moved notes".
    if (added - moved > 0)
        parts.add ("+" + juce::String (added - moved));
    if (removed - moved > 0)
        parts.add ("-" + juce::String (removed - moved));
    if (moved > 0)
        parts.add ("~" + juce::String (moved) + " moved");
    return parts.joinIntoString (" / ") + " notes";
}

juce::String importReport (const juce::String& output, bool& warn)
{
    warn = false;
    juce::String line;
    for (const auto& l : juce::StringArray::fromLines (output))
        if (l.trim().startsWith ("imported "))
            line = l.trim();
    if (line.isEmpty())
        return {};

    // The path ends at the first space after the arrow: "imported a -> out/b 12 notes" becomes
    // "imported a 12 notes".
    const int arrow = line.indexOf (" -> ");
    if (arrow >= 0)
    {
        const auto after = line.substring (arrow + 4).trim();
        const int space = after.indexOfChar (' ');
        const auto tail = space >= 0 ? after.substring (space + 1).trim() : juce::String();
        line = line.substring (0, arrow) + (tail.isNotEmpty() ? " " + tail : juce::String());
    }
    // Tested after the path is cut, so a word inside the path raises no warning. The prefix comes
    // on top of the 400 characters.
    warn = line.containsIgnoreCase ("skipped") || line.containsIgnoreCase ("capped")
           || line.containsIgnoreCase ("unresolved");
    return (warn ? "CARRY: " : "") + line.substring (0, 400);
}
} // namespace mivodaw::lanes
