// The block menu and the Edit menu's history items: which items show for
// which selection and copy, and that each item runs its command on the song.
#include "EditingTestSupport.h"
#include "editing/BlockClipboardEdits.h"
#include "editing/EditCommands.h"

using namespace mivodaw;
using namespace mivodaw::editing;
using test::note;

namespace
{
// Registers the edit commands in the studio's own table, so a menu item and a command run by its
// id both act on the fixture's song, selection and copy.
struct MenuFixture : test::EditingFixture
{
    studio::CommandTable& table = studio.commandTable;

    MenuFixture()
    {
        EditCommandHooks hooks;
        // The context is handed over as a function, so a command asks for it when it needs it
        // rather than holding one from registration.
        hooks.context = [this] { return ctx; };
        registerEditCommands (table, hooks);
    }

    // Gives each case a fresh song and an empty internal copy, so edits and copied notes do not
    // leak into the next one. The selection is not set here; a test sets its own afterwards.
    void openTwo()
    {
        auto s = test::namedTracks ({ "A", "B" });
        s.tracks[0].notes = { note (0, 1, 60), note (2, 1, 62) };
        s.tracks[1].notes = { note (1, 1, 50) };
        open (s);
        internalCopy = {};
    }

    // A menu item's values copied out, action included, so they can be checked or run after the
    // menu itself is gone, as with the temporary menus of the Edit test.
    struct Item
    {
        juce::String caption;
        bool enabled = false;
        juce::String hint;
        bool header = false;
        std::function<void()> action;
    };
    static std::vector<Item> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<Item> out;
        // The iterator is not recursive: items inside a submenu would not be listed.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& i = it.getItem();
            // Separators become "-" entries, so comparing captions also checks where the groups
            // are divided.
            if (i.isSeparator)
                out.push_back ({ "-", false, {}, false, {} });
            else
                out.push_back ({ i.text, i.isEnabled, i.shortcutKeyDescription, i.isSectionHeader, i.action });
        }
        return out;
    }
    static juce::StringArray captionsOf (const juce::PopupMenu& menu)
    {
        juce::StringArray out;
        for (const auto& i : itemsOf (menu))
            out.add (i.caption);
        return out;
    }
    // Calls the item's action directly, without showing the menu. Returns false when the caption
    // is missing, disabled or has no action, so a caller that asserts the result cannot pass on an
    // item that did nothing.
    bool runItem (const juce::PopupMenu& menu, const juce::String& caption)
    {
        for (const auto& i : itemsOf (menu))
            if (i.caption == caption && i.enabled && i.action)
            {
                i.action();
                return true;
            }
        return false;
    }
};

juce::StringArray lines (std::initializer_list<const char*> items)
{
    juce::StringArray out;
    for (auto* i : items)
        out.add (i);
    return out;
}
} // namespace

TEST_F (MenuFixture, TheBlockMenuListsWhatTheSelectionAndTheCopyAllow)
{
    const auto full = lines ({ "Cut (ctrl+X)", "Copy (ctrl+C)", "Paste at playhead (ctrl+V)", "-", "Duplicate right (ctrl+D)",
                               "Transpose +1 st", "Transpose -1 st", "Transpose +12 st", "Transpose -12 st", "-", "Delete (del)" });
    auto withoutPaste = full;
    // Index 2 is the paste item. The separator after it stays, so the expected list goes from Copy
    // straight to "-".
    withoutPaste.remove (2);

    struct Case
    {
        const char* name;
        bool selectNote, copyNote, copyClip;
        juce::StringArray expected;
    };
    // Copied clips alone give an empty menu, while copied notes alone give the paste item. The
    // cases without a selection come before those that set one.
    const std::vector<Case> cases {
        { "nothing", false, false, false, {} },
        { "copied clips alone", false, false, true, {} },
        { "copied notes alone", false, true, false, lines ({ "Paste at playhead (ctrl+V)" }) },
        { "a selection", true, false, false, withoutPaste },
        { "a selection and copied notes", true, true, false, full },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        openTwo();
        // Track 0, note index 1: the note of pitch 62 at beat 2.
        if (c.selectNote)
            selection.noteSelection = { { 0, { 1 } } };
        if (c.copyNote)
            internalCopy.clipboardNotes = { note (0) };
        if (c.copyClip)
            internalCopy.clipboardClips = { test::clip (0, 4) };
        const auto menu = buildBlockMenu (selection, internalCopy, table);
        EXPECT_EQ (captionsOf (menu), c.expected);
        // Commands that cannot run are left out of this menu rather than shown greyed, unlike Undo
        // and Redo in the Edit menu.
        for (const auto& item : itemsOf (menu))
            EXPECT_TRUE (item.caption == "-" || item.enabled) << item.caption;
    }
}

