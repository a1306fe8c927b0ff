/*
 * Builds the browser rail's flat list of rows and answers clicks on it. rebuildRows filters the
 * instruments and the other name lists, puts a describe answer on top while its query still
 * stands, and writes headers and names into items; appendSection does this for each section after
 * the instruments. leftPress changes the open groups or the project cut and rebuilds at once, or
 * else moves the selection. Row numbers hold only until the next rebuild, which clears
 * selectedIndex.
 */
#include "browser/RailModel.h"
#include "theme/SoundCategories.h"
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace mivodaw::browser
{
const juce::String& showAllName()
{
    static const juce::String name = juce::String::charToString ((juce::juce_wchar) 0x1a) + "ll";
    return name;
}

// Both parts must match, so a row of the same name in another section is an ordinary row.
bool RailItem::isShowAll() const { return section == "PROJECTS" && name == showAllName(); }

// This order is the order of the category headers, and rebuildRows uses the position in it as an
// index. A category returned by instrumentCategory should be listed here too.
const juce::StringArray& instrumentCategories()
{
    static const juce::StringArray order { "DRUMS", "BASS", "KEYS", "LEADS", "PADS + VOICES", "MALLETS + BELLS",
                                           "BRASS + WINDS", "WORLD + MORE", "FX" };
    return order;
}

// Files a name under the first rule with a word found anywhere in it, whatever its case. Rule
// order matters because words contain each other: "harp" holds "arp" but is a mallet before LEADS
// is tried, and "trim" holds "rim" but is FX before DRUMS. "808_bass" is filed under DRUMS.
juce::String instrumentCategory (const juce::String& nameIn)
{
    struct Rule
    {
        const char* category;
        std::initializer_list<const char*> words;
    };
    // Tested in this order: "log_drum" is a mallet before it is a drum.
    static const Rule rules[] = {
        { "FX", { "fx_", "reverb", "delay", "filter", "saturate", "widen", "pump", "trim", "brickwall", "compress" } },
        { "MALLETS + BELLS", { "marimba", "kalimba", "steel", "vibra", "log_", "bell", "glock", "harp", "chime" } },
        { "DRUMS", { "kick", "snare", "hat", "clap", "perc", "808", "drum", "909", "rim", "shaker", "tom", "cymbal", "clave", "timpani" } },
        { "BASS", { "bass", "sub", "reese", "wobble" } },
        { "KEYS", { "organ", "key", "rhodes", "clav", "piano", "accordion" } },
        { "BRASS + WINDS", { "sax", "brass", "horn", "trumpet" } },
        { "LEADS", { "saw", "lead", "pluck", "acid", "arp", "flute", "whistle" } },
        { "PADS + VOICES", { "pad", "string", "vox", "choir", "drone" } },
    };
    const auto name = nameIn.toLowerCase();
    for (const auto& rule : rules)
        for (const char* word : rule.words)
            if (name.contains (word))
                return rule.category;
    return "WORLD + MORE";
}

// Shows a score as two digits after a point: 0.07 gives ".07". Anything above 0.99 stays at ".99",
// which keeps the text three characters long; a negative or non-finite score gives ".00".
juce::String describeScoreText (double score)
{
    int p = 0;
    if (std::isfinite (score) && score >= 0.0)
        p = score > 0.99 ? 99 : (int) std::lround (score * 100.0);
    return "." + juce::String (p).paddedLeft ('0', 2);
}

// Turns a describe answer into rows that carry the ordinary KITS and INSTRUMENTS sections, so
// menus and drags treat them like any other row. Entries whose id is not a string or lacks the
// expected prefix are skipped.
std::vector<RailItem> describeRowsFromAnswer (const juce::var& answer)
{
    std::vector<RailItem> rows;
    auto add = [&rows] (const juce::String& section, const juce::String& name, const juce::String& shown, const juce::var& score)
    {
        RailItem r;
        r.section = section;
        r.name = name;
        r.colour = juce::Colour (railColour::describe);
        // A score that is missing or not a number counts as 0 and shows as ".00".
        const double s = score.isDouble() || score.isInt() || score.isInt64() ? (double) score : 0.0;
        r.display = shown + "   " + describeScoreText (s);
        rows.push_back (r);
    };
    juce::StringArray kitsTaken;
    if (const auto* results = answer.getProperty ("results", {}).getArray())
        for (const auto& e : *results)
        {
            // At most five kits are taken, and the voices below fill up to nine rows in all: five
            // kits leave room for four voices, no kits for nine.
            if ((int) rows.size() >= 5)
                break;
            const auto id = e.getProperty ("id", {}).isString() ? e.getProperty ("id", {}).toString() : juce::String();
            if (! id.startsWith ("kit:"))
                continue;
            // Keeps the part between the first two colons: "kit:dusty:kick" gives "dusty". Several
            // hits in one kit would repeat it, so only the first one makes a row and lends its
            // score.
            const auto kit = id.substring (4).upToFirstOccurrenceOf (":", false, false);
            if (kit.isEmpty() || kitsTaken.contains (kit))
                continue;
            kitsTaken.add (kit);
            // Names up to 22 characters are shown whole; longer ones are cut to 21 plus "..". Only
            // the display text is cut, the row's name stays complete.
            add ("KITS", kit, kit.length() < 23 ? kit : kit.substring (0, 21) + "..", e.getProperty ("score", {}));
        }
    if (const auto* voices = answer.getProperty ("voices", {}).getArray())
        for (const auto& e : *voices)
        {
            if ((int) rows.size() >= 9)
                break;
            const auto id = e.getProperty ("id", {}).isString() ? e.getProperty ("id", {}).toString() : juce::String();
            // Length 6 is the bare prefix "voice:" with no name after it.
            if (! id.startsWith ("voice:") || id.length() == 6)
                continue;
            const auto voice = id.substring (6);
            add ("INSTRUMENTS", voice, voice, e.getProperty ("score", {}));
        }
    return rows;
}

// Headers and the show-all row get no items. The two flags only enable or grey the entries that
// need them; the entries are listed either way.
std::vector<RailMenuItem> railMenuFor (const RailItem& row, bool canAddNew, bool canToLauncher)
{
    using D = RailMenuItem::Does;
    if (row.isHeader() || row.isShowAll())
        return {};
    if (row.section == "CRATE")
        return { { "Audition (looped, 2x-click)", D::activate, true },
                 { "Place into song (new tracks)", D::addNew, canAddNew },
                 { "To launcher slots (new scene)", D::toLauncher, canToLauncher } };
    if (row.section == "PROJECTS")
        return { { "Open project (2x-click)", D::activate, true } };
    if (row.section == "GROOVES")
        return { { "pointed at it - the producer sees this feel", D::nothing, false },
                 { "drag onto a lane to APPLY the groove", D::nothing, false } };
    // Reached by every section not handled above, such as INSTRUMENTS, KITS and VST3.
    return { { "Assign to selected track (2x-click)", D::activate, true }, { "Add as NEW track", D::addNew, canAddNew } };
}

// For an instrument this is the same text that dragDescription gives a built-in entry of the
// Sounds rail.
juce::String railDragPayload (const RailItem& row) { return row.section + "\n" + row.name; }

// These two sections start open; the others wait for a click or a filter.
RailModel::RailModel() { openGroups = { "CRATE", "PROJECTS" }; }

// A filter opens every group, so matches are never hidden behind a closed header.
bool RailModel::collapsed (const RailItem& header) const { return currentFilter.isEmpty() && ! openGroups.contains (header.section); }

void RailModel::toggleGroup (const juce::String& group)
{
    if (openGroups.contains (group))
        openGroups.removeString (group);
    else
        openGroups.add (group);
}

// An empty result means either that the section has no labels or that this name has none.
juce::String RailModel::labelFor (const RailItem& row) const
{
    const std::map<juce::String, juce::String>* labels = row.section == "CRATE"      ? &crateLabels
                                                         : row.section == "PROJECTS" ? &projectLabels
                                                         : row.section == "GROOVES"  ? &grooveLabels
                                                                                     : nullptr;
    if (labels == nullptr)
        return {};
    const auto it = labels->find (row.name);
    return it != labels->end() ? it->second : juce::String();
}

namespace
{
// The filter's case-blind test, run for every row on every keystroke: plain
// ASCII texts (nearly all names) are compared byte by byte without the
// library's per-character case tables; anything else goes the library's way.
bool railTextHolds (const juce::String& text, const juce::String& filter)
{
    const char* hay = text.toRawUTF8();
    const char* needle = filter.toRawUTF8();
    const auto hayLength = std::strlen (hay), needleLength = std::strlen (needle);
    const auto ascii = [] (const char* t, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            if ((unsigned char) t[i] >= 0x80)
                return false;
        return true;
    };
    // A byte of 0x80 or more belongs to a multi-byte UTF-8 character, which the byte-wise folding
    // below cannot handle.
    if (! ascii (hay, hayLength) || ! ascii (needle, needleLength))
        return text.containsIgnoreCase (filter);
    if (needleLength == 0)
        return true;
    const auto lower = [] (char c) { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; };
    // Written as a sum because the lengths are unsigned: with 3 characters of text and a filter of
    // 5, hayLength - needleLength would wrap to a huge number, while 0 + 5 <= 3 just ends the
    // loop.
    for (size_t start = 0; start + needleLength <= hayLength; ++start)
    {
        size_t i = 0;
        while (i < needleLength && lower (hay[start + i]) == lower (needle[i]))
            ++i;
        if (i == needleLength)
            return true;
    }
    return false;
}

// Lets juce::String be the key of the unordered_set in appendSection.
struct RailNameHash
{
    size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hashCode64(); }
};
} // namespace

