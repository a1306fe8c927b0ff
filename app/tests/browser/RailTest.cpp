// The browser rail: its rows from the lists, the filter and the open groups,
// the category rule, the describe answer's rows, the row menus, what a drag
// carries and the picture of a full rail.
#include "TestSupport.h"
#include "../mainwindow/MainWindowTestSupport.h"
#include "browser/BrowserRail.h"
#include "browser/RailModel.h"
#include "theme/LaneTints.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::browser;

namespace
{
// Drives RailModel without a window: tests fill its public lists, call rebuildRows with a filter
// text and compare the resulting items. This helper turns those items into short strings, one for
// each row, so a position in the text list is also a valid index into items. Presses act on row
// indexes and change the open groups or the selection, which later rebuilds keep, so the steps
// inside a test depend on each other. The last test hands the same model to a BrowserRail and
// inspects the painted picture.
juce::StringArray rowTexts (const RailModel& m)
{
    juce::StringArray out;
    for (const auto& r : m.items)
        out.add (r.isHeader() ? "[" + r.section + "]" : r.isShowAll() ? juce::String ("<all ") + juce::String (r.count) + ">" : r.name);
    return out;
}

// Counts from 1, so the last name carries the number n, and "song16" can be added later without
// repeating a name.
juce::StringArray numbered (const char* stem, int n)
{
    juce::StringArray out;
    for (int i = 1; i <= n; ++i)
        out.add (stem + juce::String (i));
    return out;
}

juce::var json (const char* text) { return juce::JSON::parse (text); }
} // namespace

TEST (Rail, InstrumentsFileUnderTheirCategory)
{
    // Several names contain a word of another category: log_drum belongs with the mallets and not
    // under DRUMS, so the order in which words are tried matters. Kick_909 shows that capitals
    // make no difference.
    struct Case
    {
        const char* name;
        const char* category;
    } cases[] = { { "fx_chorus", "FX" },           { "log_drum", "MALLETS + BELLS" }, { "harpsichord", "MALLETS + BELLS" },
                  { "upright_bass", "BASS" },      { "tanpura_drone", "PADS + VOICES" }, { "nylon_guitar", "WORLD + MORE" },
                  { "Kick_909", "DRUMS" },         { "rhodes_mk1", "KEYS" },           { "alto_sax", "BRASS + WINDS" },
                  { "acid303", "LEADS" } };
    for (const auto& c : cases)
        EXPECT_EQ (instrumentCategory (c.name), c.category) << c.name;
}

