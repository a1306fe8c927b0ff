// The song lists: the picker's entries, order, filter, selection, layout,
// ages and keys; the song box's items; the rail's projects with the labels
// of the song catalogue or of the song files' heads.
#include "TestSupport.h"
#include "browser/SongCatalogue.h"
#include "browser/SongPickBox.h"
#include "browser/SongPicker.h"
#include "browser/SongPickerModel.h"
#include "studio/Studio.h"
#include <gtest/gtest.h>

namespace juce
{
// Lists read as lists in a failure.
inline void PrintTo (const StringArray& a, std::ostream* os) { *os << "{" << a.joinIntoString (", ").toStdString() << "}"; }
} // namespace juce

using namespace mivodaw;
using namespace mivodaw::browser;

namespace
{
// Every file gets the same "{}" body, so a test over this folder can tell its files apart by name
// alone.
juce::File songsFolderWith (std::initializer_list<const char*> files)
{
    const auto folder = test::makeTempFolder ("songs");
    for (const char* name : files)
        folder.getChildFile (name).replaceWithText ("{}");
    return folder;
}

// Sorted by character code, case included, so a comparison does not hang on the order in which the
// folder was read: '_' comes before the small letters, which puts "_jamlive" first.
juce::StringArray namesOf (const std::vector<SongEntry>& entries)
{
    juce::StringArray names;
    for (const auto& e : entries)
        names.add (e.name);
    names.sort (false);
    return names;
}

// The names in the order the model shows them. rowEntry() gives nullptr outside the rows, so the
// dereference holds because r stays below rowCount().
juce::StringArray rowsOf (const SongPickerModel& m)
{
    juce::StringArray rows;
    for (int r = 0; r < m.rowCount(); ++r)
        rows.add (m.rowEntry (r)->name);
    return rows;
}

// Pairs of a name and a time in milliseconds, a larger time being newer. The tests use small
// numbers such as 100 or 300, since the order depends on how the times compare and not on real
// dates.
std::vector<SongEntry> entries (std::initializer_list<std::pair<const char*, juce::int64>> list)
{
    std::vector<SongEntry> out;
    for (const auto& [name, t] : list)
        out.push_back ({ name, t });
    return out;
}
} // namespace

TEST (SongPicker, ProposalsAndCompanionFilesAreNeverListed)
{
    // A name with a second dot is a companion file ("a.report.json", "b.c.json") and "_prop_"
    // marks a proposal; both drop out. The underscore alone hides nothing, so "_jamlive" stays,
    // and "demo.json.broken" fails on its last extension.
    const auto folder = songsFolderWith ({ "song.json", "my_song-2.json", "_prop_a.json", "a.report.json", "b.c.json",
                                           "take.ai_disclosure.json", "_jamlive.json", ".hidden.json", "notes.txt",
                                           "demo.json.broken" });
    // A folder whose name ends in .json must not pass for a song.
    folder.getChildFile ("folder.json").createDirectory();
    const auto found = songPickerEntries (folder);
    EXPECT_EQ (namesOf (found), (juce::StringArray { "_jamlive", "my_song-2", "song" })) << ".hidden.json has two extensions";
    for (const auto& e : found)
        EXPECT_GT (e.timeMs, 0);
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE (songPickerEntries (folder.getChildFile ("missing")).empty());

    // The song box lists the same names, in the folder's order.
    auto box = songBoxNames (folder);
    box.sort (false);
    EXPECT_EQ (box, (juce::StringArray { "_jamlive", "my_song-2", "song" }));
}

