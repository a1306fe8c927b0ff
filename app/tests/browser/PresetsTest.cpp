// The preset rail: families, groups, the search with its aliases, the count
// line, a broken library, and the picture of the Sounds rail.
#include "TestSupport.h"
#include "../mainwindow/MainWindowTestSupport.h"
#include "browser/PresetBrowser.h"
#include "browser/PresetModel.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::browser;

namespace
{
// Runs the preset rail's model and view on short hand-made lists and on library.json files written
// to a temporary folder. This fixture gives eight entries in six groups, two of them without a
// category, and the group and match counts below are worked out from it. Model tests set entries
// or openGroups and then call refresh, which rebuilds the rows and matches the expectations read.
// View tests do the same through refreshRows, and send mouse events straight to the content
// component, with callbacks that write down what was asked for.
std::vector<PresetEntry> library()
{
    return { { "Surge XT", "Noir Bass", "Bass" },      { "Surge XT", "dark pad wide", "Pads" }, { "TAL-U-NO-LX", "Juno Keys", "" },
             { "Odin2", "Shadow Lead", "Leads" },      { "Surge XT Effects", "Plate", "" },       { "tal-noisemaker", "bright bell", "Keys" },
             { "Surge XT", "alpha pad", "Pads" },      { "Surge XT", "Dark Pad Slow", "Pads" } };
}

void keepShotOf (juce::Component& c, const char* name) { test::shoot (c, name); }

// Flattens the rows to text. A row without an entry is a group header and prints as its name and
// count in brackets, so one string shows order, grouping and which groups are open.
juce::StringArray names (const PresetModel& m)
{
    juce::StringArray out;
    for (const auto& r : m.rows)
        out.add (r.entry != nullptr ? r.entry->name : "[" + r.group + " " + juce::String (r.count) + "]");
    return out;
}
} // namespace

TEST (Presets, FamiliesAndGroups)
{
    // The number is the index of the plugin's family, and 3 stands for no family. The match looks
    // at the word's case, as the last of these lines shows.
    EXPECT_EQ (presetFamily ("TAL-U-NO-LX"), 0);
    EXPECT_EQ (presetFamily ("Odin2"), 1);
    EXPECT_EQ (presetFamily ("Surge XT Effects"), 2);
    EXPECT_EQ (presetFamily ("tal-noisemaker"), 3) << "a lower-case family word is no family";
    // Without a category the plugin's name serves as the group. Either source is put in lower
    // case, and a category is trimmed too, so " Pads " and "Pads" share one group.
    EXPECT_EQ (presetGroup ({ "Surge XT", "x", "" }), "surge xt");
    EXPECT_EQ (presetGroup ({ "Surge XT", "x", " Pads " }), "pads");
}