TEST (Rail, SectionsCollapseOpenAndFilter)
{
    RailModel m;
    m.rebuildRows ({});
    EXPECT_TRUE (m.items.empty()) << "empty lists: no rows";
    // With no rows the height is just the margins. The width has a lower limit too: 20 asked for
    // gives 60.
    EXPECT_EQ (m.contentHeight(), 8);
    EXPECT_EQ (RailModel::contentWidth (20), 60);

    m.instruments = { "acid303", "kick_808", "pad_warm" };
    m.grooves = { "mpc_swing", "straight" };
    m.grooveLabels = { { "mpc_swing", "from funky_break_ta" } };
    m.kits = { "909_kit" };
    m.crateLoops = { "dark_loop-1219-1200-1" };
    m.crateLabels = { { "dark_loop-1219-1200-1", "124 - F#m" } };
    m.projects = { "demo" };
    m.rebuildRows ({});
    // Instruments: the header and its category headers only; CRATE and PROJECTS open.
    EXPECT_EQ (rowTexts (m).joinIntoString (","),
               "[INSTRUMENTS],[DRUMS],[LEADS],[PADS + VOICES],[GROOVES],[KITS],[CRATE],dark_loop-1219-1200-1,[PROJECTS],demo");

    // A category header opens its own rows; the INSTRUMENTS header hides nothing.
    EXPECT_FALSE (m.leftPress (1));
    // The press has already rebuilt the rows, with no rebuildRows call in between. DRUMS is at
    // index 1, so its only instrument appears right below it at 2. The false result says that a
    // header was pressed and nothing was selected.
    EXPECT_EQ (rowTexts (m)[2], "kick_808");
    const int instrumentsRows = (int) m.items.size();
    // This press does change the header's open state, which is checked at the end of the test, but
    // the category headers below it stay visible either way.
    m.leftPress (0);
    EXPECT_EQ ((int) m.items.size(), instrumentsRows);

    // The filter shows every match expanded; labels match for grooves, crate and projects.
    m.rebuildRows ("  f#M ");
    EXPECT_EQ (rowTexts (m).joinIntoString (","), "[CRATE],dark_loop-1219-1200-1");
    m.rebuildRows ("funky");
    EXPECT_EQ (rowTexts (m).joinIntoString (","), "[GROOVES],mpc_swing");
    m.projectLabels = { { "demo", "120 - Am" } };
    m.rebuildRows ("am");
    EXPECT_EQ (rowTexts (m).joinIntoString (","), "[PROJECTS],demo");
    m.projectLabels = { { "demo", "99 - Am" } };
    m.rebuildRows ("99");
    EXPECT_EQ (rowTexts (m).joinIntoString (","), "[PROJECTS],demo") << "matched by its label only";
    m.rebuildRows ("zzz");
    EXPECT_TRUE (m.items.empty()) << "a section with no match has no header";
    m.rebuildRows ({});
    EXPECT_FALSE (m.collapsed (m.items[0])) << "the INSTRUMENTS header was pressed open";
    // GROOVES was never pressed. The filtered views above showed its match expanded, and that must
    // not leave the group open once the filter is empty.
    EXPECT_TRUE (m.collapsed (m.items[(size_t) rowTexts (m).indexOf ("[GROOVES]")]));
}

TEST (Rail, ProjectsShowTwelveAndTheShowAllRowPastFourteen)
{
    struct Case
    {
        int projects, rows;
        bool showAll;
    } cases[] = { { 15, 12, true }, { 14, 14, false } };
    // 14 projects are shown in full, giving 1 + 14 rows. One more and the list folds to the
    // header, 12 projects and the show-all row, so folding always hides at least three.
    for (const auto& c : cases)
    {
        RailModel m;
        m.projects = numbered ("song", c.projects);
        m.rebuildRows ({});
        const auto texts = rowTexts (m);
        EXPECT_EQ (texts.size(), 1 + c.rows + (c.showAll ? 1 : 0)) << c.projects;
        EXPECT_EQ (texts.contains ("<all 15>"), c.showAll) << c.projects;
        if (! c.showAll)
            continue;
        // The show-all row ignores a right press and lists everything after a left one, also later.
        const int last = (int) m.items.size() - 1;
        EXPECT_TRUE (m.items[(size_t) last].isShowAll());
        EXPECT_FALSE (m.rightPress (last));
        m.leftPress (last);
        m.rebuildRows ({});
        // The header and all 15 projects, now without a show-all row. The choice is remembered, so
        // the project added next appears at once and makes it 17.
        EXPECT_EQ ((int) m.items.size(), 16);
        m.projects.add ("song16");
        m.rebuildRows ({});
        EXPECT_EQ ((int) m.items.size(), 17);
    }
    RailModel filtered;
    filtered.projects = numbered ("song", 20);
    filtered.rebuildRows ("song");
    EXPECT_EQ ((int) filtered.items.size(), 21) << "a filter lists every match without the show-all row";
}

