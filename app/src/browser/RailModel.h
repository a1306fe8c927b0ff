#pragma once
// What the browser rail shows and does, without a component: its rows from
// the lists, the filter and the open groups (instruments under nine
// categories, grooves, kits, plug-ins, crate loops, projects, the describe
// answer on top), the row geometry, the three row menus as item lists and
// what a dragged row carries. The rail component paints and routes the
// mouse through it. Message thread.
#include <juce_graphics/juce_graphics.h>
#include <map>
#include <vector>

namespace mivodaw::browser
{
struct RailItem
{
    juce::String section; // a section ("INSTRUMENTS" ...) or, for a category header, the category
    juce::String name;    // empty for every header
    juce::Colour colour;
    bool isCategory = false;
    int count = -1; // headers: items counted before collapsing; the show-all row: all projects
    juce::String display; // shown instead of the name when not empty (describe rows)

    bool isHeader() const { return name.isEmpty(); }
    bool isShowAll() const;
};

// The reserved name of the "... all N projects" row (never a real item's).
const juce::String& showAllName();

// The nine categories in display order, and the one a name files under
// (keywords tested in their own order; WORLD + MORE for the rest).
const juce::StringArray& instrumentCategories();
juce::String instrumentCategory (const juce::String& name);

// Section colours.
namespace railColour
{
constexpr juce::uint32 describe = 0xffc792ea, instruments = 0xff7c9bff, grooves = 0xffc792ea, kits = 0xff3ddc97,
                       vst3 = 0xffffb86b, crate = 0xffffd36b, projects = 0xff8fb4e8;
}

// ".58": a score as a two-digit share (below 0 or not a number: ".00";
// above 0.99: ".99").
juce::String describeScoreText (double score);

// The rows of one describe answer: up to five kits (one per kit name, shown
// name cut to 21 + ".." from 23 characters), then voices up to nine rows.
std::vector<RailItem> describeRowsFromAnswer (const juce::var& answer);

struct RailMenuItem
{
    enum class Does
    {
        activate,
        addNew,
        toLauncher,
        nothing
    };
    juce::String label;
    Does does = Does::nothing;
    bool enabled = true;
};
// The right-click menu of an item row (its title is the item's name).
std::vector<RailMenuItem> railMenuFor (const RailItem& row, bool canAddNew, bool canToLauncher);

// "INSTRUMENTS\nfmbell": what a dragged row carries.
juce::String railDragPayload (const RailItem& row);

class RailModel
{
public:
    RailModel();

    // The lists the window fills, in its order.
    juce::StringArray instruments, kits, vst3Plugins, crateLoops, grooves, projects;
    std::map<juce::String, juce::String> crateLabels, grooveLabels, projectLabels;
    juce::String currentSong;
    std::vector<RailItem> describeItems;
    juce::String describeQuery;
    juce::StringArray openGroups;
    bool showAllProjects = false;

    std::vector<RailItem> items;
    int selectedIndex = -1;

    // The rows again for the filter text (trimmed here); drops the selection.
    // A describe answer shows while the filter equals its query; any other
    // filter drops it for good.
    void rebuildRows (const juce::String& filterText);
    const juce::String& filter() const { return currentFilter; }

    // A header shows collapsed when the filter is empty and its section (or
    // category) is not open.
    bool collapsed (const RailItem& header) const;
    void toggleGroup (const juce::String& group);

    const RailItem* row (int index) const
    {
        return juce::isPositiveAndBelow (index, (int) items.size()) ? &items[(size_t) index] : nullptr;
    }
    const RailItem* selected() const { return row (selectedIndex); }

    // Geometry: row i from y = 4 + 21 i, 21 high; the row under a y (-1 for
    // none; y below -16 is none too).
    static constexpr int rowHeight = 21, topMargin = 4;
    int rowAt (float y) const;
    static int rowTop (int index) { return topMargin + rowHeight * index; }
    int contentHeight() const { return rowHeight * (int) items.size() + 8; }
    static int contentWidth (int railWidth) { return std::max (60, railWidth - 10); }

    // A left press on row r: a header opens or closes its group, the show-all
    // row lists every project, an item row is selected (or unselected when it
    // was). True when the row is now selected (the owner tells `onSelect`).
    bool leftPress (int r);
    // A right press on an item row selects it (no `onSelect`); false when the
    // row has no menu (a header, the show-all row, no row).
    bool rightPress (int r);

    // The label a row shows beside its name (crate, projects) or after it (grooves).
    juce::String labelFor (const RailItem& row) const;

private:
    void appendSection (const juce::String& section, const juce::StringArray& list, juce::uint32 colour,
                        const std::map<juce::String, juce::String>* labels);
    juce::String currentFilter;
};
} // namespace mivodaw::browser
