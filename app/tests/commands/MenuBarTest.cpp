// The menu bar's builder over the command table: sections, separators,
// sub-menus from list providers, items that run key commands, the icons,
// the corpus the palette searches, the grid flip and the captions that
// change with the state.
#include "TestSupport.h"
#include "commands/MenuBar.h"
#include "takes/TakeDesk.h"
#include "theme/Palette.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using studio::CommandTable;
using studio::MenuEntry;
using studio::MenuLine;

namespace
{
// The picture, written to MIVODAW_SHOT_DIR when it is set.
void writeShot (const juce::Image& image, const char* name)
{
    // When the variable is not set, the lookup gives the empty default and nothing is written, so
    // a normal test run leaves no files behind.
    if (const auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SHOT_DIR", {}); dir.isNotEmpty())
    {
        const auto file = juce::File (dir).getChildFile (name);
        // A juce::FileOutputStream opened on an existing file starts writing at its end. Without
        // the delete, a second run would append a new PNG after the old one, and viewers would go
        // on showing the old picture.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}

// Each test gets its own command table with the default commands and menus in it and no actions
// bound. A test binds what it needs, then builds a menu and reads it back as text. The ran list
// collects what the bound actions did, in order.
struct MenuFixture : ::testing::Test
{
    // Declared before the table so that it is destroyed after it: members go in reverse order, and
    // the table's callbacks are gone before JUCE shuts down.
    juce::ScopedJuceInitialiser_GUI gui;
    CommandTable table;
    juce::StringArray ran;

    MenuFixture()
    {
        studio::addDefaultCommands (table);
        studio::addDefaultMenus (table);
    }

    std::function<juce::PopupMenu (int)> menus()
    {
        // The function builds the menu again on each call, so it shows the table as it is at that
        // moment. It captures the fixture and must not outlive it.
        return [this] (int i) { return commands::buildMenu (table, i); };
    }

    // "[HEADER]", "---", "text|hint|e|t" (enabled, ticked as 1/0), "text >" for a sub-menu.
    juce::StringArray lines (const juce::String& menuName)
    {
        juce::StringArray out;
        const auto menu = commands::buildMenu (table, menuName);
        // Without a second argument the iterator stays on the top level, so a sub-menu gives one
        // line here and its own items are not listed.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& i = it.getItem();
            if (i.isSeparator)
                out.add ("---");
            else if (i.isSectionHeader)
                out.add ("[" + i.text + "]");
            else if (i.subMenu != nullptr)
                out.add (i.text + " >");
            else
                out.add (i.text + "|" + i.shortcutKeyDescription + "|" + (i.isEnabled ? "1" : "0") + (i.isTicked ? "1" : "0"));
        }
        return out;
    }

    // Finds the first record whose help equals the text exactly, case included, or gives null. The
    // pointer points into the caller's vector, so it is valid only while that vector lives
    // unchanged.
    const studio::Command* corpusRecord (const std::vector<studio::Command>& corpus, const juce::String& help)
    {
        for (const auto& c : corpus)
            if (c.help == help)
                return &c;
        return nullptr;
    }
};
} // namespace

TEST_F (MenuFixture, TheFileMenuListsItsItemsUnderTheirHeadersWithTheKeysTheyRun)
{
    // Nothing bound yet: every item shows, disabled; sub-menus are there, empty.
    EXPECT_EQ (lines ("File").joinIntoString ("\n"),
               "[SONG]\nNew Song||00\nOpen Song >\nSave Now|ctrl+S|00\n"
               "[EXPORT]\nExport Master WAV (C2PA-signed)||00\nExport MIDI (.mid)||00\n"
               "Every Format  -  stems, ALS, FLP, DAWproject, RPP, suitcase...||00\n"
               "[PLACES]\nReveal Songs Folder||00\nReveal Project Root||00\n---\nQuit||00");

    // An item that runs a key command runs that id's action and follows its test.
    bool canSave = false;
    // The binding goes to the command's id, not to the menu item. The item picks up both the
    // action and the test from it, while its ctrl+S hint was there before the binding.
    table.bind ("file.save", [this] { ran.add ("save"); }, [&canSave] { return canSave; });
    EXPECT_TRUE (lines ("File").contains ("Save Now|ctrl+S|00"));
    canSave = true;
    EXPECT_TRUE (lines ("File").contains ("Save Now|ctrl+S|10"));

    // A bound item: its action, test and tick; a list provider fills its sub-menu.
    bool exporting = true;
    // The test is the inverse of the flag: while exporting is true the item reads 00, and once it
    // is false the next build enables it.
    table.bindMenu ("file.exportMaster", [this] { ran.add ("master"); }, [&exporting] { return ! exporting; });
    table.setListProvider ("songs", [this]
    {
        std::vector<MenuLine> l;
        l.push_back ({ "a", true, true, false, [this] { ran.add ("open a"); } });
        return l;
    });
    EXPECT_TRUE (lines ("File").contains ("Export Master WAV (C2PA-signed)||00"));
    exporting = false;
    // Built again after the flag changed, because enabled states are fixed in a menu when it is
    // built.
    const auto menu = commands::buildMenu (table, "File");
    // The second argument makes the iterator descend into sub-menus, so the song's action is
    // reached too. Disabled items and items without an action are passed over.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().action && it.getItem().isEnabled)
            it.getItem().action();
    // Open Song stands above Save Now, so its song runs first. Save runs because canSave is still
    // true, and the master export comes last because its section follows.
    EXPECT_EQ (ran.joinIntoString (","), "open a,save,master"); // the sub-menu's items where it stands
}

TEST_F (MenuFixture, ItemsKeepTheirOrderAndACaptionOfTheMomentWins)
{
    // A folder may place an item between two of the table's.
    MenuEntry extra;
    extra.id = "agent.extra";
    extra.menu = "Agent";
    extra.section = "THE TAKE";
    extra.caption = "Extra";
    // One above Keep Take's order puts the new entry directly after it, ahead of the table's next
    // item, although it was added last.
    extra.order = table.findMenuEntry ("agent.keep")->order + 1;
    table.addMenuEntry (extra);
    bool pending = false;
    table.bind ("proposal.keep", [] {}, [&pending] { return pending; });
    // The empty action, test and tick leave those to the key command proposal.keep, which is why
    // the item follows pending. Only the caption is supplied here, and it is asked for on each
    // build.
    table.bindMenu ("agent.keep", {}, {}, {}, [&pending] { return takes::TakeDesk::takeItemCaption ("Keep Take", pending); });
    auto shown = lines ("Agent");
    EXPECT_EQ (shown[0], "Agent Console...  -  model, persona, session in one place||00");
    EXPECT_EQ (shown[1], "[THE TAKE]");
    EXPECT_EQ (shown[3], "Keep Take (none pending)||00");
    EXPECT_EQ (shown[4], "Extra||00");
    // The first and last position of the header are equal only if it occurs once. The added entry
    // has therefore joined the existing section instead of opening a second one with the same
    // name.
    EXPECT_EQ (shown.joinIntoString ("|").indexOf ("[THE TAKE]"), shown.joinIntoString ("|").lastIndexOf ("[THE TAKE]"));
    pending = true;
    EXPECT_EQ (lines ("Agent")[3], "Keep Take||10");
}

TEST_F (MenuFixture, EachIconIsItsGlyphInAThirteenUnitBox)
{
    struct Case
    {
        const char* name;
        bool solid;
    };
    const Case cases[] { { "folder", false }, { "plus", true }, { "out", false }, { "clock", false }, { "wave", true }, { "spark", true } };
    // One 40 px cell for each of the six cases. A seventh icon needs a wider sheet, or it would be
    // drawn outside the image and the pixel count would fail.
    juce::Image sheet (juce::Image::ARGB, 6 * 40, 40, true);
    juce::Graphics g (sheet);
    // The ink count below compares pixels with this colour. On an unfilled, transparent sheet
    // every pixel would differ from it and the count would prove nothing.
    g.fillAll (theme::base1);
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.name);
        const auto glyph = commands::menuGlyph (c.name);
        EXPECT_EQ (glyph.solid, c.solid);
        const auto b = glyph.path.getBounds();
        EXPECT_FALSE (b.isEmpty());
        EXPECT_TRUE (juce::Rectangle<float> (0, 0, 13, 13).contains (b)) << b.toString();

        // Drawn into a 26 px square: the box keeps the glyph's place, and it leaves ink.
        const auto icon = commands::menuIcon (c.name);
        ASSERT_NE (icon, nullptr);
        // The box, and an outline's stroke at most half its width beyond it.
        const auto drawn = icon->getDrawableBounds();
        // The drawable must cover the whole box even when the glyph is smaller. Otherwise
        // drawWithin would scale the glyph's own bounds up to the cell, and icons would differ in
        // size and position.
        EXPECT_TRUE (drawn.contains (juce::Rectangle<float> (0, 0, 13, 13))) << drawn.toString();
        // This leaves 0.71 units on each side of the box: the right edge is -0.71 + 14.42 = 13.71.
        EXPECT_TRUE (juce::Rectangle<float> (-0.71f, -0.71f, 14.42f, 14.42f).contains (drawn)) << drawn.toString();
        // A 26 px square centred in its 40 px cell leaves (40 - 26) / 2 = 7 px on each side. That
        // is why the scan below runs from y = 7 up to, but not including, 33.
        const juce::Rectangle<float> cell ((float) i * 40.0f + 7.0f, 7.0f, 26.0f, 26.0f);
        icon->drawWithin (g, cell, juce::RectanglePlacement::centred, 1.0f);
        int inked = 0;
        for (int y = 7; y < 33; ++y)
            for (int x = (int) cell.getX(); x < (int) cell.getRight(); ++x)
                inked += sheet.getPixelAt (x, y) != theme::base1 ? 1 : 0;
        // The cell has 26 * 26 = 676 pixels. The threshold asks for a visible mark and does not
        // pin the exact shape, so small changes to a glyph or its antialiasing pass.
        EXPECT_GT (inked, 20);
    }
    // An unknown name is not an error; it gives an empty outline glyph.
    EXPECT_TRUE (commands::menuGlyph ("nothing").path.isEmpty());
    EXPECT_FALSE (commands::menuGlyph ("nothing").solid);
    writeShot (sheet, "menu_icons.png");
}