TEST (Rail, PressesSelectAndMenusFollowTheSection)
{
    RailModel m;
    m.crateLoops = { "loop_a" };
    m.projects = { "demo" };
    m.grooves = { "mpc" };
    // GROOVES starts closed, unlike CRATE and PROJECTS, and has to be opened for the row indexes
    // used below to hold.
    m.openGroups.add ("GROOVES");
    m.rebuildRows ({});
    // [GROOVES] mpc [CRATE] loop_a [PROJECTS] demo
    EXPECT_TRUE (m.rightPress (1));
    EXPECT_EQ (m.selectedIndex, 1) << "a right press selects (the owner calls no onSelect)";
    EXPECT_FALSE (m.rightPress (0)) << "headers have no menu";
    EXPECT_TRUE (m.leftPress (3));
    // The return value tells whether a row is selected after the press. A repeated press therefore
    // gives false and sets the index back to -1.
    EXPECT_FALSE (m.leftPress (3)) << "a second press on the selected row clears it";
    EXPECT_EQ (m.selectedIndex, -1);
    // Rows start at 4 and are 21 high: 4 + 21 * 5.5 = 119.5 is the middle of row 5, and 130 is
    // just past the last row. At 3 the quotient is slightly below zero and must still give row 0,
    // while -17 gives exactly -1.
    EXPECT_EQ (m.rowAt (3.0f), 0) << "the top margin is row 0's";
    EXPECT_EQ (m.rowAt (4.0f + 21.0f * 5.5f), 5);
    EXPECT_EQ (m.rowAt (4.0f + 21.0f * 6.0f), -1);
    EXPECT_EQ (m.rowAt (-17.0f), -1);

    auto labels = [] (const std::vector<RailMenuItem>& items)
    {
        juce::StringArray out;
        for (const auto& i : items)
            out.add (i.label + (i.enabled ? "" : " (off)"));
        return out.joinIntoString ("|");
    };
    // With the second flag false only the launcher entry is off, and it stays in the menu, greyed.
    // Rows 3, 5 and 1 are the loop, the project and the groove.
    EXPECT_EQ (labels (railMenuFor (m.items[3], true, false)),
               "Audition (looped, 2x-click)|Place into song (new tracks)|To launcher slots (new scene) (off)");
    EXPECT_EQ (labels (railMenuFor (m.items[5], true, true)), "Open project (2x-click)");
    // Both groove entries are disabled even with both flags true: they are hints to read, not
    // commands.
    EXPECT_EQ (labels (railMenuFor (m.items[1], true, true)),
               "pointed at it - the producer sees this feel (off)|drag onto a lane to APPLY the groove (off)");
    // Built by hand because this model has no kits; the menu depends on the row's fields and the
    // two flags alone.
    RailItem kit { "KITS", "909", {}, false, -1, {} };
    EXPECT_EQ (labels (railMenuFor (kit, false, false)), "Assign to selected track (2x-click)|Add as NEW track (off)");
}

TEST (Rail, ADraggedInstrumentCarriesItsSectionAndName)
{
    RailItem row { "INSTRUMENTS", "fmbell", {}, false, -1, {} };
    EXPECT_EQ (railDragPayload (row), "INSTRUMENTS\nfmbell");
    for (const char* label : { "fmbell", "a", "a very long name of a sound that goes on and on and on past the pill" })
    {
        // The width is halved before comparing, so the limits of 64 and 240 stand for an image
        // from 128 to about 480 pixels wide. One-letter and overlong labels test both ends.
        const auto pill = theme::makeDragImage (label, juce::Colours::orange);
        EXPECT_GE (pill.getImage().getWidth() / 2, 64) << label;
        EXPECT_LE (pill.getImage().getWidth() / 2, 240) << label;
    }
}

