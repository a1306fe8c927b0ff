/*
 * Turns a listing of the songs folder into song box names and labelled rail rows. For the rail,
 * names are filtered and sorted first; then tempo and key come from the catalogue entry or,
 * failing that, from a text scan of the file's first bytes, and both routes end in projectLabel.
 * The heads are matched to their songs by position, so the order of the list must not change
 * between collecting the unlisted songs and using what was read.
 */
#include "browser/SongCatalogue.h"
#include "base/Json.h"
#include "browser/SongFolder.h"
#include "song/MediaFiles.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::browser
{
juce::StringArray songBoxNames (const juce::File& songsFolder) { return songBoxNames (listSongFolder (songsFolder)); }

juce::StringArray songBoxNames (const std::vector<SongFileEntry>& listing)
{
    juce::StringArray names;
    // Listed names are known to end in ".json", so dropping five characters turns "tune.json" into
    // "tune".
    for (const auto& e : listing)
        if (! e.fileName.startsWith ("_prop_") && ! isSidecarFileName (e.fileName))
            names.add (e.fileName.dropLastCharacters (5));
    return names;
}

juce::var readSongCatalog (const juce::File& indexFile, const juce::File& root)
{
    if (! indexFile.existsAsFile())
        return {};
    base::JsonLimits limits;
    limits.maxBytes = maxCatalogBytes;
    auto result = juce::Result::ok();
    const auto parsed = base::parseJsonFile (indexFile, root, limits, result);
    return result.wasOk() ? parsed : juce::var();
}

juce::String shortKey (const juce::String& key)
{
    return key.replace (" minor", "m").replace (" major", "");
}

juce::String projectLabel (double bpm, const juce::String& key)
{
    juce::String label;
    // The cap keeps the value within the range of the integer cast, and NaN already fails the
    // comparison with 0. A tempo of 119.6 gives "120".
    if (bpm > 0 && std::isfinite (bpm))
        label = juce::String ((juce::int64) std::round (std::min (bpm, 1.0e15)));
    const auto k = shortKey (key);
    if (k.isNotEmpty())
        label += (label.isNotEmpty() ? " - " : "") + k;
    return label;
}

SongHead songHeadOf (const juce::String& text)
{
    SongHead head;
    // The head may stop in the middle of the JSON, so it is searched as plain text. For "bpm":
    // 92.5, the 6 characters of the marker are skipped and the digits end at the comma, giving
    // 92.5; a minus sign leaves no digits and so 0.
    if (const int at = text.indexOf ("\"bpm\":"); at >= 0)
    {
        const auto digits = text.substring (at + 6).trim().initialSectionContainingOnly ("0123456789.");
        head.bpm = digits.isEmpty() ? 0.0 : digits.getDoubleValue();
    }
    // The marker is 8 characters with exactly one space after the colon. A key cut off by the end
    // of the head is kept as far as it goes.
    if (const int at = text.indexOf ("\"key\": \""); at >= 0)
        head.key = text.substring (at + 8).upToFirstOccurrenceOf ("\"", false, false);
    return head;
}

ProjectRail projectRailFor (const juce::File& songsFolder, const juce::var& catalog)
{
    return projectRailFor (songsFolder, listSongFolder (songsFolder), catalog);
}

ProjectRail projectRailFor (const juce::File& songsFolder, const std::vector<SongFileEntry>& listing, const juce::var& catalog)
{
    struct Found
    {
        juce::String name;
        juce::int64 modified;
    };
    std::vector<Found> found;
    for (const auto& e : listing)
    {
        const auto name = e.fileName.dropLastCharacters (5);
        const auto hidden = name.startsWith ("_") || name.endsWith (".ai_disclosure") || name.endsWith (".disclosure")
                            || name.endsWith (".view_state") || name.endsWith (".journal");
        if (! hidden)
            found.push_back ({ name, e.modifiedMs });
    }
    // Songs with equal times come in no fixed order, as std::sort is not stable.
    std::sort (found.begin(), found.end(), [] (const Found& a, const Found& b) { return a.modified > b.modified; });

    ProjectRail rail;
    const auto songs = catalog.getProperty ("songs", {});
    // Also false when the catalogue is void or its "songs" is no object, which sends every song to
    // the file heads.
    const auto isEntry = [&songs] (const juce::String& name)
    { return songs.getDynamicObject() != nullptr && songs.getProperty (name, {}).getDynamicObject() != nullptr; };

    // The heads of the songs the catalogue does not describe, read in one pass.
    juce::StringArray unlisted;
    for (const auto& f : found)
        if (! isEntry (f.name))
            unlisted.add (f.name + ".json");
    auto heads = headsOf (songsFolder, unlisted, 512);

    // Advances only for songs without an entry, in step with `unlisted`, so heads[next] belongs to
    // the current song.
    int next = 0;
    for (const auto& f : found)
    {
        rail.projects.add (f.name);
        SongHead head;
        if (isEntry (f.name))
        {
            const auto entry = songs.getProperty (f.name, {});
            const auto bpm = entry.getProperty ("bpm", {});
            head.bpm = base::isJsonNumber (bpm) ? (double) bpm : 0.0;
            const auto key = entry.getProperty ("key", {});
            head.key = key.isString() ? key.toString() : juce::String();
        }
        else
        {
            // Zeros after the bytes: a sequence cut off at the end (or a broken
            // one in a file that is no text) is never read past them.
            auto& bytes = heads[(size_t) next++];
            // The length is taken before the padding, so the zeros never become part of the text.
            // A file that could not be read has length 0 and ends up without a label.
            const auto n = (int) bytes.getSize();
            bytes.append ("\0\0\0\0", 4);
            head = songHeadOf (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), n));
        }
        if (const auto label = projectLabel (head.bpm, head.key); label.isNotEmpty())
            rail.labels[f.name] = label;
    }
    return rail;
}

juce::String projectRailLine (const ProjectRail& rail)
{
    // For an empty list JUCE's StringArray returns an empty string at index 0, so the line ends in
    // first "".
    return "[rail] projects " + juce::String (rail.projects.size()) + " labelled " + juce::String ((int) rail.labels.size())
           + " first \"" + rail.projects[0] + "\"";
}
} // namespace mivodaw::browser