TEST_F (MenuFixture, TheCorpusHoldsEveryActionableItemOnce)
{
    // Two songs, a placeholder row, a crash log that is missing.
    table.setListProvider ("songs", []
    {
        std::vector<MenuLine> l;
        for (const char* s : { "Alpha", "beta" })
            l.push_back ({ s, true, false, false, [] {} });
        return l;
    });
    // A row that is disabled and has no action is only text in the menu, and the corpus must leave
    // it out.
    table.setListProvider ("midiInputs", [] { return std::vector<MenuLine> { { "(no MIDI inputs found)", false, false, false, {} } }; });
    // This item is disabled as well, but it has an action. It therefore stays in the corpus as an
    // unavailable record, unlike the placeholder above.
    table.bindMenu ("agent.crashLog", [] {}, [] { return false; });
    table.bindMenu ("edit.addTrack", [] {});
    table.bindMenu ("file.everyFormat", [] {});
    table.bindMenu ("file.quit", [] {});
    table.bindMenu ("settings.about", [] {});
    // A listed key command whose help is a menu caption in other case, and
    // a hidden one whose help is another's.
    MenuEntry playStop;
    playStop.id = "view.playStop";
    playStop.menu = "View";
    playStop.caption = "Play / Stop";
    playStop.action = [] {};
    table.addMenuEntry (playStop);
    studio::Command hidden;
    hidden.id = "test.quit";
    hidden.help = "quit";
    table.add (hidden); // a later record is hidden

    // Built after all the bindings, since an item gets into the corpus by having an action at this
    // moment.
    const auto corpus = commands::menuCorpus (menus(), table);
    // An empty corpus would let the absence checks and the loop at the end pass without testing
    // anything.
    ASSERT_FALSE (corpus.empty());
    EXPECT_EQ (corpusRecord (corpus, "Play / Stop"), nullptr) << "the key command 'play / stop' offers it";
    ASSERT_NE (corpusRecord (corpus, "Quit"), nullptr) << "a hidden command's help does not count";

    const auto* crash = corpusRecord (corpus, "Reveal Agent Crash Log");
    ASSERT_NE (crash, nullptr);
    EXPECT_FALSE (crash->enabled());
    EXPECT_EQ (crash->section, "AGENT MENU");

    const auto* add = corpusRecord (corpus, "Add Track");
    ASSERT_NE (add, nullptr);
    // The id is made from the menu's name and the caption in lower case with underscores for
    // spaces, and it keeps the dots of "Add Track...". The help drops them, so the lookup above
    // uses "Add Track".
    EXPECT_EQ (add->id, "menu.edit.add_track...");
    EXPECT_TRUE (add->enabled());
    const auto* every = corpusRecord (corpus, "Every Format");
    ASSERT_NE (every, nullptr);
    // Here the explanation after the dash is cut from both the help and the id, so rewording it
    // does not change the id.
    EXPECT_EQ (every->id, "menu.file.every_format");

    for (const char* song : { "Alpha", "beta" })
    {
        const auto* s = corpusRecord (corpus, song);
        ASSERT_NE (s, nullptr) << song;
        // Items of a sub-menu are filed under the top menu: Alpha becomes menu.file.alpha, with no
        // trace of Open Song in the id or the section.
        EXPECT_EQ (s->id, "menu.file." + juce::String (song).toLowerCase());
        EXPECT_EQ (s->section, "FILE MENU");
    }
    // The key's hint rides along; headers, sub-menus and placeholders never appear.
    EXPECT_EQ (corpusRecord (corpus, "About MIVO DAW")->keyText, "");
    // Two section headers, two sub-menu captions and the placeholder row: none of them can be run.
    for (const char* never : { "SONG", "THE TAKE", "Open Song", "(no MIDI inputs found)", "MIDI Inputs" })
        EXPECT_EQ (corpusRecord (corpus, never), nullptr) << never;
    for (const auto& c : corpus)
        EXPECT_TRUE (c.action != nullptr) << c.help;
}