TEST_F (MenuFixture, EachBlockMenuItemRunsItsCommand)
{
    // The selection is A's second note (pitch 62 at beat 2); the copy holds
    // one note from track B.
    struct Case
    {
        const char* caption;
        std::function<void (MenuFixture&)> check;
    };
    const std::vector<Case> cases {
        { "Cut (ctrl+X)", [] (MenuFixture& f) {
              // One note left on track A, and the copy now holds pitch 62 instead of the pitch 50
              // it was seeded with.
              EXPECT_EQ (f.song().tracks[0].notes.size(), 1u);
              ASSERT_EQ (f.internalCopy.clipboardNotes.size(), 1u);
              EXPECT_EQ (f.internalCopy.clipboardNotes[0].pitch, 62);
          } },
        { "Copy (ctrl+C)", [] (MenuFixture& f) {
              EXPECT_EQ (f.song().tracks[0].notes.size(), 2u);
              ASSERT_EQ (f.internalCopy.clipboardNotes.size(), 1u);
              EXPECT_EQ (f.internalCopy.clipboardNotes[0].pitch, 62);
          } },
        { "Paste at playhead (ctrl+V)", [] (MenuFixture& f) { EXPECT_EQ (f.song().tracks[1].notes.size(), 2u); } },
        { "Duplicate right (ctrl+D)", [] (MenuFixture& f) {
              ASSERT_EQ (f.song().tracks[0].notes.size(), 3u);
              // The original starts at beat 2 and lasts 1, so the duplicate begins where it ends,
              // at 3.
              EXPECT_NEAR (f.song().tracks[0].notes[2].start, 3.0, 1e-9);
          } },
        { "Transpose +1 st", [] (MenuFixture& f) { EXPECT_EQ (f.song().tracks[0].notes[1].pitch, 63); } },
        { "Transpose -1 st", [] (MenuFixture& f) { EXPECT_EQ (f.song().tracks[0].notes[1].pitch, 61); } },
        { "Transpose +12 st", [] (MenuFixture& f) { EXPECT_EQ (f.song().tracks[0].notes[1].pitch, 74); } },
        { "Transpose -12 st", [] (MenuFixture& f) { EXPECT_EQ (f.song().tracks[0].notes[1].pitch, 50); } },
        { "Delete (del)", [] (MenuFixture& f) {
              ASSERT_EQ (f.song().tracks[0].notes.size(), 1u);
              EXPECT_EQ (f.song().tracks[0].notes[0].pitch, 60);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.caption);
        openTwo();
        studio::clipboard().copy ({}); // no block text left by the case before
        // Pitch 50 differs from the selected 62, so the Cut and Copy checks can tell a replaced
        // copy from an untouched one.
        internalCopy.clipboardNotes = { note (0, 1, 50) };
        // The copied note belongs to track 1, which is where the paste case looks for it: one note
        // there before, two after.
        internalCopy.clipboardNoteTracks = { 1 };
        selection.noteSelection = { { 0, { 1 } } };
        const auto depth = undoDepth();
        const bool copies = juce::String (c.caption).startsWith ("Copy");
        // Built only after the selection and the copy are in place, because they decide which
        // items exist.
        const auto menu = buildBlockMenu (selection, internalCopy, table);
        ASSERT_TRUE (runItem (menu, c.caption));
        c.check (*this);
        // Copy leaves the song alone and adds no undo step; each of the other items adds exactly
        // one, however it changes the song.
        EXPECT_EQ (undoDepth(), depth + (copies ? 0 : 1));
    }
}

TEST_F (MenuFixture, TheEditMenuUndoesAndRedoesWhileItsStacksHoldSteps)
{
    openTwo();
    // Builds the menu anew at each call: the enabled flags in a list already taken do not follow
    // later edits.
    const auto editMenu = [this] { return itemsOf (table.menuFor ("Edit")); };

    auto items = editMenu();
    ASSERT_EQ (items.size(), 3u);
    EXPECT_TRUE (items[0].header);
    EXPECT_EQ (items[0].caption, "HISTORY");
    EXPECT_EQ (items[1].caption, "Undo");
    EXPECT_EQ (items[1].hint, "ctrl+Z");
    EXPECT_EQ (items[2].caption, "Redo");
    EXPECT_EQ (items[2].hint, "ctrl+shift+Z");
    // A song just opened has no steps either way, so both items show but are disabled.
    EXPECT_FALSE (items[1].enabled);
    EXPECT_FALSE (items[2].enabled);
    // The key still runs on an empty stack, and says so.
    EXPECT_TRUE (table.run ("edit.undo"));
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] nothing to undo"));

    selection.noteSelection = { { 0, { 1 } } };
    // Run by its id, this makes the single undo step that the loop below takes back and restores.
    ASSERT_TRUE (table.run ("block.transposeUp"));
    EXPECT_EQ (song().tracks[0].notes[1].pitch, 63);

    struct Step
    {
        const char* item;
        int pitch;
        bool undoAfter, redoAfter;
    };
    // The steps depend on their order. Undo takes pitch 63 back to 62 and empties the undo side,
    // leaving only Redo enabled; Redo then brings 63 back and swaps the two flags again.
    const std::vector<Step> steps { { "Undo", 62, false, true }, { "Redo", 63, true, false } };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.item);
        ASSERT_TRUE (runItem (table.menuFor ("Edit"), s.item));
        EXPECT_EQ (song().tracks[0].notes[1].pitch, s.pitch);
        // Taken again after the step, since the earlier list still holds the flags from before it.
        items = editMenu();
        EXPECT_EQ (items[1].enabled, s.undoAfter);
        EXPECT_EQ (items[2].enabled, s.redoAfter);
    }
}
