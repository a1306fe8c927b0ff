/*
 * Turns the sounds a project offers into a searchable, grouped list of rows. readSounds gathers
 * the built-in instruments and the library presets as entries; PresetModel::refresh indexes them
 * again if their texts changed, walks them in sorted order and rebuilds the matches, counts and
 * rows. Rows and matches point into entries, so refresh must run after entries changes and before
 * they are read again. toggleGroup alters only openGroups, which the rows follow at the next
 * refresh.
 */
#include "browser/PresetModel.h"
#include "base/Json.h"
#include "base/SameText.h"
#include "browser/RailModel.h"
#include <algorithm>

namespace mivodaw::browser
{
// The words are tried in order and the first hit wins, so a name holding both Odin and Effects is
// family 1.
int presetFamily (const juce::String& plugin)
{
    return plugin.contains ("TAL") ? 0 : plugin.contains ("Odin") ? 1 : plugin.contains ("Effects") ? 2 : 3;
}

juce::Colour presetFamilyColour (int family)
{
    // jlimit keeps the index within the four colours: family 7 gets the last one, -1 the first.
    static const juce::uint32 colours[] = { 0xffe0b34c, 0xff5cc8ff, 0xffb08aff, 0xff7ddc8a };
    return juce::Colour (colours[juce::jlimit (0, 3, family)]);
}

juce::String presetGroup (const PresetEntry& e) { return (e.category.isNotEmpty() ? e.category : e.plugin).trim().toLowerCase(); }

juce::String thousands (int n)
{
    if (n < 1000)
        return juce::String (n);
    // The remainder is padded to three digits: 4006 splits into 4 and 6 and reads "4,006".
    return juce::String (n / 1000) + "," + juce::String (n % 1000).paddedLeft ('0', 3);
}

std::vector<PresetEntry> readPresetLibrary (const juce::File& file)
{
    base::JsonLimits limits;
    // 16 shifted left by 20 bits is 16 MiB, the size limit handed to the parser.
    limits.maxBytes = std::size_t (16) << 20;
    juce::Result result = juce::Result::ok();
    // library.json sits at the project root: a link out of it is not followed.
    const auto doc = base::parseJsonFile (file, file.getParentDirectory(), limits, result);
    std::vector<PresetEntry> out;
    // The array belongs to doc, so doc has to stay alive until the loop below has copied the
    // texts.
    const auto* list = doc.isObject() ? doc.getProperty ("vst_presets", {}).getArray() : nullptr;
    if (list == nullptr)
        return out;
    auto text = [] (const juce::var& v, const char* key)
    {
        // A missing key or a number gives an empty text; nothing is converted to a string.
        const auto x = v.getProperty (key, {});
        return x.isString() ? x.toString() : juce::String();
    };
    for (const auto& e : *list)
        if (e.isObject())
            out.push_back ({ text (e, "plugin"), text (e, "name"), text (e, "category"), {} });
    return out;
}

std::vector<PresetEntry> builtInSoundEntries (const juce::StringArray& instruments)
{
    std::vector<PresetEntry> out;
    out.reserve ((size_t) instruments.size());
    for (const auto& name : instruments)
        out.push_back ({ "__faust__", name, "built-in " + instrumentCategory (name).toLowerCase(), "INSTRUMENTS" });
    return out;
}

juce::String dragDescription (const PresetEntry& e)
{
    return e.isRailItem() ? e.railSection + "\n" + e.name : "PRESETS\n" + e.plugin + "|" + e.name;
}

std::vector<PresetEntry> readSounds (const juce::File& root, const juce::StringArray& instruments)
{
    // Built-ins go in first, and the stable sort in indexEntries keeps them ahead of a preset with
    // the same group and name.
    auto sounds = builtInSoundEntries (instruments);
    const auto library = root.getChildFile ("library.json");
    if (library.existsAsFile())
        for (auto& preset : readPresetLibrary (library))
            sounds.push_back (std::move (preset));
    return sounds;
}

// Compares entries with the index position by position, so a reordering also causes a rebuild.
// railSection is not compared because nothing in the index is derived from it.
void PresetModel::indexEntries()
{
    bool same = indexed.size() == entries.size();
    for (size_t i = 0; same && i < entries.size(); ++i)
    {
        const auto& e = entries[i];
        const auto& x = indexed[i];
        same = base::sameText (e.plugin, x.plugin) && base::sameText (e.name, x.name) && base::sameText (e.category, x.category);
    }
    if (same)
        return;
    indexed.clear();
    indexed.reserve (entries.size());
    // The search text joins plug-in, category and name with spaces, so a phrase can span
    // neighbouring fields: for Surge, Bass, Deep, "surge bass" hits but "surge deep" does not.
    for (const auto& e : entries)
        indexed.push_back ({ e.plugin, e.name, e.category, (e.plugin + " " + e.category + " " + e.name).toLowerCase(), presetGroup (e),
                             presetFamily (e.plugin) });
    order.resize (entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Groups are already lower-cased, so a plain compare will do; names keep their case and need
    // the case-blind one.
    std::stable_sort (order.begin(), order.end(), [this] (size_t a, size_t b)
    {
        const int g = indexed[a].group.compare (indexed[b].group);
        return g != 0 ? g < 0 : indexed[a].name.compareIgnoreCase (indexed[b].name) < 0;
    });
}

void PresetModel::refresh (const juce::String& searchText)
{
    query = searchText.trim().toLowerCase();
    matches.clear();
    matchCount = 0;
    familyCounts = {};
    juce::StringArray tokens;
    if (query.isNotEmpty())
        tokens.add (query); // the whole text is one phrase: "dark pad" is not "dark" or "pad"
    static const std::pair<const char*, const char*> aliases[] = {
        { "dark", "deep night noir shadow black" },          { "warm", "analog vintage tape soft" },
        { "bright", "shine sparkle glass air crystal" },     { "aggressive", "aggro hard dist grit acid monster rage" },
        { "dreamy", "dream float haze cloud wash lush" },    { "retro", "80 vintage juno dx mks analog" },
    };
    // Only a query that is exactly the alias word widens: "dark" also finds "night", while "dark
    // pad" stays one phrase.
    for (const auto& [word, more] : aliases)
        if (query == word)
            tokens.addTokens (more, " ", {});
    indexEntries();
    // Walking the entries in group-then-name order leaves the matches sorted.
    std::vector<size_t> hits;
    hits.reserve (order.size());
    for (const size_t i : order)
    {
        bool hit = query.isEmpty();
        for (int t = 0; ! hit && t < tokens.size(); ++t)
            hit = indexed[i].text.contains (tokens[t]);
        if (! hit)
            continue;
        ++matchCount;
        ++familyCounts[(size_t) indexed[i].family];
        // matches and hits grow together, so matches[k] is the entry whose index is hits[k]; the
        // row loop relies on that.
        matches.push_back (&entries[i]);
        hits.push_back (i);
    }
    rows.clear();
    for (size_t i = 0; i < hits.size();)
    {
        // Equal groups are adjacent after the sort, so j runs to the end of the group. With groups
        // bass, bass, pads the first pass covers 0 to 2 and gives a header with count 2, even when
        // the group is collapsed.
        const auto& group = indexed[hits[i]].group;
        size_t j = i;
        while (j < hits.size() && indexed[hits[j]].group == group)
            ++j;
        rows.push_back ({ nullptr, group, (int) (j - i) });
        if (expanded (group))
            for (size_t k = i; k < j; ++k)
                rows.push_back ({ matches[k], {}, 0 });
        i = j;
    }
}

// While a query is set every group counts as expanded, so a toggle made then shows only once the
// search is cleared.
void PresetModel::toggleGroup (const juce::String& group)
{
    if (openGroups.contains (group))
        openGroups.removeString (group);
    else
        openGroups.add (group);
}

juce::String PresetModel::countText() const
{
    if (query.isNotEmpty())
        return juce::String (matchCount) + (matchCount == 1 ? " match" : " matches");
    return thousands ((int) entries.size()) + " sounds";
}

int PresetModel::rowAt (float y) const
{
    if (y < -17.0f)
        return -1;
    // The cast truncates toward zero, so y = -17 gives -21 / 22 and still lands on row 0, as does
    // the top margin; y = 26 gives row 1.
    const int r = (int) ((y - (float) topMargin) / (float) rowHeight);
    return juce::isPositiveAndBelow (r, (int) rows.size()) ? r : -1;
}

int PresetModel::headerRows() const
{
    return (int) std::count_if (rows.begin(), rows.end(), [] (const Row& r) { return r.entry == nullptr; });
}
} // namespace mivodaw::browser