TEST (MenuRules, CaptionsAndCutsFollowTheState)
{
    struct Cut
    {
        const char* caption;
        const char* base;
    };
    // The cut falls at the first dash with two spaces on each side, so "a  -  b  -  c" gives "a".
    // A separator at the very start is left alone, which keeps the result from being empty.
    // Trailing dots are not touched here.
    for (const auto& c : { Cut { "Every Format  -  stems, ALS, FLP, DAWproject, RPP, suitcase...", "Every Format" },
                           Cut { "  -  leading", "  -  leading" }, Cut { "Add Track...", "Add Track..." }, Cut { "a  -  b  -  c", "a" } })
        EXPECT_EQ (commands::baseCaption (c.caption), c.base);

    // Without a track name the parentheses are left out rather than shown empty. The count of held
    // takes below follows the same rule for zero.
    EXPECT_EQ (commands::deleteTrackCaption (""), "Delete Selected Track");
    EXPECT_EQ (commands::deleteTrackCaption ("Bass #1"), "Delete Selected Track (Bass #1)");
    EXPECT_EQ (takes::TakeDesk::takeItemCaption ("Pass on Take", false), "Pass on Take (none pending)");
    EXPECT_EQ (takes::TakeDesk::takeItemCaption ("Pass on Take", true), "Pass on Take");
    EXPECT_EQ (takes::TakeDesk::bringBackCaption (0), "Bring back the last passed take");
    EXPECT_EQ (takes::TakeDesk::bringBackCaption (3), "Bring back the last passed take (3 held)");

    struct Loop
    {
        double start, end;
        bool usable;
    };
    // A usable region starts at zero or later and ends after its start. Equal ends, a negative
    // start and a reversed pair are refused, while a length of 0.25 is enough.
    for (const auto& l : { Loop { 8, 8, false }, Loop { -1, 8, false }, Loop { 0, 0.25, true }, Loop { 9, 8, false } })
        EXPECT_EQ (commands::loopRegionUsable (l.start, l.end), l.usable) << l.start << ".." << l.end;

    EXPECT_EQ (commands::aboutTitle(), "MIVO DAW");
    // The text is compared whole, version included, so a new version number has to be changed here
    // too.
    EXPECT_EQ (commands::aboutText(), "A session studio - with a producer inside.\n\nVersion 0.3.0\nEverything the producer makes is "
                                      "symbolic: .dsp sources, song.json, engine edits.\nNo black-box audio generation.");
}

