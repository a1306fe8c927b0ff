/*
 * Keeps the standing briefs as a JSON array inside the song's extra keys. The readers work on a
 * copy of that array, and setSectionBrief changes such a copy and stores it back. A "briefs" value
 * that is missing or not an array reads as no briefs.
 */
#include "agentlink/SectionBriefs.h"
#include <algorithm>

namespace mivodaw
{
namespace
{
    juce::Array<juce::var> briefsOf (const Song& song)
    {
        if (auto* array = song.extra.getProperty ("briefs", {}).getArray())
            return *array;
        return {};
    }
} // namespace

juce::String setSectionBrief (Song& song, const juce::String& section, const juce::String& text)
{
    // A property can only be set on an object, so anything else in extra is replaced by an empty
    // one.
    if (song.extra.getDynamicObject() == nullptr || song.extra.isArray())
        song.extra = juce::var (new juce::DynamicObject());

    auto briefs = briefsOf (song);
    // Runs backwards so that a removal does not shift the entries still to be checked; duplicates
    // of the section go too.
    for (int i = briefs.size(); --i >= 0;)
        if (briefs.getReference (i).getProperty ("section", {}).toString() == section)
            briefs.remove (i);

    const auto trimmed = text.trim();
    if (trimmed.isNotEmpty())
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("section", section);
        entry->setProperty ("text", trimmed);
        briefs.add (juce::var (entry));
    }
    // Needed after a removal as well, since only the copy has changed so far.
    song.extra.getDynamicObject()->setProperty ("briefs", briefs);

    return trimmed.isNotEmpty() ? "standing brief on '" + section + "' - rides every ask"
                                : "standing brief cleared on '" + section + "'";
}

juce::String sectionBrief (const Song& song, const juce::String& section)
{
    for (const auto& b : briefsOf (song))
        if (b.getProperty ("section", {}).toString() == section)
            return b.getProperty ("text", {}).toString();
    return {};
}

juce::StringArray briefedSections (const Song& song)
{
    juce::StringArray names;
    for (const auto& b : briefsOf (song))
        if (b.getProperty ("text", {}).toString().trim().isNotEmpty())
            names.addIfNotAlreadyThere (b.getProperty ("section", {}).toString());
    return names;
}

void sortSectionsByStart (std::vector<SongSection>& sections)
{
    // Stable, so sections with the same start bar keep their order.
    std::stable_sort (sections.begin(), sections.end(),
                      [] (const SongSection& a, const SongSection& b) { return a.startBar < b.startBar; });
}
} // namespace mivodaw