TEST (Rail, DescribeAnswersBecomeRowsThatLastWhileTheWordsDo)
{
    // Seven kits (one twice with two samples) and five voices: five kits, four voices.
    const auto answer = json (R"({"seq": 1, "phase": "ready", "available": true,
        "results": [{"id": "kit:a:s1", "score": 0.9}, {"id": "kit:a:s2", "score": 0.8}, {"id": "kit:b", "score": -0.2},
                    {"id": "voice:wrong", "score": 1}, {"id": "kit:c", "score": 0.004}, {"id": "kit:abcdefghijklmnopqrstuvwxyz1234", "score": 0.5},
                    {"id": "kit:e", "score": 0.995}, {"id": "kit:f"}, {"id": "kit:g"}, {"id": 7}, "x"],
        "voices": [{"id": "voice:v1", "score": 0.52}, {"id": "voice:v2"}, {"id": "voice:v3"}, {"id": "voice:v4"}, {"id": "voice:v5"}]})");
    const auto rows = describeRowsFromAnswer (answer);
    // Both samples of kit a become one row with the first score, 0.9. The voice among the results,
    // the numeric id and the bare string are skipped, and f and g fall behind the limit of five
    // kits.
    ASSERT_EQ (rows.size(), 9u);
    juce::StringArray shown;
    for (const auto& r : rows)
        shown.add (r.section.substring (0, 1) + ":" + r.display);
    // Scores show two decimals without the leading zero. Negative and missing ones read .00, and
    // 0.995 must stay .99, as 1.00 would not fit that form. The long name is cut to 21 letters and
    // two dots for display only.
    EXPECT_EQ (shown.joinIntoString ("|"), "K:a   .90|K:b   .00|K:c   .00|K:abcdefghijklmnopqrstu..   .50|K:e   .99|"
                                           "I:v1   .52|I:v2   .00|I:v3   .00|I:v4   .00");
    EXPECT_EQ (rows[3].name, "abcdefghijklmnopqrstuvwxyz1234") << "the row keeps the whole name";
    EXPECT_EQ (rows[0].colour, juce::Colour (0xffc792ea));

    for (const char* broken : { "[]", "{}", R"({"results": 5, "voices": "x"})" })
        EXPECT_TRUE (describeRowsFromAnswer (json (broken)).empty()) << broken;

    RailModel m;
    m.describeItems = rows;
    m.describeQuery = "warm analog bass";
    // The answer is shown only while the filter equals the words it was asked with. That gives its
    // header and nine rows, ten in all; no other list is filled in this model.
    m.rebuildRows ("warm analog bass");
    EXPECT_EQ (m.items[0].section, "DESCRIBE");
    EXPECT_EQ ((int) m.items.size(), 10);
    // One added letter is enough to discard the stored rows, so going back to the old words has
    // nothing to show. A new answer is needed to bring the section back.
    m.rebuildRows ("warm analog bassy");
    EXPECT_TRUE (m.items.empty());
    m.rebuildRows ("warm analog bass");
    EXPECT_TRUE (m.items.empty()) << "edited words drop the answer for good";
}

TEST (Rail, TheRailPaintsEverySection)
{
    BrowserRail rail;
    rail.setSize (220, 760);
    auto& m = rail.model;
    m.instruments = { "acid303", "kick_808", "pad_warm", "upright_bass", "marimba" };
    // These groups start closed, and without opening them the picture would hold only their
    // headers. LEADS and the other categories stay closed, so both states are painted.
    m.openGroups.addArray ({ "DRUMS", "BASS", "GROOVES", "KITS", "VST3" });
    m.grooves = { "mpc_swing", "straight" };
    m.grooveLabels = { { "mpc_swing", "from funky_break_ta" } };
    m.kits = { "909_kit", "lofi_kit" };
    m.vst3Plugins = { "Surge XT" };
    m.crateLoops = { "dark_loop-1219-1200-1" };
    m.crateLabels = { { "dark_loop-1219-1200-1", "124 - F#m" } };
    m.projects = numbered ("song", 15);
    m.projectLabels = { { "song2", "120 - Am" } };
    m.currentSong = "song2";
    m.describeItems = describeRowsFromAnswer (json (R"({"results": [{"id": "kit:somekit", "score": 0.58}],
        "voices": [{"id": "voice:bass_warm", "score": 0.52}]})"));
    // An empty query equals the empty filter of a plain rebuild, so the describe rows appear
    // together with the other sections.
    m.describeQuery = "";
    rail.rebuildRows();
    rail.resized();
    // Set directly and after the rebuild, so that the picture also contains a selected row.
    m.selectedIndex = 5;
    const auto image = test::shoot (rail.content, "rail_sections.png");
    EXPECT_EQ (image.getHeight(), m.contentHeight());
    // Something is drawn on every row band.
    for (int r = 0; r < (int) m.items.size(); ++r)
    {
        const int y = RailModel::rowTop (r) + 10;
        bool drawn = false;
        for (int x = 4; x < image.getWidth() - 4 && ! drawn; ++x)
            drawn = image.getPixelAt (x, y).getAlpha() > 0;
        EXPECT_TRUE (drawn) << r;
    }
}