TEST (Presets, SearchPhrasesAliasesAndCounts)
{
    PresetModel m;
    m.entries = library();
    m.refresh ({});
    EXPECT_EQ (m.headerRows(), (int) m.rows.size()) << "every group starts collapsed";
    // Groups sort by name and the counts add up to all eight entries. The two entries without a
    // category appear under their plugins.
    EXPECT_EQ (names (m).joinIntoString (","), "[bass 1],[keys 1],[leads 1],[pads 3],[surge xt effects 1],[tal-u-no-lx 1]");
    // Toggling changes only which groups are open; the refresh after it brings the new rows. The
    // pads header is row 3, so its three entries take rows 4 to 6.
    m.toggleGroup ("pads");
    m.refresh ({});
    EXPECT_EQ (names (m)[4], "alpha pad") << "by name ignoring case";
    EXPECT_EQ (names (m)[5], "Dark Pad Slow");
    EXPECT_EQ (names (m)[6], "dark pad wide");

    // The query is trimmed and its case ignored. The four are Noir Bass, dark pad wide, Shadow
    // Lead and Dark Pad Slow.
    m.refresh ("  DARK ");
    EXPECT_EQ (m.matchCount, 4) << "dark finds noir and shadow too";
    EXPECT_EQ (m.countText(), "4 matches");
    // Aliases belong to the single word "dark". As part of a longer phrase it is matched
    // literally, so Noir Bass and Shadow Lead drop out.
    m.refresh ("dark pad");
    EXPECT_EQ (m.matchCount, 2) << "one phrase, no alias";
    m.refresh ("juno");
    EXPECT_EQ (m.countText(), "1 match");
    EXPECT_EQ (m.familyCounts[0], 1);
    m.refresh ("nothing like it");
    EXPECT_EQ (m.countText(), "0 matches");
    EXPECT_TRUE (m.rows.empty());

    // The values lie on both sides of the first thousands separator, and zero takes the plural.
    struct Count
    {
        int entries;
        const char* text;
    } counts[] = { { 999, "999 sounds" }, { 1000, "1,000 sounds" }, { 4366, "4,366 sounds" }, { 0, "0 sounds" } };
    for (const auto& c : counts)
    {
        PresetModel big;
        big.entries.assign ((size_t) c.entries, { "Surge XT", "p", "x" });
        big.refresh ({});
        EXPECT_EQ (big.countText(), c.text);
    }
    EXPECT_EQ (m.rowAt (3.0f), -1) << "no rows";

    // Entries changed in place (same count) are searched and sorted as they are now.
    m.refresh ("zebra");
    EXPECT_EQ (m.matchCount, 0);
    m.entries[0].name = "Zebra Lead";
    m.entries[0].category = "aaa first";
    m.refresh ("zebra");
    ASSERT_EQ (m.matchCount, 1);
    // Matches point into the entries vector itself. Anything that reallocates the vector leaves
    // them dangling until the next refresh.
    EXPECT_EQ (m.matches[0], &m.entries[0]);
    m.refresh ({});
    EXPECT_EQ (m.rows[0].group, "aaa first");
}