// Adds one section: a header with the number of matches, then the names if the group is open or a
// filter is set. A name is kept when it or its label holds the filter. Without matches not even
// the header appears.
void RailModel::appendSection (const juce::String& section, const juce::StringArray& list, juce::uint32 colour,
                               const std::map<juce::String, juce::String>* labels)
{
    // The names whose label matches, found once per keystroke by walking the
    // labels instead of looking every name up in them.
    std::unordered_set<juce::String, RailNameHash> labelHits;
    if (currentFilter.isNotEmpty() && labels != nullptr)
        for (const auto& [name, label] : *labels)
            if (railTextHolds (label, currentFilter))
                labelHits.insert (name);
    juce::StringArray matches;
    for (const auto& name : list)
        if (currentFilter.isEmpty() || railTextHolds (name, currentFilter) || (! labelHits.empty() && labelHits.count (name) > 0))
            matches.add (name);
    if (matches.isEmpty())
        return;
    items.push_back ({ section, {}, juce::Colour (colour), false, matches.size(), {} });
    if (currentFilter.isEmpty() && ! openGroups.contains (section))
        return;
    // Fourteen projects are listed in full; fifteen give 12 names and a show-all row that carries
    // the full count of 15. A filter or showAllProjects lifts the cut.
    const bool cut = section == "PROJECTS" && currentFilter.isEmpty() && ! showAllProjects && matches.size() > 14;
    const int shown = cut ? 12 : matches.size();
    for (int i = 0; i < shown; ++i)
        items.push_back ({ section, matches[i], juce::Colour (colour), false, -1, {} });
    if (cut)
        items.push_back ({ section, showAllName(), juce::Colour (colour), false, matches.size(), {} });
}

