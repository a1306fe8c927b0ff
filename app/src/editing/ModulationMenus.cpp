/*
 * Builds the modulation menus in two stages. trackModsMenu and busModsMenu read the song into a
 * plain ModsMenuModel holding the texts and the data behind each item, and buildModsMenu turns
 * that model into a popup whose items call the given actions. Nothing here changes the song; edits
 * are left to those actions.
 */
#include "editing/ModulationMenus.h"
#include <algorithm>

namespace mivodaw::editing
{
namespace
{
// The effect parameters offered for LFO motion, matched exactly.
const char* const lfoParameters[] = { "cutoff", "mix", "drive", "width", "depth", "rate", "feedback", "tone", "size", "amount" };

// The whole name must match, case included: "cutoff" is offered, "Cutoff" is not.
bool offeredForLfo (const juce::String& name)
{
    return std::any_of (std::begin (lfoParameters), std::end (lfoParameters), [&name] (const char* p) { return name == p; });
}

// The prefix ends in a dot, so "tracks.Bass." does not pick up the modulators of a track named
// "Bass 2". What follows it becomes the label's tail: "tracks.Bass.fx[0].cutoff" shows as
// "fx[0].cutoff".
void addRemoves (ModsMenuModel& m, const Song& song, const juce::String& prefix)
{
    for (size_t i = 0; i < song.modulators.size(); ++i)
    {
        const auto& mod = song.modulators[i];
        if (mod.target.startsWith (prefix))
            m.removes.push_back ({ modulatorLabel (mod, mod.target.fromFirstOccurrenceOf (prefix, false, false)) + "   - remove", i, mod });
    }
}

// A track cannot duck from itself, so its own index is passed as `except`; a bus passes -1, which
// excludes no track.
void addDuckSources (ModsMenuModel& m, const Song& song, int except)
{
    std::vector<int> candidates;
    for (int t = 0; t < (int) song.tracks.size(); ++t)
        if (t != except)
            candidates.push_back (t);
    for (int t : drumsFirst (song, candidates))
        m.duckSources.add (song.tracks[(size_t) t].name);
}
} // namespace

juce::String modulatorLabel (const SongModulator& mod, const juce::String& tail)
{
    const auto depth = "  (depth " + juce::String (mod.depth, 2) + ")";
    // Any kind other than "follower" is labelled as an LFO.
    if (mod.kind == "follower")
        return "DUCK from " + mod.source + " -> " + tail + depth;
    const auto rate = mod.sync.isNotEmpty() ? mod.sync : juce::String (mod.rateHz, 2) + " Hz";
    return "LFO " + rate + " -> " + tail + depth;
}

std::vector<int> drumsFirst (const Song& song, std::vector<int> tracks)
{
    const auto rank = [&song] (int t)
    {
        const auto name = song.tracks[(size_t) t].name.toLowerCase();
        // Kick is tested first, so "Kick Drum" ranks 0 and not 1.
        return name.contains ("kick") ? 0 : name.contains ("drum") ? 1 : 2;
    };
    // The sort has to be stable to keep song order within a rank: Drums, Bass, Kick, Lead becomes
    // Kick, Drums, Bass, Lead.
    std::stable_sort (tracks.begin(), tracks.end(), [&rank] (int a, int b) { return rank (a) < rank (b); });
    return tracks;
}

ModsMenuModel trackModsMenu (const Song& song, int t)
{
    ModsMenuModel m;
    // An index out of range returns the model with `valid` still false, which buildModsMenu turns
    // into an empty menu.
    if (! juce::isPositiveAndBelow (t, (int) song.tracks.size()))
        return m;
    const auto& track = song.tracks[(size_t) t];
    m.valid = true;
    m.header = track.name.toUpperCase() + " - MODULATION";
    addRemoves (m, song, "tracks." + track.name + ".");
    m.duckTitle = "DUCK this track from...";
    addDuckSources (m, song, t);
    m.lfos.push_back ({ "pan  (1/4)", "pan", "1/4", 0.5 });
    m.lfos.push_back ({ "pan  (1 bar)", "pan", "1/1", 0.5 });
    for (size_t k = 0; k < track.fx.size(); ++k)
        for (const auto& [name, value] : track.fx[k].params)
        {
            juce::ignoreUnused (value);
            if (! offeredForLfo (name))
                continue;
            // The path names the effect by its position in the chain, so "cutoff" on the second
            // effect becomes "fx[1].cutoff".
            const auto path = "fx[" + juce::String ((int) k) + "]." + name;
            const auto text = track.fx[k].id + "  " + name;
            m.lfos.push_back ({ text + "  (1/4)", path, "1/4", 0.35 });
            m.lfos.push_back ({ text + "  (1 bar)", path, "1/1", 0.35 });
        }
    return m;
}

ModsMenuModel busModsMenu (const Song& song, int b)
{
    ModsMenuModel m;
    if (! juce::isPositiveAndBelow (b, (int) song.buses.size()))
        return m;
    const auto& id = song.buses[(size_t) b].id;
    m.valid = true;
    m.header = "BUS " + id.toUpperCase() + " - MODULATION";
    addRemoves (m, song, "buses." + id + ".");
    m.duckTitle = "DUCK this bus from...";
    addDuckSources (m, song, -1);
    return m;
}

juce::PopupMenu buildModsMenu (const ModsMenuModel& m, const ModsMenuActions& run)
{
    juce::PopupMenu menu;
    if (! m.valid)
        return menu;
    menu.addSectionHeader (m.header);
    // The items capture the actions and their own data by value, since a choice may be made after
    // the model is gone. An empty action makes the item do nothing.
    for (const auto& r : m.removes)
        menu.addItem (r.text, [run, index = r.index, record = r.record] { if (run.remove) run.remove (index, record); });
    juce::PopupMenu duck;
    for (const auto& source : m.duckSources)
        duck.addItem (source, [run, source] { if (run.duck) run.duck (source); });
    // With no other track to duck from, the submenu stays visible but disabled.
    menu.addSubMenu (m.duckTitle, duck, ! m.duckSources.isEmpty());
    if (! m.lfos.empty())
    {
        juce::PopupMenu lfo;
        for (const auto& item : m.lfos)
            lfo.addItem (item.text, [run, item] { if (run.lfo) run.lfo (item.parameter, item.sync, item.depth); });
        menu.addSubMenu ("LFO motion on...", lfo, true);
    }
    return menu;
}
} // namespace mivodaw::editing
