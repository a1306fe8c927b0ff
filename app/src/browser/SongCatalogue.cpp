#include "browser/SongCatalogue.h"
#include "base/Json.h"
#include "song/MediaFiles.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::browser
{
namespace
{
// The folder's regular *.json files, symbolic links followed, not descended into.
template <typename Visit>
void forEachJsonFile (const juce::File& folder, Visit&& visit)
{
    if (! folder.isDirectory())
        return;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.json", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::yes))
        visit (entry);
}
} // namespace

juce::StringArray songBoxNames (const juce::File& songsFolder)
{
    juce::StringArray names;
    forEachJsonFile (songsFolder, [&] (const juce::DirectoryEntry& e)
    {
        const auto& f = e.getFile();
        if (! f.getFileName().startsWith ("_prop_") && ! isSidecarFile (f))
            names.add (f.getFileNameWithoutExtension());
    });
    return names;
}

juce::var readSongCatalog (const juce::File& indexFile)
{
    if (! indexFile.existsAsFile())
        return {};
    base::JsonLimits limits;
    limits.maxBytes = maxCatalogBytes;
    auto result = juce::Result::ok();
    const auto parsed = base::parseJsonFile (indexFile, limits, result);
    return result.wasOk() ? parsed : juce::var();
}

juce::String shortKey (const juce::String& key)
{
    return key.replace (" minor", "m").replace (" major", "");
}

juce::String projectLabel (double bpm, const juce::String& key)
{
    juce::String label;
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
    if (const int at = text.indexOf ("\"bpm\":"); at >= 0)
    {
        const auto digits = text.substring (at + 6).trim().initialSectionContainingOnly ("0123456789.");
        head.bpm = digits.isEmpty() ? 0.0 : digits.getDoubleValue();
    }
    if (const int at = text.indexOf ("\"key\": \""); at >= 0)
        head.key = text.substring (at + 8).upToFirstOccurrenceOf ("\"", false, false);
    return head;
}

ProjectRail projectRailFor (const juce::File& songsFolder, const juce::var& catalog)
{
    struct Found
    {
        juce::String name;
        juce::int64 modified;
    };
    std::vector<Found> found;
    forEachJsonFile (songsFolder, [&] (const juce::DirectoryEntry& e)
    {
        const auto name = e.getFile().getFileNameWithoutExtension();
        if (name.startsWith ("_"))
            return;
        for (auto* tail : { ".ai_disclosure", ".disclosure", ".view_state", ".journal" })
            if (name.endsWith (tail))
                return;
        found.push_back ({ name, e.getModificationTime().toMilliseconds() });
    });
    std::sort (found.begin(), found.end(), [] (const Found& a, const Found& b) { return a.modified > b.modified; });

    ProjectRail rail;
    const auto songs = catalog.getProperty ("songs", {});
    for (const auto& f : found)
    {
        rail.projects.add (f.name);
        SongHead head;
        if (const auto entry = songs.getDynamicObject() != nullptr ? songs.getProperty (f.name, {}) : juce::var();
            entry.getDynamicObject() != nullptr)
        {
            const auto bpm = entry.getProperty ("bpm", {});
            head.bpm = base::isJsonNumber (bpm) ? (double) bpm : 0.0;
            const auto key = entry.getProperty ("key", {});
            head.key = key.isString() ? key.toString() : juce::String();
        }
        else
        {
            // The head of the file: enough for a tempo and key written near the top.
            // Zeros after the 512 bytes: a sequence cut off at the end (or a
            // broken one in a file that is no text) is never read past them.
            char bytes[512 + 4] = {};
            juce::FileInputStream in (songsFolder.getChildFile (f.name + ".json"));
            const auto n = in.openedOk() ? in.read (bytes, 512) : 0;
            head = songHeadOf (juce::String::fromUTF8 (bytes, std::max (0, n)));
        }
        if (const auto label = projectLabel (head.bpm, head.key); label.isNotEmpty())
            rail.labels[f.name] = label;
    }
    return rail;
}

juce::String projectRailLine (const ProjectRail& rail)
{
    return "[rail] projects " + juce::String (rail.projects.size()) + " labelled " + juce::String ((int) rail.labels.size())
           + " first \"" + rail.projects[0] + "\"";
}
} // namespace mivodaw::browser
