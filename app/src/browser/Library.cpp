/*
 * Maps names shown on the rail to files and grooves under the project root, builds their labels,
 * and copies loops into the crate. Nothing is cached: each call reads the disk again, so a list
 * reflects the files as they are at that moment. readLibraryLists gathers the rail's data by way
 * of crateFiles and readGrooves, while crateFileFor and choosePocket go the other way and turn a
 * chosen name back into a file or a groove. Refusals come back as an empty juce::File, an empty
 * list or a status text, which callers have to test for.
 */
#include "browser/Library.h"
#include "base/RootWrites.h"
#include "base/Json.h"
#include "base/ProducerFile.h"
#include "base/ProjectPaths.h"
#include "song/SongFile.h"

namespace mivodaw::browser
{
namespace
{
// A library file of the project root: never one a link leads to outside it.
juce::var readLibraryJson (const juce::File& file, const juce::File& root)
{
    // The parse result is dropped on return, so callers learn of a failed read only through a
    // value that has no properties.
    base::JsonLimits limits;
    limits.maxBytes = maxLibraryFileBytes;
    juce::Result result = juce::Result::ok();
    return base::parseJsonFile (file, root, limits, result);
}

// Reads a JSON array as doubles, keeping each entry's position because the offsets are counted by
// slot. An entry that is no number goes through its text: "0.5" gives 0.5 and "abc" gives 0.
// Anything but an array gives an empty vector.
std::vector<double> numbers (const juce::var& v)
{
    std::vector<double> out;
    if (const auto* a = v.getArray())
        for (const auto& e : *a)
            out.push_back (e.isDouble() || e.isInt() || e.isInt64() || e.isBool() ? (double) e : e.toString().getDoubleValue());
    return out;
}
} // namespace

juce::String crateSlug (const juce::String& prompt)
{
    // Trimming before the spaces become '_' lets a prompt made of spaces reduce to nothing and
    // fall back to "loop". The cut comes last, so a long slug may end in '_', and two spaces in a
    // row stay as two underscores.
    auto reduced = prompt.retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789 ").trim().replaceCharacter (' ', '_').substring (0, 24);
    return reduced.isEmpty() ? juce::String ("loop") : reduced;
}

juce::String crateFileName (const juce::String& prompt, const juce::Time& when, int cardNumber)
{
    return crateSlug (prompt) + "-" + when.formatted ("%m%d-%H%M") + "-" + juce::String (cardNumber) + ".json";
}

juce::String crateLabel (double bpm, const juce::String& keyIn)
{
    // The leading space is part of each pattern: "A minor" becomes "Am" and "C major" becomes "C".
    // A tempo of 119.6 shows as 120; zero, negative or non-finite tempos leave just the key.
    const auto key = keyIn.replace (" minor", "m").replace (" major", "");
    juce::String label = bpm > 0.0 && std::isfinite (bpm) ? juce::String (juce::roundToInt (bpm)) : juce::String();
    if (key.isNotEmpty())
        label += (label.isNotEmpty() ? " - " : "") + key;
    return label;
}

juce::String grooveLabel (const juce::String& prov)
{
    // "extracted-audio:import_funky_break_take2.wav" loses its prefix, its ending and "import_",
    // then is cut to 14 characters: "from funky_break_ta".
    if (prov.startsWith ("extracted-audio:"))
        return "from " + prov.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf (".wav", false, false)
                             .replace ("import_", "").substring (0, 14);
    if (! prov.contains ("("))
        return {};
    // Takes the text after the first "(" up to whichever of ':', ',' or ')' comes first, since a
    // mark that is absent leaves the text whole. "x (Swing, light)" gives "Swing".
    auto t = prov.fromFirstOccurrenceOf ("(", false, false)
                 .upToFirstOccurrenceOf (":", false, false)
                 .upToFirstOccurrenceOf (",", false, false)
                 .upToFirstOccurrenceOf (")", false, false)
                 .trim();
    if (t.length() > 18)
    {
        // Cuts at 18 characters, then back to the last space so that no half word shows: "Some
        // Long Groove Name Here" becomes "Some Long Groove N", then "Some Long Groove". A single
        // long word keeps its 18 characters.
        t = t.substring (0, 18);
        if (t.containsChar (' '))
            t = t.upToLastOccurrenceOf (" ", false, false);
    }
    return t;
}

juce::File crateFolder (const juce::File& root) { return root.getChildFile ("songs").getChildFile ("crate"); }

juce::File loopSongFile (const juce::File& root, const juce::String& name)
{
    if (name.isEmpty() || ! name.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-"))
        return {};
    return root.getChildFile ("songs").getChildFile (name + ".json");
}

juce::File crateFileFor (const juce::File& root, const juce::String& name)
{
    if (name.isEmpty() || name.containsAnyOf ("/\\") || name.contains (".."))
        return {};
    return crateFolder (root).getChildFile (name + ".json");
}

juce::Array<juce::File> crateFiles (const juce::File& root)
{
    // A loop that leads out of the project root (a link), a pipe or a device is not listed.
    auto files = crateFolder (root).findChildFiles (juce::File::findFiles, false, "*.json");
    files.removeIf ([&root] (const juce::File& f) { return base::ProducerFile::rootEntryRefusal (f, root).isNotEmpty(); });
    // The order of a directory scan is up to the file system; sorting keeps the rail's order
    // steady between reads.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    { return a.getFullPathName().compare (b.getFullPathName()) < 0; });
    return files;
}

// The crate file is written from the parsed Song, so it holds what the song reader understood and
// is no byte copy. The loop's own .json stays where it is; its .wav is moved.
juce::File keepLoopInCrate (const juce::File& root, const juce::File& loopFile, const juce::String& prompt,
                            const juce::String& fromSong, int cardNumber, const juce::Time& now)
{
    if (loopFile == juce::File())
        return {};
    base::JsonLimits limits;
    limits.maxBytes = maxSongFileBytes;
    limits.maxDepth = maxSongNestingDepth;
    const auto doc = base::parseJsonFile (loopFile, root, limits);
    Song loop;
    if (doc.isVoid() || ! songFromVar (doc, loop))
        return {};
    if (! base::makeFolderInRoot (crateFolder (root)))
        return {};
    const auto target = crateFolder (root).getChildFile (crateFileName (prompt, now, cardNumber));
    auto out = songToVar (loop);
    if (auto* obj = out.getDynamicObject())
    {
        auto* crate = new juce::DynamicObject();
        crate->setProperty ("prompt", prompt);
        crate->setProperty ("keptAt", now.toISO8601 (true));
        crate->setProperty ("fromSong", fromSong);
        obj->setProperty ("_crate", juce::var (crate));
    }
    // Line ends are folded to LF first, so a CR LF already in the text does not turn into CR CR
    // LF.
    const auto text = juce::JSON::toString (out, false, 15).replace ("\r\n", "\n").replace ("\n", "\r\n");
    if (! base::replaceTextInRoot (target, text, false, false, "\r\n"))
        return {};
    // The audio moves only after the song text is written; a failed write returns earlier and
    // leaves the .wav beside its loop.
    const auto wav = loopFile.withFileExtension ("wav");
    if (wav.existsAsFile())
        base::moveInRoot (wav, target.withFileExtension ("wav"));
    return target;
}

std::vector<Groove> readGrooves (const juce::File& root)
{
    std::vector<Groove> out;
    const auto doc = readLibraryJson (root.getChildFile ("library").getChildFile ("grooves.json"), root);
    auto* obj = doc.getDynamicObject();
    if (obj == nullptr || doc.isArray())
        return out;
    for (const auto& p : obj->getProperties())
    {
        Groove g;
        g.name = p.name.toString();
        // A value that is not an object still gives an entry with its name, but no prov, offsets
        // or velocities. choosePocket passes over such entries.
        g.isObject = p.value.isObject() && ! p.value.isArray();
        if (g.isObject)
        {
            const auto prov = p.value.getProperty ("prov", {});
            g.prov = prov.isString() ? prov.toString() : juce::String();
            g.offsets = numbers (p.value.getProperty ("off", {}));
            g.velocities = numbers (p.value.getProperty ("vel", {}));
        }
        out.push_back (std::move (g));
    }
    return out;
}

PocketChoice choosePocket (const juce::File& root, const juce::String& name)
{
    PocketChoice c;
    if (name.isEmpty())
    {
        c.ok = true;
        return c;
    }
    for (auto& g : readGrooves (root))
        if (g.name == name && g.isObject)
        {
            // Sixteen offsets are the least a pocket needs, one for each 16th slot; a longer list
            // is accepted.
            if (g.offsets.size() < 16)
            {
                c.status = "pocket '" + name + "' has no 16-slot profile";
                return c;
            }
            c.ok = true;
            // The list is a temporary of this loop, so its groove can be moved out rather than
            // copied.
            c.groove = std::move (g);
            c.status = "POCKET: " + name + " - ticks where the pocket wants each 16th; quantize, humanize, or ask 'put it in the pocket'";
            return c;
        }
    c.status = "no pocket named '" + name + "' in library/grooves.json";
    return c;
}

std::vector<PocketMenuItem> pocketMenuItems (const juce::File& root, const juce::String& shownPocket)
{
    // The first item, with an empty name, switches the pocket off, so it is enabled only while a
    // pocket is shown.
    std::vector<PocketMenuItem> items { { {}, shownPocket.isNotEmpty(), false } };
    for (const auto& g : readGrooves (root))
        items.push_back ({ g.name, true, g.name == shownPocket });
    return items;
}

LibraryLists readLibraryLists (const juce::File& root, const juce::StringArray& catalogue)
{
    LibraryLists l;
    for (const auto& name : catalogue)
        if (! name.startsWith ("fx_") && name != "master_limiter" && name != "test_sine")
            l.instruments.add (name);
    for (const auto& dir : base::ProjectPaths { root }.kitFolders())
        l.kits.add (dir.getFileName());
    for (const auto& file : crateFiles (root))
    {
        const auto name = file.getFileNameWithoutExtension();
        l.crateLoops.add (name);
        // A crate file that does not parse stays in the list under its file name, without a label.
        const auto doc = readLibraryJson (file, root);
        const auto bpmVar = doc.getProperty ("bpm", {});
        const auto keyVar = doc.getProperty ("key", {});
        // Unlike numbers(), this does not convert text: a bpm stored as "120" counts as 0 and
        // leaves the tempo out of the label.
        const double bpm = bpmVar.isDouble() || bpmVar.isInt() || bpmVar.isInt64() ? (double) bpmVar : 0.0;
        const auto label = crateLabel (bpm, keyVar.isString() ? keyVar.toString() : juce::String());
        // The label map holds non-empty labels only, whereas the snapshot line is added either
        // way.
        if (label.isNotEmpty())
            l.crateLabels[name] = label;
        l.snapshotLines.add ("[rail] crate " + name + " label \"" + label + "\"");
    }
    for (const auto& g : readGrooves (root))
    {
        l.grooves.add (g.name);
        const auto label = grooveLabel (g.prov);
        if (label.isNotEmpty())
            l.grooveLabels[g.name] = label;
        l.snapshotLines.add ("[rail] groove " + g.name + " label \"" + label + "\"");
    }
    // Sorting without regard to case comes after the loop, so the snapshot lines keep the file's
    // order. The label map is keyed by name and does not depend on position.
    l.grooves.sort (true);
    return l;
}
} // namespace mivodaw::browser