// The built-in instruments are sounds of the rail, grouped by the rail's
// instrument categories, before the project's presets; each is heard, given
// to a track, dragged and added as the browser rail's INSTRUMENTS row is.
TEST (Presets, TheBuiltInInstrumentsAreSoundsOfTheRail)
{
    const auto folder = test::makeTempFolder ("sounds");
    const juce::StringArray builtIn { "kick_808", "log_drum", "upright_bass", "nylon_guitar" };
    auto sounds = readSounds (folder, builtIn);
    ASSERT_EQ (sounds.size(), 4u) << "no library.json: the built-in instruments alone";
    // In the same order as builtIn, since the loop compares both by index.
    const char* groups[] = { "built-in drums", "built-in mallets + bells", "built-in bass", "built-in world + more" };
    for (size_t i = 0; i < sounds.size(); ++i)
    {
        EXPECT_EQ (sounds[i].name, builtIn[(int) i]);
        EXPECT_EQ (sounds[i].plugin, "__faust__") << "the probe's word for a built-in design";
        EXPECT_EQ (presetGroup (sounds[i]), groups[i]);
        EXPECT_TRUE (sounds[i].isRailItem());
    }
    // A drag carries its section and name with a line break between them. A preset uses the
    // section PRESETS and joins plugin and name with a bar, as checked below.
    EXPECT_EQ (dragDescription (sounds[0]), "INSTRUMENTS\nkick_808");

    folder.getChildFile ("library.json").replaceWithText ("{ broken");
    EXPECT_EQ (readSounds (folder, builtIn).size(), 4u) << "a broken library.json takes no built-in sound away";
    folder.getChildFile ("library.json").replaceWithText (R"({"vst_presets": [{"plugin": "Surge XT", "name": "Noir Bass", "category": "Bass"}]})");
    sounds = readSounds (folder, builtIn);
    // Built-in sounds come first, so the one preset from the file is at index 4.
    ASSERT_EQ (sounds.size(), 5u);
    EXPECT_FALSE (sounds[4].isRailItem());
    EXPECT_EQ (dragDescription (sounds[4]), "PRESETS\nSurge XT|Noir Bass");

    PresetBrowser b;
    b.setSize (230, 500);
    b.resized();
    b.setSounds (sounds);
    EXPECT_EQ (b.searchBox.getTextToShowWhenEmpty(), "search 5 sounds... (dark pad, BASS, Surge)");
    EXPECT_EQ (b.model.countText(), "5 sounds");
    // Groups start collapsed, and a row in a closed group does not exist. Both targets of the
    // clicks below need their group open before refreshRows.
    b.model.openGroups = { "built-in drums", "bass" };
    b.refreshRows();

    juce::StringArray calls;
    b.onAudition = [&] (const PresetEntry& e) { calls.add ("hear " + e.plugin + " " + e.name); };
    b.onPresetChosen = [&] (const PresetEntry& e) { calls.add ("preset " + e.name); };
    b.onApplyNew = [&] (const PresetEntry& e) { calls.add ("new preset " + e.name); };
    b.onRailItemDoubleClicked = [&] (const juce::String& s, const juce::String& n) { calls.add ("assign " + s + " " + n); };
    b.onRailItemToTracks = [&] (const juce::String& s, const juce::String& n) { calls.add ("new " + s + " " + n); };
    // Finds the row by the entry's name. Headers have no entry and must be skipped before the name
    // is read; -1 means the row is not shown.
    const auto rowOf = [&b] (const juce::String& name)
    {
        for (size_t r = 0; r < b.model.rows.size(); ++r)
            if (b.model.rows[r].entry != nullptr && b.model.rows[r].entry->name == name)
                return (int) r;
        return -1;
    };
    // Builds a mouse event 10 pixels below the top of the given row, from the model's own margin
    // and row height, so it keeps hitting the row if those change.
    const auto at = [&b] (int row)
    {
        const juce::Point<float> p (40.0f, (float) (PresetModel::topMargin + PresetModel::rowHeight * row + 10));
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &b.content, &b.content,
                                 juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 2, false);
    };
    for (const auto* name : { "kick_808", "Noir Bass" })
    {
        const int r = rowOf (name);
        ASSERT_GE (r, 0) << name;
        b.content.mouseDown (at (r));
        b.content.mouseDoubleClick (at (r));
    }
    // The press auditions either kind, and the double-click then splits: a built-in goes out as a
    // rail item, a preset as a preset. The two "new" callbacks write to the same list, so a stray
    // call to them would fail here.
    EXPECT_EQ (calls.joinIntoString (" / "), "hear __faust__ kick_808 / assign INSTRUMENTS kick_808 / hear Surge XT Noir Bass / preset Noir Bass");
    keepShotOf (b, "sounds_rail_built_in.png");
}

TEST (Presets, ABrokenLibraryListsNothing)
{
    const auto folder = test::makeTempFolder ("presets");
    const auto f = folder.getChildFile ("library.json");
    for (const auto& text : { juce::String ("{ broken"), juce::String ("[]"), juce::String ("{\"vst_presets\": 5}"),
                              juce::String::repeatedString ("[", 100000), juce::String ("{\"vst_presets\": [1, {\"name\": 5}]}") })
    {
        f.replaceWithText (text);
        const auto entries = readPresetLibrary (f);
        // Only the last text holds an object in its list, so one entry at most can come back, and
        // its name is a number.
        EXPECT_LE (entries.size(), 1u);
        for (const auto& e : entries)
            EXPECT_TRUE (e.name.isEmpty()) << "a name of the wrong type reads as empty";
    }
    EXPECT_TRUE (readPresetLibrary (folder.getChildFile ("missing.json")).empty());
    f.replaceWithText (R"({"vst_presets": [{"plugin": "Surge XT", "name": "Noir Bass", "category": "Bass"}], "other": 1})");
    ASSERT_EQ (readPresetLibrary (f).size(), 1u);

    PresetBrowser b;
    b.setSize (230, 500);
    b.resized();
    b.model.entries = library();
    b.model.openGroups = { "pads", "bass" };
    b.refreshRows();
    const auto shot = test::shoot (b, "sounds_rail.png");
    // Six headers, three pads and one bass make 10 rows, so the height is 22 * 10 + 8 = 228.
    EXPECT_EQ (b.content.getHeight(), 22 * (int) b.model.rows.size() + 8);
    EXPECT_GT (shot.getPixelAt (100, 8).getAlpha(), 0);
}
