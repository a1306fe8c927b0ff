#pragma once
// What the preset rail ("Sounds") shows, without a component: the sounds
// this build has (every built-in instrument, grouped by the rail's instrument
// categories, and the plug-in presets of library.json when the project ships
// one), matched by the search text (one phrase, plus the words of an alias
// such as "dark"), sorted by group and name, headers with counts, per-family
// counts and the count line. Message thread.
#include <juce_graphics/juce_graphics.h>
#include <array>
#include <vector>

namespace mivodaw::browser
{
struct PresetEntry
{
    juce::String plugin, name, category;
    // A built-in instrument's entry is the browser rail's row of this section
    // ("INSTRUMENTS"): heard, assigned, dropped and added as that row is.
    // Empty for a plug-in preset.
    juce::String railSection {};

    bool isRailItem() const { return railSection.isNotEmpty(); }
};

// The built-in instruments as entries: plug-in "__faust__" (the preset
// probe renders the built-in design of that name), category "built-in "
// and the rail's category of the name ("built-in drums"), section INSTRUMENTS.
std::vector<PresetEntry> builtInSoundEntries (const juce::StringArray& instruments);

// What a dragged entry carries: a built-in instrument the browser rail's
// "INSTRUMENTS\n<name>", a preset "PRESETS\n<plug-in>|<preset>".
juce::String dragDescription (const PresetEntry&);

// Everything the rail lists for a project: the built-in instruments, then the
// presets of its library.json (none when it has none).
std::vector<PresetEntry> readSounds (const juce::File& root, const juce::StringArray& instruments);

// TAL, Odin, Effects or other (0..3), by case-sensitive words of the plug-in's name.
int presetFamily (const juce::String& plugin);
juce::Colour presetFamilyColour (int family);
// The entry's group: its category, else its plug-in, trimmed and lower-cased.
juce::String presetGroup (const PresetEntry&);
// "4,366": one thousands comma from 1,000.
juce::String thousands (int n);

// The "vst_presets" of a library file; none when missing, broken or not a list.
std::vector<PresetEntry> readPresetLibrary (const juce::File& file);

class PresetModel
{
public:
    std::vector<PresetEntry> entries;
    juce::StringArray openGroups; // lower-cased; empty: every group collapsed

    struct Row
    {
        const PresetEntry* entry = nullptr; // null: a group header
        juce::String group;
        int count = 0;
    };
    std::vector<Row> rows;
    std::vector<const PresetEntry*> matches;
    int matchCount = 0;
    std::array<int, 4> familyCounts {};
    juce::String query; // trimmed, lower-cased

    void refresh (const juce::String& searchText);
    void toggleGroup (const juce::String& group);
    bool expanded (const juce::String& group) const { return query.isNotEmpty() || openGroups.contains (group); }

    // "1 match", "12 matches" with a query; "4,366 sounds" without.
    juce::String countText() const;

    static constexpr int rowHeight = 22, topMargin = 4;
    int rowAt (float y) const;
    int contentHeight() const { return rowHeight * (int) rows.size() + 8; }
    int headerRows() const;

private:
    // Per entry, what a keystroke reads: the lower-cased search text, the
    // group and the family, and every entry's place in group-then-name order.
    // Built again whenever `entries` no longer holds the texts it was built from.
    struct Indexed
    {
        juce::String plugin, name, category; // shared copies of the entry's texts
        juce::String text, group;
        int family = 3;
    };
    std::vector<Indexed> indexed;
    std::vector<size_t> order;
    void indexEntries();
};
} // namespace mivodaw::browser