TEST (MenuRules, TheGridFlipRemembersTheGridItLeft)
{
    struct Step
    {
        int shown, target, rememberedAfter;
    };
    // Passed by reference and carried from step to step, so the steps depend on their order.
    // Leaving grid 4 stores 4, and the next flip from 1 returns to it.
    int remembered = commands::firstRememberedGrid;
    // SLIP at the start picks 1/16; 1/8 goes to SLIP and comes back.
    for (const auto& s : { Step { 1, 5, 5 }, Step { 4, 1, 4 }, Step { 1, 4, 4 }, Step { 6, 1, 6 }, Step { 0, 6, 6 } })
    {
        // The numbers are the chooser's item ids, with 1 for SLIP. Id 0, a combo box with nothing
        // selected, is treated like SLIP: the last step goes back to the remembered 6 and does not
        // store 0.
        EXPECT_EQ (commands::gridFlipTarget (s.shown, remembered), s.target) << s.shown;
        EXPECT_EQ (remembered, s.rememberedAfter);
    }
    EXPECT_EQ (commands::gridFlipStatus (1, "snap: off"), "SLIP mode - free placement");
    EXPECT_EQ (commands::gridFlipStatus (4, "snap: 1/8"), "GRID mode - 1/8");
}

TEST_F (MenuFixture, TheMenusOwnCommandsOpenThePaletteFlipTheGridAndListItsValues)
{
    juce::ComboBox grid;
    // Ids run from 1 to 6 in list order, because a JUCE combo box keeps 0 for "nothing selected".
    // The flip depends on this order, with "snap: off" as id 1.
    for (const char* text : { "snap: off", "snap: bar", "snap: 1/4", "snap: 1/8", "snap: 1/16", "snap: 1/32" })
        grid.addItem (text, grid.getNumItems() + 1);
    grid.setSelectedId (4, juce::dontSendNotification);
    int palettes = 0;
    juce::StringArray said;
    // The commands work on this combo box and these locals each time they run, so all of them must
    // live until the last run.
    commands::registerMenuCommands (table, [&palettes] { ++palettes; }, grid, [&said] (const juce::String& s) { said.add (s); });

    // The snap-grid sub-menu lists the chooser's six values, the shown one ticked; a pick sets it.
    const auto captions = [this]
    {
        juce::StringArray out;
        for (const auto& l : table.listFor ("snapGrid"))
            out.add (l.caption + (l.ticked ? "*" : ""));
        return out.joinIntoString (",");
    };
    EXPECT_EQ (captions(), "off (SLIP),bar,1/4,1/8*,1/16,1/32");
    // Index 1 in the list is "bar", which has id 2 in the chooser.
    table.listFor ("snapGrid")[1].action();
    EXPECT_EQ (grid.getSelectedId(), 2);
    EXPECT_EQ (captions(), "off (SLIP),bar*,1/4,1/8,1/16,1/32");

    EXPECT_TRUE (table.run ("grid.flip"));
    EXPECT_EQ (grid.getSelectedId(), 1);
    // Comparing with a one-line array also shows that the pick from the sub-menu above put nothing
    // on the status line.
    EXPECT_EQ (said, juce::StringArray { "SLIP mode - free placement" });
    EXPECT_TRUE (table.run ("view.palette"));
    EXPECT_EQ (palettes, 1);
}