void RailModel::rebuildRows (const juce::String& filterText)
{
    // leftPress passes currentFilter itself as the argument; trim makes a new string before the
    // assignment, so that works. It must be set before the sections are added, as appendSection
    // reads it.
    currentFilter = filterText.trim();
    items.clear();
    if (! describeItems.empty())
    {
        if (currentFilter == describeQuery)
        {
            items.push_back ({ "DESCRIBE", {}, juce::Colour (railColour::describe), false, (int) describeItems.size(), {} });
            items.insert (items.end(), describeItems.begin(), describeItems.end());
        }
        else
            describeItems.clear(); // edited words leave the answer for good
    }

    // Each matching instrument is filed once per keystroke (the keyword test
    // lower-cases the name), then the categories are walked in their order.
    const auto& categories = instrumentCategories();
    // Holds pointers into instruments, so that list must not change before the rows are written.
    std::vector<std::vector<const juce::String*>> filed ((size_t) categories.size());
    int matching = 0;
    for (const auto& name : instruments)
        if (currentFilter.isEmpty() || railTextHolds (name, currentFilter))
        {
            const int c = categories.indexOf (instrumentCategory (name));
            // indexOf gives -1 for a category missing from the list; jmax then files the name
            // under the first category instead of indexing out of range.
            filed[(size_t) juce::jmax (0, c)].push_back (&name);
            ++matching;
        }
    if (matching > 0)
    {
        items.push_back ({ "INSTRUMENTS", {}, juce::Colour (railColour::instruments), false, matching, {} });
        for (int c = 0; c < categories.size(); ++c)
        {
            const auto& inCategory = filed[(size_t) c];
            if (inCategory.empty())
                continue;
            // A category header carries the category as its section, so a click toggles that
            // category alone. The names below it carry INSTRUMENTS, which is what menus and drags
            // read.
            const auto& category = categories[c];
            items.push_back ({ category, {}, theme::soundCategoryColour (*inCategory[0]), true, (int) inCategory.size(), {} });
            if (currentFilter.isNotEmpty() || openGroups.contains (category))
                for (const auto* name : inCategory)
                    items.push_back ({ "INSTRUMENTS", *name, juce::Colour (railColour::instruments), false, -1, {} });
        }
    }
    appendSection ("GROOVES", grooves, railColour::grooves, &grooveLabels);
    appendSection ("KITS", kits, railColour::kits, nullptr);
    appendSection ("VST3", vst3Plugins, railColour::vst3, nullptr);
    appendSection ("CRATE", crateLoops, railColour::crate, &crateLabels);
    appendSection ("PROJECTS", projects, railColour::projects, &projectLabels);
    // The rows have moved, so an old index could point at a different sound.
    selectedIndex = -1;
}