TEST (SongPicker, RowsComeNewestFirstOrByNameWithDimNamesLast)
{
    // "_jamlive" (900) and ".x" (800) carry the newest times here, so their place at the end can
    // come only from the rule for names starting with '_' or '.'.
    SongPickerModel m (entries ({ { "alpha", 100 }, { "_jamlive", 900 }, { "Gamma", 300 }, { "beta", 300 }, { ".x", 800 },
                                  { "delta", 200 } }),
                       "delta");
    m.refilter ({});
    // "beta" and "Gamma" tie at 300 and fall back to the name without case; by character code 'G'
    // would come before 'b'. The two dim names keep their own date order, 900 before 800.
    EXPECT_EQ (rowsOf (m), (juce::StringArray { "beta", "Gamma", "delta", "alpha", "_jamlive", ".x" }))
        << "same time: by name, any case";
    EXPECT_EQ (m.selectedRow, 2) << "the open song";
    EXPECT_TRUE (m.isOpenSong (2));

    // The flag is a plain field, so the rows are built again by refilter() before they are read.
    // By name the dim names still come last, now ".x" before "_jamlive".
    m.sortByDate = false;
    m.refilter ({});
    EXPECT_EQ (rowsOf (m), (juce::StringArray { "alpha", "beta", "delta", "Gamma", ".x", "_jamlive" }));

    struct Case
    {
        const char* search;
        juce::StringArray rows;
        int selected;
    };
    // Newest first these are "bold", "new one", "Old Town", "gold rush". The search is trimmed,
    // ignores case and matches inside a word, so "OLD" finds three of them. The open song keeps
    // the selection while it is among the rows (row 1 for a blank search); otherwise row 0 is
    // taken, or -1 when nothing matches.
    SongPickerModel f (entries ({ { "gold rush", 1 }, { "Old Town", 2 }, { "new one", 3 }, { "bold", 4 } }), "new one");
    const Case cases[] {
        { "   ", { "bold", "new one", "Old Town", "gold rush" }, 1 },
        { "OLD", { "bold", "Old Town", "gold rush" }, 0 },
        { " rush ", { "gold rush" }, 0 },
        { "zzz", {}, -1 },
    };
    // All cases run on one model, so each refilter() has to start from the full list again: " rush
    // " finds "gold rush" whatever the search before it had left.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.search);
        f.refilter (c.search);
        EXPECT_EQ (rowsOf (f), c.rows);
        EXPECT_EQ (f.selectedRow, c.selected);
    }
}

