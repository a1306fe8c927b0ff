/*
 * Lists the kits and SFZ programs found on disk and builds the two menus that offer sounds. The
 * menus report a choice in different ways: the add-track menu pairs item ids with factories that
 * make a track, while the sound menu's items carry their own actions. Neither changes the song
 * itself; the caller's code does that after a pick.
 */
#include "commands/SoundMenus.h"
#include "base/Json.h"
#include "base/ProducerFile.h"
#include "base/ProjectPaths.h"

namespace mivodaw::commands
{
juce::StringArray kitFolderNames (const juce::File& root)
{
    juce::StringArray kits;
    // Hidden folders count too; links to folders are followed while they stay inside the root.
    for (const auto& f : base::ProjectPaths { root }.kitFolders())
        kits.add (f.getFileName());
    return kits;
}

juce::StringArray installedSfzPrograms (const juce::File& root, const std::function<void (const juce::String&)>& log)
{
    // A missing file returns an empty list without a log line, since having no SFZ library is an
    // ordinary state.
    const auto file = root.getChildFile ("library/sfz/installed.json");
    // A file the root's opener refuses has been said by the opener.
    if (! file.existsAsFile() || base::ProducerFile::rootEntryRefusal (file, root).isNotEmpty())
        return {};
    juce::Result result = juce::Result::ok();
    // Bounds the work a damaged or huge file can cause: at most 8 MiB (8 << 20 bytes) and 32
    // levels of nesting.
    base::JsonLimits limits;
    limits.maxBytes = std::size_t (8) << 20;
    limits.maxDepth = 32;
    const auto parsed = base::parseJsonFile (file, root, limits, result);
    if (result.failed())
    {
        if (log)
            log ("[ui] library/sfz/installed.json unreadable (" + result.getErrorMessage() + ") - no SFZ instruments listed");
        return {};
    }
    juce::StringArray programs;
    // A missing "programs" or one of another type gives a null object here, so the list stays
    // empty and nothing is logged.
    if (auto* object = parsed.getProperty ("programs", {}).getDynamicObject())
        for (const auto& p : object->getProperties())
            programs.add (p.name.toString());
    programs.sort (true);
    return programs;
}

AddTrackMenu buildAddTrackMenu (const juce::StringArray& instruments, const juce::StringArray& kits)
{
    AddTrackMenu m;
    const auto track = [] (juce::String name, juce::String kind, juce::String ref, double gainDb)
    {
        // Captures by value, because the factory is called after this function and its arguments
        // are gone.
        return [=]
        {
            SongTrack t;
            t.name = name;
            t.sourceKind = kind;
            t.sourceRef = ref;
            t.gainDb = gainDb;
            return t;
        };
    };
    // Ids start at 1 because JUCE reports 0 for a menu dismissed without a pick.
    m.menu.addItem (1, "Audio (empty)");
    m.factories[1] = track ("audio", "audio", {}, 0.0);
    m.menu.addSeparator();
    // One counter runs through both sub-menus, as a pick comes back as a single number. With 3
    // instruments and 2 kits the instruments get 2 to 4, the kits 5 and 6, and the last item 7.
    int id = 2;
    juce::PopupMenu faust, kit;
    for (const auto& n : instruments)
    {
        faust.addItem (id, n);
        m.factories[id++] = track (n, "faust", n, -6.0);
    }
    for (const auto& k : kits)
    {
        kit.addItem (id, k);
        m.factories[id++] = track (k, "sample", k, -8.0);
    }
    m.menu.addSubMenu ("Faust instrument", faust);
    m.menu.addSubMenu ("Sample kit", kit);
    m.menu.addItem (id, "Dexed (VST3)");
    m.factories[id] = track ("dexed", "vst3", "Dexed", -9.0);
    return m;
}

juce::PopupMenu buildSoundMenu (const Song& song, int track, const SoundSources& sources,
                                std::function<void (int, const juce::String&, const juce::String&)> setSource,
                                std::function<void (int)> browsePresets)
{
    // An index outside the song leaves this null, which only means no ticks; the actions still
    // pass the index on as given.
    const auto* t = juce::isPositiveAndBelow (track, (int) song.tracks.size()) ? &song.tracks[(size_t) track] : nullptr;
    const auto sub = [&] (const juce::StringArray& items, const char* kind, const char* category)
    {
        juce::PopupMenu menu;
        for (const auto& name : items)
        {
            juce::PopupMenu::Item item (name);
            // Kind and name must both match, so a kit and a plug-in that share a name are not
            // ticked together.
            item.isTicked = t != nullptr && t->sourceKind == kind && t->sourceRef == name;
            // The action runs after this function has returned, so it owns copies of what it
            // needs. It passes on the category, such as "KITS", and not the track's source kind,
            // "sample".
            item.action = [setSource, track, category = juce::String (category), name] { if (setSource) setSource (track, category, name); };
            menu.addItem (std::move (item));
        }
        return menu;
    };
    juce::PopupMenu menu;
    menu.addSubMenu ("Faust instrument", sub (sources.instruments, "faust", "INSTRUMENTS"));
    menu.addSubMenu ("Sample kit", sub (sources.kits, "sample", "KITS"));
    if (! sources.plugins.isEmpty())
        menu.addSubMenu ("VST3", sub (sources.plugins, "vst3", "VST3"));
    if (! sources.sfz.isEmpty())
        menu.addSubMenu ("Real instrument (sampled)", sub (sources.sfz, "sfz", "SFZ"));
    menu.addSeparator();
    // The count is inserted as ready-made text, so its digit grouping is up to the caller.
    menu.addItem ("Browse " + sources.soundCount + " sounds (Sounds rail)...", [browsePresets, track] { if (browsePresets) browsePresets (track); });
    return menu;
}
} // namespace mivodaw::commands