int RailModel::rowAt (float y) const
{
    if (y < -16.0f)
        return -1;
    const int r = (int) ((y - (float) topMargin) / (float) rowHeight); // truncated toward zero: the top margin is row 0's
    return juce::isPositiveAndBelow (r, (int) items.size()) ? r : -1;
}

// Returns true only when the press has just selected a row. Headers and the show-all row rebuild
// the list and return false.
bool RailModel::leftPress (int r)
{
    const auto* item = row (r);
    if (item == nullptr)
        return false;
    if (item->isHeader())
    {
        // The section is read before the rebuild, because rebuildRows empties items; item must not
        // be used after it.
        toggleGroup (item->section);
        rebuildRows (currentFilter);
        return false;
    }
    if (item->isShowAll())
    {
        showAllProjects = true;
        rebuildRows (currentFilter);
        return false;
    }
    // A second press on the selected row clears it: with r = 3 and 3 selected, the index becomes
    // -1 and the result is false.
    selectedIndex = selectedIndex == r ? -1 : r;
    return selectedIndex == r;
}

// Selects without toggling, so a right press on the selected row leaves it selected.
bool RailModel::rightPress (int r)
{
    const auto* item = row (r);
    if (item == nullptr || item->isHeader() || item->isShowAll())
        return false;
    selectedIndex = r;
    return true;
}
} // namespace mivodaw::browser