TEST (SongPicker, ThePanelHangsUnderTheSongBoxAndGrowsWithItsRows)
{
    struct Case
    {
        const char* what;
        int width, height;
        juce::Rectangle<int> anchor;
        int rows;
        juce::Rectangle<int> panel;
    };
    // The expected panels follow from a few numbers: 340 wide, 4 px under the box (20 + 26 + 4 =
    // 50), 8 px clear of the window's edges, and 56 px plus 24 for each of 4 to 16 rows. So 2
    // songs give 56 + 4 * 24 = 152 and 30 give 440. In the window 500 wide x is pulled back to 500
    // - 340 - 8 = 152; in the one 300 high the height shrinks to 300 - 16 = 284 and y moves up to
    // 8.
    const Case cases[] {
        { "2 songs: 4 rows", 1440, 900, { 300, 20, 150, 26 }, 2, { 300, 50, 340, 152 } },
        { "30 songs: 16 rows", 1440, 900, { 300, 20, 150, 26 }, 30, { 300, 50, 340, 440 } },
        { "the box at x 2", 1440, 900, { 2, 20, 150, 26 }, 4, { 8, 50, 340, 152 } },
        { "a window 500 wide, the box at 300", 500, 900, { 300, 20, 150, 26 }, 4, { 152, 50, 340, 152 } },
        { "a short window moves it up", 1440, 300, { 300, 200, 150, 26 }, 30, { 300, 8, 340, 284 } },
        { "no room at all", 400, 10, { 300, 20, 150, 26 }, 4, { 52, 8, 340, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto L = songPickerLayout (c.width, c.height, c.anchor, c.rows);
        // The parts inside keep 8 px from the panel's sides. In the window 10 high the panel has
        // no height left, and the list must still not get a negative one.
        EXPECT_EQ (L.panel, c.panel);
        EXPECT_EQ (L.search.getX(), c.panel.getX() + 8);
        EXPECT_EQ (L.sortNew.getRight(), c.panel.getRight() - 8);
        EXPECT_GE (L.list.getHeight(), 0);
    }
    // A window without width gives an empty panel.
    EXPECT_TRUE (songPickerLayout (0, 900, {}, 4).panel.isEmpty());
}

TEST (SongPicker, AgesAndArrowKeysAtTheEdges)
{
    const juce::int64 now = 1700000000000;
    struct Case
    {
        juce::int64 age;
        const char* text;
    };
    // Ages are cut down, never rounded up: 3599999 ms is a millisecond short of an hour and reads
    // "59m". "now" lasts until 90 seconds, so "1m" starts at a minute and a half, and a time in
    // the future (-5000) reads "now" too.
    for (const auto& c : { Case { 0, "now" }, Case { -5000, "now" }, Case { 89999, "now" }, Case { 90000, "1m" },
                           Case { 3599999, "59m" }, Case { 3600000, "1h" }, Case { 86400000, "1d" },
                           Case { 2591999999LL, "29d" } })
        EXPECT_EQ (songAgeText (now - c.age, now), c.text) << c.age;
    // Time 0 stands for no known time and gives no text, instead of a date in 1970.
    EXPECT_EQ (songAgeText (0, now), "");
    // juce::Time counts months from 0, so 2 is March. 2592000000 ms is exactly 30 days, the first
    // age shown as a date; one millisecond less still read "29d" above.
    const juce::int64 march5 = juce::Time (2024, 2, 5, 12, 0).toMilliseconds();
    EXPECT_EQ (songAgeText (march5, march5 + 2592000000LL), "05 Mar");

    SongPickerModel m (entries ({ { "a", 3 }, { "b", 2 }, { "c", 1 } }), "");
    m.refilter ({});
    // Stepping stops at the first and last row and does not wrap round. From no selection (-1) a
    // step down lands on row 0.
    EXPECT_EQ (m.steppedRow (0, -1), 0);
    EXPECT_EQ (m.steppedRow (2, 1), 2);
    EXPECT_EQ (m.steppedRow (-1, 1), 0);
    // Return with nothing selected picks the first row, so typing a search and pressing Return is
    // enough. A row past the end picks nothing.
    EXPECT_EQ (m.pickOnReturn (-1), juce::String ("a"));
    EXPECT_EQ (m.pickOnReturn (2), juce::String ("c"));
    EXPECT_FALSE (m.pickOnReturn (3).has_value());
    // With no rows a step must stay at -1, as row 0 does not exist either.
    SongPickerModel none ({}, "");
    none.refilter ({});
    EXPECT_EQ (none.steppedRow (-1, 1), -1);
    EXPECT_FALSE (none.pickOnReturn (0).has_value());
    EXPECT_EQ (none.rowEntry (0), nullptr);
}

// The component: what its keys, clicks and buttons hand to the window.
TEST (SongPicker, KeysClicksAndButtonsPickOrClose)
{
    SongPicker p (entries ({ { "first", 30 }, { "second", 20 }, { "third", 10 } }), "second");
    // A hand-made single click with the picker as its component, so the point counts in the
    // picker's own coordinates.
    const auto click = [&] (juce::Point<int> at)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &p, &p, juce::Time(), at.toFloat(), juce::Time(), 1, false);
    };
    p.setBounds (0, 0, 1200, 800);
    p.anchor = { 300, 20, 150, 26 };
    // The anchor is set after the bounds, so the layout is run again by hand to hang the panel
    // under it.
    p.resized();
    juce::StringArray picked;
    int closes = 0;
    p.onPick = [&] (const juce::String& n) { picked.add (n); };
    p.onClose = [&] { ++closes; };

    EXPECT_EQ (p.list.getSelectedRow(), 1);
    // The open song is row 1 of 3: the first Down reaches row 2, the second has nowhere to go, and
    // Return picks "third".
    EXPECT_TRUE (p.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_TRUE (p.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_TRUE (p.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (picked, juce::StringArray { "third" });
    // A letter is not taken by the picker's own key handler, so it returns false and JUCE may
    // offer the key elsewhere.
    EXPECT_FALSE (p.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (p.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // One close after Escape, although a pick came before it: the picker reports a pick through
    // onPick and leaves the closing to its owner.
    EXPECT_EQ (closes, 1);

    p.search.setText ("fir", true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // the text-change message
    EXPECT_EQ (p.getNumRows(), 1);
    p.listBoxItemClicked (0, click ({}));
    EXPECT_EQ (picked, (juce::StringArray { "third", "first" }));
    p.listBoxItemClicked (5, click ({}));
    EXPECT_EQ (picked.size(), 2) << "a row outside the rows is nothing";

    // The search is cleared first so that all three rows are back for the sort. triggerClick()
    // also works through a posted message, which is why the loop runs a second time before the
    // flag is read.
    p.search.setText ({}, true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    p.sortNameButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (p.model.sortByDate);
    EXPECT_EQ (p.model.rowEntry (0)->name, "first");
    EXPECT_EQ (p.model.rowEntry (2)->name, "third");

    p.mouseDown (click (p.panel.getCentre()));
    EXPECT_EQ (closes, 1) << "a click on the panel keeps it";
    // The panel starts at x 300, so a press at x 5 falls beside it and closes the picker.
    p.mouseDown (click ({ 5, 700 }));
    EXPECT_EQ (closes, 2);
}

TEST (SongPickBox, AClickOpensThePickerAndTheItemsFollowTheScan)
{
    studio::Studio studio { base::ProjectPaths { test::makeTempFolder ("root") } };
    SongPickBox box (studio);
    int opens = 0;
    box.onOpen = [&] { ++opens; };
    // The box keeps the order it is given. Ids count from 1 because a JUCE combo box uses 0 for
    // "nothing selected".
    box.setSongs ({ "b", "a", "c" });
    EXPECT_EQ (box.getNumItems(), 3);
    EXPECT_EQ (box.getItemText (0), "b");
    EXPECT_EQ (box.getItemId (2), 3);
    EXPECT_EQ (box.getSelectedId(), 0);
    // showPopup() is where a combo box would open its own menu; here it calls onOpen and no menu
    // comes up.
    box.showPopup();
    EXPECT_EQ (opens, 1);
    EXPECT_FALSE (box.isPopupActive());
    box.showSong ("a");
    EXPECT_EQ (box.getText(), "a");
}

//==============================================================================
TEST (SongCatalogue, LabelsAreTheRoundedTempoAndTheShortKey)
{
    struct Case
    {
        double bpm;
        const char* key;
        const char* label;
    };
    // A tempo of 0 or less is left out, and the dash appears when both parts are there. Half a
    // beat rounds up (92.5 gives 93), and 1e308 shows that the tempo is capped before it is turned
    // into digits.
    for (const auto& c : { Case { 120, "A minor", "120 - Am" }, Case { 0, "C major", "C" }, Case { 92.5, "", "93" },
                           Case { 128, "F minor", "128 - Fm" }, Case { 128, "", "128" }, Case { -5, "", "" },
                           Case { 0, "", "" }, Case { 96.4, "C# minor", "96 - C#m" }, Case { 1e308, "", "1000000000000000" } })
        EXPECT_EQ (projectLabel (c.bpm, c.key), c.label) << c.bpm << " " << c.key;
    EXPECT_EQ (shortKey ("E Minor"), "E Minor") << "exact words only";
}

TEST (SongCatalogue, TheFileHeadGivesTempoAndKeyWhenWrittenTheUsualWay)
{
    struct Case
    {
        const char* head;
        double bpm;
        const char* key;
    };
    // The head is searched as text and not parsed as JSON, so a cut-off song still gives its
    // values, and even the unfinished "C" counts as a key. The tempo reads with or without a space
    // after the colon, the key only with one. A negative or quoted tempo gives 0; -0.0 compares
    // equal to 0.
    const Case cases[] {
        { "{\r\n  \"version\": 1,\r\n  \"bpm\": 128,\r\n  \"key\": \"F minor\",", 128, "F minor" },
        { "{\"bpm\":128,\"key\":\"F minor\"}", 128, "" },
        { "{\"bpm\": -90, \"key\": \"C", -0.0, "C" },
        { "{\"bpm\": \"fast\"}", 0, "" },
        { "{\"key\": \"A minor\", \"bpm\": 97.5", 97.5, "A minor" },
        { "", 0, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.head);
        const auto head = songHeadOf (c.head);
        EXPECT_EQ (head.bpm, c.bpm);
        EXPECT_EQ (head.key, c.key);
    }
}

TEST (SongCatalogue, ProjectsNewestFirstLabelledByTheCatalogueElseTheirHeads)
{
    const auto folder = test::makeTempFolder ("songs");
    // The time is set after the text, since writing the file would set it to the present. A larger
    // age is an older song.
    const auto put = [&] (const char* name, const juce::String& text, juce::int64 age)
    {
        const auto f = folder.getChildFile (name);
        f.replaceWithText (text);
        f.setLastModificationTime (juce::Time (1700000000000 - age));
    };
    put ("oldest.json", "{\"bpm\": 140, \"tracks\": []}", 5000);
    put ("catalogued.json", "{\"bpm\": 77}", 4000);
    put ("plain.json", "{\"version\": 1, \"bpm\": 128, \"key\": \"F minor\"}", 3000);
    put ("empty_entry.json", "{\"bpm\": 100}", 2000);
    // Two dots do not hide a song here, unlike in the picker: the rail drops certain endings, and
    // ".refs" is not one of them.
    put ("x.refs.json", "{}", 1500);
    put ("newest.json", "{}", 1000);
    // Age 0 makes these the newest files, so one that slipped through would head the list.
    for (const char* hidden : { "_prop_x.json", "_jamlive.json", "x.view_state.json", "y.disclosure.json", "z.journal.json" })
        put (hidden, "{\"bpm\": 1}", 0);
    folder.getChildFile ("notes.txt").replaceWithText ("{\"bpm\": 1}");
    juce::MemoryBlock binary (700);
    // The bytes 0xc3 to 0xc9 each begin a UTF-8 sequence and never continue one, so this is not
    // valid text. The song must still be listed, without a label.
    for (size_t i = 0; i < binary.getSize(); ++i)
        binary[i] = (char) (0xc3 + (i % 7));
    folder.getChildFile ("binary.json").replaceWithData (binary.getData(), binary.getSize());
    folder.getChildFile ("binary.json").setLastModificationTime (juce::Time (1700000000000 - 6000));

    // Three kinds of entry: an object with values wins over the file (120, not 77); an empty
    // object still counts as an entry, so "empty_entry" gets no label although its file says 100;
    // an array is no entry, so "oldest" falls back to its file's 140.
    const auto catalog = juce::JSON::parse (R"({"songs": {"catalogued": {"bpm": 120, "key": "A minor"}, "empty_entry": {},
                                                            "oldest": [1], "x.refs": {"bpm": 0, "key": "C major"}}})");
    const auto rail = projectRailFor (folder, catalog);
    EXPECT_EQ (rail.projects, (juce::StringArray { "newest", "x.refs", "empty_entry", "plain", "catalogued", "oldest", "binary" }));
    EXPECT_EQ (rail.labels, (std::map<juce::String, juce::String> { { "catalogued", "120 - Am" }, { "plain", "128 - Fm" },
                                                                    { "x.refs", "C" }, { "oldest", "140" } }));
    EXPECT_EQ (projectRailLine (rail), "[rail] projects 7 labelled 4 first \"newest\"");
    EXPECT_EQ (projectRailLine (projectRailFor (folder.getChildFile ("none"), {})), "[rail] projects 0 labelled 0 first \"\"");

    // Without a catalogue every song speaks for itself.
    const auto bare = projectRailFor (folder, {});
    // The two songs the catalogue had decided now show their own tempo.
    EXPECT_EQ (bare.labels.at ("catalogued"), "77");
    EXPECT_EQ (bare.labels.count ("empty_entry"), 1u);
}

TEST (SongCatalogue, ACatalogueThatDoesNotReadIsNone)
{
    const auto folder = test::makeTempFolder ("catalog");
    const auto index = folder.getChildFile ("index.json");
    EXPECT_TRUE (readSongCatalog (index).isVoid()) << "missing";
    // Two texts cut short, then 100000 open brackets: a reader that called itself once per bracket
    // would go that deep into the stack.
    for (const juce::String& text : { juce::String ("{\"songs\": "), juce::String ("[1, 2"), juce::String::repeatedString ("[", 100000) })
    {
        index.replaceWithText (text);
        EXPECT_TRUE (readSongCatalog (index).isVoid()) << text.substring (0, 20);
    }
    // A good catalogue in the same file reads, so the void results above come from their texts.
    index.replaceWithText ("{\"songs\": {\"a\": {\"bpm\": 90}}}");
    EXPECT_EQ ((double) readSongCatalog (index)["songs"]["a"]["bpm"], 90.0);
    {
        juce::FileOutputStream out (index);
        // A JUCE file stream opens an existing file at its end; without going back to 0 and
        // truncating, the old catalogue would stay in front.
        out.setPosition (0);
        out.truncate();
        out << "{\"songs\": {}, \"pad\": \"";
        const juce::String chunk = juce::String::repeatedString ("x", 1 << 20);
        // Runs one chunk past the limit: at 16 MiB that is 17 chunks of 1 MiB. The text is closed
        // as valid JSON afterwards, so its size is the one reason to refuse it, and the block's
        // end closes the stream before the file is read.
        for (size_t written = 0; written <= maxCatalogBytes; written += (size_t) chunk.length())
            out << chunk;
        out << "\"}";
    }
    EXPECT_TRUE (readSongCatalog (index).isVoid()) << "over 16 MiB";
}