TEST (MenuRules, SubMenusOfSizesTickTheCurrentOne)
{
    juce::StringArray captions;
    double picked = 0;
    // A scale within a small tolerance still counts as the current one: 1.003 ticks 100%, while
    // 1.02 further down ticks nothing.
    const auto scale = commands::uiScaleLines (1.003, [&picked] (double v) { picked = v; });
    for (const auto& l : scale)
        captions.add (l.caption + (l.ticked ? "*" : ""));
    EXPECT_EQ (captions.joinIntoString (","), "80%,90%,100%*,110%,125%,150%");
    scale[4].action();
    EXPECT_DOUBLE_EQ (picked, 1.25);
    for (const auto& l : commands::uiScaleLines (1.02, {}))
        EXPECT_FALSE (l.ticked) << l.caption;

    captions.clear();
    for (const auto& l : commands::bufferSizeLines (1024, {}))
        captions.add (l.caption + (l.ticked ? "*" : ""));
    EXPECT_EQ (captions.joinIntoString (","),
               "128 samples,256 samples,512 samples,1024 samples  (battery-safe)*,2048 samples  (battery-safe)");
    // Each line picks its own size, and only that.
    juce::Array<int> picks;
    // Size 0 stands for no open device. It matches no line, yet the lines can still be picked.
    const auto sizes = commands::bufferSizeLines (0, [&picks] (int size) { picks.add (size); });
    for (const auto& l : sizes)
    {
        EXPECT_FALSE (l.ticked) << "no device, no tick: " << l.caption;
        l.action();
    }
    EXPECT_EQ (picks, juce::Array<int> ({ 128, 256, 512, 1024, 2048 }));
    commands::bufferSizeLines (0, {})[2].action(); // without a setter a pick does nothing
}

TEST (MenuRules, TheSongListSkipsSideFilesAndSortsByPlainCharacterOrder)
{
    const auto songs = test::makeTempFolder ("songs");
    // Names with a leading underscore, the .report.json and .refs.json side files and other
    // extensions are skipped. That leaves a.json, Zed.json and m.JSON.
    for (const char* name : { "a.json", "_prop_a.json", "_scratch.json", "a.report.json", "a.refs.json", "Zed.json", "b.txt", "m.JSON" })
        songs.getChildFile (name).replaceWithText ("{}");
    songs.getChildFile ("sub").createDirectory();
    // A valid song name one level down, to show that the search does not enter sub-folders.
    songs.getChildFile ("sub/c.json").replaceWithText ("{}");
    juce::StringArray names;
    for (const auto& f : commands::songMenuFiles (songs))
        names.add (f.getFileName());
    // Capitals come before small letters in character order ('Z' is 90, 'a' is 97), so Zed
    // precedes a.
    EXPECT_EQ (names.joinIntoString (","), "Zed.json,a.json,m.JSON"); // the pattern ignores case
    EXPECT_TRUE (commands::songMenuFiles (songs.getChildFile ("missing")).isEmpty());
}
