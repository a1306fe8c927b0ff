// The program's own command table: every record in order with its binding,
// key text, help and conditions; the walk over characters and modifiers;
// conditions; later registrations; the lens menu and the dialect menu.
#include "StudioTestSupport.h"
#include "studio/KeyMap.h"
#include <set>

using namespace mivodaw;
using namespace mivodaw::studio;

namespace
{
// "char:x" for a typed character, a key description otherwise, "" for none.
juce::String bindingOf (const Command& c)
{
    // The character is looked at first; a record that also had a valid key would be described by
    // its character alone, which is why the ordered test checks separately that no row has both.
    if (c.character != 0)
        return "char:" + juce::String::charToString ((juce::juce_wchar) c.character);
    // A default KeyPress has key code 0 and stands for no key, so it gives the "" that the
    // expected rows use.
    return c.key.getKeyCode() != 0 ? c.key.getTextDescription() : juce::String();
}

// The letters come out in the order of the list below, however the flags were combined:
// blockSelected | rollHidden gives "RS", and promptUnfocused | rollHidden | pasteReady gives
// "PRC". A flag without an entry leaves no letter, so a new condition needs one here before a row
// can check it.
juce::String conditionLetters (int flags)
{
    juce::String s;
    const std::pair<int, char> letters[] { { promptUnfocused, 'P' }, { takeOnStand, 'T' }, { rollHidden, 'R' },
                                           { blockSelected, 'S' },   { notesSelected, 'L' }, { liveGridShown, 'G' },
                                           { pasteReady, 'C' } };
    for (auto [flag, letter] : letters)
        if ((flags & flag) != 0)
            s << letter;
    return s;
}
} // namespace

// The rows are compared by position, so moving a command in the table fails here even when its
// fields are unchanged. The static_assert ties the number of rows to defaultKeyCommandCount, so a
// changed count stops the build until the rows follow.
TEST (CommandTable, TheDefaultTableInOrder)
{
    struct Row
    {
        const char* id;
        const char* binding; // a key description, "char:x" or ""
        // The text may differ from the real binding ("ctrl + K" is shown as "cmd+K"), and one text
        // can speak for several records: "F5 F6 F7" stands on view.arrange, and view.mix and
        // view.live leave theirs empty.
        const char* keyText;
        // In the order conditionLetters writes them, so "PT" matches and "TP" would not.
        const char* conditions;
        const char* help; // nullptr: hidden (the scene keys after the first are hidden and keep theirs)
    };
    // clang-format off
    const Row expected[] {
        { "voice.talk", "ctrl + shift + V", "ctrl+shift+V", "", "voice: talk to the producer (toggle; hold the mic = push-to-talk)" },
        { "view.chart", "", "", "", "score: THE CHART - the song as a document (form, harmony, lyrics)" },
        { "track.takes", "", "", "", "takes: the selected track's banked loop-record passes (swap, comp)" },
        { "track.duck", "", "", "", "duck: sidechain the selected track under another (modulation menu)" },
        { "view.palette", "ctrl + P", "ctrl+P", "", "command palette" },
        { "transport.play", "spacebar", "space", "", "play / stop" },
        { "transport.loop", "char:l", "L", "P", "loop playback" },
        { "transport.loopSelection", "ctrl + L", "ctrl+L", "L", "loop the selection" },
        { "transport.home", "home", "home", "", "jump to bar 1" },
        { "agent.fable", "", "", "", "fable: every ask rides Claude Fable 5 (flip the model selector)" },
        { "agent.voice", "", "", "", "voice mode: talk, words land in the prompt live; Send is yours" },
        { "view.zoomIn", "char:+", "+  -", "P", "zoom timeline / roll" },
        { "view.zoomIn2", "char:=", "", "P", nullptr },
        { "view.zoomOut", "char:-", "", "P", nullptr },
        { "view.inspector", "I", "i", "", "Inspector column (pointed lane)" },
        { "view.uiScaleUp", "ctrl + shift + =", "ctrl+shift+=", "", "UI scale (whole program)" },
        { "view.uiScaleDown", "ctrl + shift + -", "", "", nullptr },
        { "view.uiScaleReset", "ctrl + shift + 0", "", "", nullptr },
        { "grid.flip", "char:g", "G", "P", "flip GRID <-> SLIP" },
        { "live.scene1", "char:1", "1-8", "PG", "launch scene (LIVE view)" },
        { "live.scene2", "char:2", "1-8", "PG", "launch scene (LIVE view)" },
        { "live.scene3", "char:3", "1-8", "PG", "launch scene (LIVE view)" },
        { "live.scene4", "char:4", "1-8", "PG", "launch scene (LIVE view)" },
        { "live.scene5", "char:5", "1-8", "PG", "launch scene (LIVE view)" },
        { "live.scene6", "char:6", "1-8", "PG", "launch scene (LIVE view)" },
        { "live.scene7", "char:7", "1-8", "PG", "launch scene (LIVE view)" },
        { "live.scene8", "char:8", "1-8", "PG", "launch scene (LIVE view)" },
        { "view.arrange", "F5", "F5 F6 F7", "", "arrange / mix / live" },
        { "view.mix", "F6", "", "", nullptr },
        { "view.live", "F7", "", "", nullptr },
        { "view.score", "F8", "F8", "", "score (notation editor)" },
        { "view.mixdock", "F10", "F10", "", "docked mixer under the lanes" },
        { "view.factory", "F9", "F9", "", "factory (the song as a rack)" },
        { "view.agentMode", "F4", "F4", "", "agent-first mode" },
        { "ask.inline", "ctrl + return", "cmd+enter", "", "ask about the selection" },
        { "proposal.keep", "ctrl + K", "cmd+K", "T", "KEEP the take (accept)" },
        { "proposal.pass", "ctrl + backspace", "cmd+backspace", "PT", "PASS on the take (reject; first press arms WHY)" },
        { "proposal.audition", "ctrl + U", "cmd+U", "T", "audition the take (A/B)" },
        { "walk.next", "char:]", "]", "P", "next hunk of the take (no take: next section)" },
        { "walk.prev", "char:[", "[", "P", "previous hunk / section" },
        { "walk.loud", "char:}", "}", "P", "next AUDIBLE hunk (skips ones that null out)" },
        { "walk.loudprev", "char:{", "{", "P", "previous audible hunk" },
        { "walk.drop", "char:x", "x", "PT", "drop / restore the hunk under the brace (held back at KEEP)" },
        { "view.flipLive", "", "", "", nullptr },
        { "keys.typing", "char:m", "M", "P", "musical typing: the letters play the selected lane (Z/X octave, C/V velocity)" },
        { "record.capture", "shift + R", "shift+R", "P", "capture the last thing you played (nothing armed, nothing lost)" },
        { "record.roomlog", "ctrl + shift + R", "ctrl+shift+R", "", "save the room's last minute of AUDIO (the master log)" },
        { "transport.panic", "ctrl + shift + P", "ctrl+shift+P", "", "MIDI panic: release every note (typing, guides, live input)" },
        { "edit.undo", "ctrl + Z", "ctrl+Z / +shift", "", "undo / redo" },
        { "edit.redo", "ctrl + shift + Z", "", "", nullptr },
        { "edit.redo2", "ctrl + Y", "", "", nullptr },
        { "file.save", "ctrl + S", "ctrl+S", "", "save the song" },
        { "block.delete", "delete", "del", "RS", "delete selected notes" },
        { "block.delete2", "backspace", "", "RS", nullptr },
        { "block.nudgeLeft", "cursor left", "arrows", "RS", "nudge selection by grid" },
        { "block.nudgeRight", "cursor right", "", "RS", nullptr },
        { "block.repeat", "ctrl + B", "ctrl+B", "RS", "repeat selection right (FL)" },
        { "block.duplicate", "ctrl + D", "ctrl+D", "RS", "duplicate selection right" },
        { "block.copy", "ctrl + C", "ctrl+C/X/V", "PRS", "copy / cut / paste selection" },
        { "block.cut", "ctrl + X", "", "PRS", nullptr },
        { "block.paste", "ctrl + V", "", "PRC", nullptr },
        { "block.transposeUp", "cursor up", "up/down", "RS", "transpose selection (shift = octave)" },
        { "block.transposeDown", "cursor down", "", "RS", nullptr },
        { "block.transposeUpOct", "shift + cursor up", "", "RS", nullptr },
        { "block.transposeDownOct", "shift + cursor down", "", "RS", nullptr },
        { "track.selectNotes", "ctrl + shift + A", "ctrl+shift+A", "PR", "select this lane's notes" },
    };
    // clang-format on
    static_assert (std::size (expected) == defaultKeyCommandCount);

    CommandTable table;
    addDefaultCommands (table);
    const auto& all = table.all();
    // The table may hold more than these rows, view.fit for one, and records past them are not
    // compared. This has to be an assert, since the loop below indexes the table once for each
    // row.
    ASSERT_GE (all.size(), std::size (expected));

    std::set<juce::String> ids;
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& e = expected[i];
        const auto& c = all[i];
        SCOPED_TRACE (e.id);
        EXPECT_EQ (c.id, e.id) << "row " << i + 1;
        EXPECT_EQ (bindingOf (c), e.binding);
        EXPECT_EQ (c.keyText, e.keyText);
        EXPECT_EQ (conditionLetters (c.conditions), e.conditions);
        const juce::String id (e.id);
        EXPECT_EQ (c.hidden, e.help == nullptr || (id.startsWith ("live.scene") && id != "live.scene1"));
        EXPECT_EQ (c.help, e.help != nullptr ? e.help : "");
        // Records of the ARRANGE section go to help column 1, those of the other sections to
        // column 0.
        EXPECT_EQ (c.helpColumn, c.section == "ARRANGE" ? 1 : 0);
        EXPECT_FALSE (c.key.isValid() && c.character != 0) << "a key or a character, not both";
        // A bound character is stored in lower case, so the loop key is 'l' although its key text
        // says "L". A record without a character holds 0, which lower-casing leaves alone.
        EXPECT_EQ (c.character, (int) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) c.character));
        // The eight scene keys are one family: 59 ids once it is counted once.
        ids.insert (c.id.startsWith ("live.scene") ? juce::String ("live.scene") : c.id);
    }
    // The 66 rows hold eight scene keys, which went in under one name: 66 - 7 = 59. A repeated id
    // would also bring the number down.
    EXPECT_EQ (ids.size(), 59u);
}

// Every record: a unique id and binding, help or a listed row before it in its
// section to share, and a way in (a key, a menu or another way named).
TEST (CommandTable, EveryCommandHasHelpAUniqueKeyAndAWayIn)
{
    CommandTable table;
    addDefaultCommands (table);
    std::set<juce::String> ids, sectionsListed;
    // KeyPress has equality but no ordering, so the keys are kept in an array and searched, while
    // the characters can go in a set.
    juce::Array<juce::KeyPress> keys;
    std::set<int> characters;
    for (const auto& c : table.all())
    {
        SCOPED_TRACE (c.id);
        // insert reports false in its second field when the id was there already, so this both
        // collects the ids and catches a repeat.
        EXPECT_TRUE (ids.insert (c.id).second);
        EXPECT_TRUE (c.section == "AGENT" || c.section == "TRANSPORT + VIEW" || c.section == "ARRANGE");
        if (c.hidden)
        {
            // sectionsListed holds what the walk has passed so far, so the order of the table
            // matters: a hidden record placed before the first listed one of its section needs a
            // menu or another way in of its own.
            EXPECT_TRUE (sectionsListed.count (c.section) == 1 || c.menu.isNotEmpty() || c.otherWayIn.isNotEmpty());
        }
        else
        {
            EXPECT_TRUE (c.help.isNotEmpty());
            sectionsListed.insert (c.section);
        }
        EXPECT_TRUE (c.key.isValid() || c.character != 0 || c.menu.isNotEmpty() || c.otherWayIn.isNotEmpty());
        if (c.character != 0)
        {
            // Conditions play no part in these two uniqueness checks: two records may not share a
            // character or a key even if their conditions could never hold together.
            EXPECT_TRUE (characters.insert (c.character).second) << "character taken twice";
        }
        if (c.key.isValid())
        {
            // Modifiers are part of a KeyPress, so ctrl+V for paste and ctrl+shift+V for voice are
            // two different keys here.
            EXPECT_FALSE (keys.contains (c.key)) << "key taken twice";
            keys.add (c.key);
        }
        if (c.menu.isNotEmpty())
        {
            EXPECT_TRUE (CommandTable::menuNames.contains (c.menu));
        }
    }
}

// Later registrations by the feature folders give a record a menu place but
// never its keys or help; additions of their own stay out of the key help.
TEST (CommandTable, RegistrationsKeepTheTablesKeysAndHelp)
{
    CommandTable table;
    addDefaultCommands (table);
    int kept = 0;
    // Bound before the second registration, so the key press further down also shows that the
    // handler survives it.
    table.bind ("proposal.keep", [&] { ++kept; });

    Command late;
    late.id = "proposal.keep";
    late.section = "AGENT";
    // The key, key text and help given here differ from the table's on purpose; the checks below
    // expect them to be ignored and the menu item to be taken over.
    late.key = juce::KeyPress ('j', juce::ModifierKeys::ctrlModifier, 0);
    late.keyText = "ctrl+J";
    late.help = "keep the take";
    late.menu = "Agent";
    late.menuItem = "Keep Take";
    table.add (late);

    const auto* c = table.find ("proposal.keep");
    EXPECT_EQ (c->keyText, "cmd+K");
    EXPECT_EQ (c->help, "KEEP the take (accept)");
    // The late record sets no conditions, and that must not clear the table's: without
    // takeOnStand, ctrl+K would be consumed with no take on the stand.
    EXPECT_EQ (c->conditions, (int) takeOnStand);
    EXPECT_EQ (c->menuItem, "Keep Take");
    EXPECT_FALSE (c->hidden);
    // This table has no condition tests set, so takeOnStand counts as holding and the table's own
    // ctrl+K reaches the handler.
    EXPECT_TRUE (table.keyPressed (juce::KeyPress ('k', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (kept, 1);

    // A re-add without a menu keeps the table's own menu place.
    Command save = *table.find ("file.save");
    // A copy of the record is changed, not the one in the table, so the empty menu fields get
    // there only through add.
    save.menu = save.menuItem = {};
    table.add (save);
    EXPECT_EQ (table.find ("file.save")->menuItem, "Save Now");

    Command extra;
    extra.id = "takes.bringBack";
    extra.section = "AGENT";
    extra.help = "bring back the last passed take";
    extra.menu = "Agent";
    extra.menuItem = "Bring back the last passed take";
    table.add (extra);
    // An id the table does not know is appended at the end and marked hidden, although the record
    // itself never asked for that.
    EXPECT_TRUE (table.find ("takes.bringBack")->hidden);
    EXPECT_EQ (table.all().back().id, "takes.bringBack");

    // resetKeys gives the table's own key back after a rebind.
    ASSERT_TRUE (table.rebindKey ("proposal.keep", juce::KeyPress (juce::KeyPress::F2Key), 0, "F2"));
    table.resetKeys();
    EXPECT_EQ (table.find ("proposal.keep")->keyText, "cmd+K");
}

// Listing registered commands in a menu gives each its item there and
// keeps its key, help and binding; an id not registered is left out.
TEST (CommandTable, ListedInAMenuTheCommandsKeepTheirKeysAndBindings)
{
    CommandTable table;
    addDefaultCommands (table);
    int kept = 0;
    table.bind ("proposal.keep", [&] { ++kept; });
    // Taken before the listing, so the comparison below shows that the unknown id did not become a
    // record.
    const auto countBefore = table.all().size();

    table.listInMenu ("Agent", { { "proposal.keep", "Keep Take" }, { "no.such.command", "Nothing" } });

    const auto* c = table.find ("proposal.keep");
    // An assert, because the lines after it read through the pointer.
    ASSERT_NE (c, nullptr);
    EXPECT_EQ (c->menu, "Agent");
    EXPECT_EQ (c->menuItem, "Keep Take");
    EXPECT_EQ (c->keyText, "cmd+K");
    EXPECT_EQ (c->help, "KEEP the take (accept)");
    EXPECT_EQ (table.find ("no.such.command"), nullptr);
    EXPECT_EQ (table.all().size(), countBefore);
    EXPECT_TRUE (table.run ("proposal.keep"));
    EXPECT_EQ (kept, 1);
}

// A listed condition is tested by the window's test for it; until one is set
// it holds. Every flag of a record must hold.
TEST (CommandTable, ConditionsGateTheKeys)
{
    CommandTable table;
    addDefaultCommands (table);
    juce::StringArray ran;
    // Each command gets a handler that writes down its own id, so a press shows exactly which
    // records ran. The id is copied into the handler, which outlives this step of the loop.
    for (const auto& c : table.all())
        table.bind (c.id, [&ran, id = c.id] { ran.add (id); });

    // The tests below capture these by reference, so changing one takes effect at the next press
    // without setting the test again. notesSelected and pasteReady get no test and therefore hold
    // throughout.
    bool prompt = false, take = false, roll = false, selected = true, grid = false;
    table.setConditionTest (promptUnfocused, [&] { return ! prompt; });
    table.setConditionTest (takeOnStand, [&] { return take; });
    table.setConditionTest (rollHidden, [&] { return ! roll; });
    table.setConditionTest (blockSelected, [&] { return selected; });
    table.setConditionTest (liveGridShown, [&] { return grid; });

    // Gives the ids that ran, joined by commas, so one press that set off two commands would show.
    // A press that is not consumed gives "". The list is cleared first, so results do not carry
    // over from the press before.
    const auto press = [&] (const juce::KeyPress& k)
    {
        ran.clear();
        return table.keyPressed (k) ? ran.joinIntoString (",") : juce::String();
    };
    // The third argument is the typed character. The scene and walk commands are bound to
    // characters and need it; ctrl+K and delete are matched as keys and go without.
    const juce::KeyPress ctrlK ('k', juce::ModifierKeys::ctrlModifier, 0), one ('1', 0, '1'), bracket (']', 0, ']'),
        del (juce::KeyPress::deleteKey);

    EXPECT_EQ (press (ctrlK), "");              // no take: not consumed
    take = true;
    EXPECT_EQ (press (ctrlK), "proposal.keep");
    EXPECT_EQ (press (one), "");                // scene keys only while the live grid shows
    grid = true;
    EXPECT_EQ (press (one), "live.scene1");
    EXPECT_EQ (press (bracket), "walk.next");
    prompt = true;                              // "[" and "]" are the prompt's while it has the focus
    EXPECT_EQ (press (bracket), "");
    // The live grid still shows, so G holds, but the scene keys need P as well and the prompt has
    // the focus.
    EXPECT_EQ (press (one), "");
    // block.delete needs R and S but not P, so the prompt's focus does not hold it back in this
    // table.
    EXPECT_EQ (press (del), "block.delete");
    roll = true;
    EXPECT_EQ (press (del), "");
    // block.cut needs P, R and S; with the prompt focused and the roll open, both P and R fail.
    // walk.drop, on the plain x, is held back by P too, so the typed 'x' finds nothing either.
    EXPECT_EQ (press (juce::KeyPress ('x', juce::ModifierKeys::ctrlModifier, 'x')), "");
}

// With shift held X names the press by the shifted symbol: ctrl+shift and
// "=" arrives as '+', "-" as '_' (its text a control code under ctrl), "0"
// as ')'. The scale keys act on what X sends, and on a rebind of the same form.
TEST (CommandTable, ShiftedKeysMatchTheirUnshiftedBindings)
{
    CommandTable table;
    addDefaultCommands (table);
    juce::StringArray ran;
    for (const auto& c : table.all())
        table.bind (c.id, [&ran, id = c.id] { ran.add (id); });
    constexpr int shift = juce::ModifierKeys::shiftModifier, ctrl = juce::ModifierKeys::ctrlModifier;
    const struct
    {
        juce::KeyPress key;
        // "" means that nothing runs and the press is not consumed.
        const char* runs;
    } cases[] {
        { juce::KeyPress ('+', ctrl | shift, '+'), "view.uiScaleUp" },
        { juce::KeyPress ('_', ctrl | shift, 0x1f), "view.uiScaleDown" },
        { juce::KeyPress (')', ctrl | shift, ')'), "view.uiScaleReset" },
        { juce::KeyPress ('=', ctrl | shift, 0), "view.uiScaleUp" }, // as a key description builds it
        { juce::KeyPress ('+', ctrl, '+'), "" },                      // the keypad's plus with ctrl: no scale
        { juce::KeyPress (')', ctrl, ')'), "" },
        { juce::KeyPress ('!', ctrl | shift, '!'), "" },              // nothing bound there
    };
    for (const auto& c : cases)
    {
        ran.clear();
        // The return value and the recorded id are checked apart, so a command that ran without
        // consuming its press, or a press consumed for nothing, is caught.
        EXPECT_EQ (table.keyPressed (c.key), juce::String (c.runs).isNotEmpty()) << c.key.getTextDescription();
        EXPECT_EQ (ran.joinIntoString (","), c.runs) << c.key.getTextDescription();
    }
    // A binding written "ctrl+shift+1" meets X's '!'.
    ASSERT_TRUE (table.rebindKey ("transport.home", juce::KeyPress::createFromDescription ("ctrl+shift+1"), 0, "ctrl+shift+1"));
    ran.clear();
    // This same press ran nothing in the cases above, so the match comes from the rebind: the '!'
    // is taken back to the 1 of the binding.
    EXPECT_TRUE (table.keyPressed (juce::KeyPress ('!', ctrl | shift, '!')));
    EXPECT_EQ (ran.joinIntoString (","), "transport.home");
}

// Works on files in a scratch folder and calls a menu item's action directly, which does what a
// click would without showing the menu. It then follows the choice through the status line, the
// log, the table, the caption and the ticks.
TEST (CommandTable, TheDialectMenuTicksAndSwitches)
{
    const auto folder = test::makeTempFolder ("dialectmenu");
    const auto userFile = folder.getChildFile ("config/keymap.json");
    const auto dialects = folder.getChildFile ("keymaps");
    dialects.createDirectory();
    // The one dialect file here, with a single binding; that is the "1 bindings" of the log line
    // below. The menu lists the other dialects all the same.
    ASSERT_TRUE (dialects.getChildFile ("fl.json").replaceWithText (R"({"transport.play":"F2"})"));

    CommandTable table;
    addDefaultCommands (table);
    juce::StringArray status, log;
    // A tick is fixed when the menu is built, so each call builds a new menu and reads it back as
    // one string, with "*" before the ticked item.
    const auto ticks = [&]
    {
        juce::StringArray t;
        auto menu = keymapDialectMenu (table, userFile, dialects, [&] (const juce::String& l) { log.add (l); },
                                       [&] (const juce::String& s) { status.add (s); });
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            t.add (juce::String (it.getItem().isTicked ? "*" : "") + it.getItem().text);
        return t.joinIntoString ("|");
    };
    EXPECT_EQ (keymapDialectMenuCaption (userFile), "Keymap dialect");
    // With no user file written yet, the canonical map is the one ticked.
    EXPECT_EQ (ticks(), "*Fresh (canonical)|FL Studio|Ableton Live|Logic Pro|Pro Tools|Cubase");

    auto menu = keymapDialectMenu (table, userFile, dialects, [&] (const juce::String& l) { log.add (l); },
                                   [&] (const juce::String& s) { status.add (s); });
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == "FL Studio")
            it.getItem().action();
    EXPECT_EQ (status.joinIntoString ("|"), "keymap dialect -> fl (your own rebinds still win; '?' re-inked)");
    EXPECT_EQ (log.joinIntoString ("|"), "[ui] keymap dialect 'fl': 1 bindings");
    // The dialect replaced the table's own "space", in the key text as well.
    EXPECT_EQ (table.find ("transport.play")->keyText, "F2");
    // The caption is given the user file and not the table, so the "(fl)" has to come from the
    // choice the action stored.
    EXPECT_EQ (keymapDialectMenuCaption (userFile), "Keymap dialect  (fl)");
    EXPECT_EQ (ticks(), "Fresh (canonical)|*FL Studio|Ableton Live|Logic Pro|Pro Tools|Cubase");
}

// Typed characters: shift does not matter, ctrl or alt never match; the View
// menu lists the lens under its header with the single keys as hints.
TEST (CommandTable, CharacterBindingsAndTheLensMenu)
{
    CommandTable table;
    addDefaultCommands (table);
    juce::StringArray ran;
    // Other commands stay unbound and so cannot consume a press in the cases below. view.fit has
    // no case there; it is bound for the menu at the end.
    for (const char* id : { "view.zoomIn", "view.zoomIn2", "view.zoomOut", "view.fit", "transport.home" })
        table.bind (id, [&ran, id] { ran.add (id); });

    constexpr int shift = juce::ModifierKeys::shiftModifier, ctrl = juce::ModifierKeys::ctrlModifier,
                  alt = juce::ModifierKeys::altModifier;
    // The typed character decides, not the key code: the '=' key with shift types '+' and runs
    // view.zoomIn, while without shift it types '=' and runs view.zoomIn2. Home is bound as a key,
    // so there shift makes it a different press.
    const struct
    {
        juce::KeyPress key;
        const char* runs; // nullptr: not consumed
    } cases[] {
        { juce::KeyPress ('=', shift, '+'), "view.zoomIn" },
        { juce::KeyPress ('+', 0, '+'), "view.zoomIn" },          // the keypad's plus
        { juce::KeyPress ('=', 0, '='), "view.zoomIn2" },
        { juce::KeyPress ('-', 0, '-'), "view.zoomOut" },
        { juce::KeyPress ('-', ctrl | shift, '-'), nullptr },     // the program's scale, not the canvas
        { juce::KeyPress ('=', ctrl, '='), nullptr },
        { juce::KeyPress ('-', alt, '-'), nullptr },
        { juce::KeyPress ('_', shift, '_'), nullptr },
        { juce::KeyPress (juce::KeyPress::homeKey), "transport.home" },
        { juce::KeyPress (juce::KeyPress::homeKey, shift, 0), nullptr },
    };
    for (const auto& c : cases)
    {
        ran.clear();
        EXPECT_EQ (table.keyPressed (c.key), c.runs != nullptr) << c.key.getTextDescription();
        EXPECT_EQ (ran.joinIntoString (","), juce::String (c.runs != nullptr ? c.runs : "")) << c.key.getTextDescription();
    }

    // A condition that fails lets the key through.
    table.bind ("view.zoomOut", [&ran] { ran.add ("no"); }, [] { return false; });
    ran.clear();
    // The second bind took the place of the first handler, and its test says no, so neither the
    // old id nor "no" may be recorded.
    EXPECT_FALSE (table.keyPressed (juce::KeyPress ('-', 0, '-')));
    EXPECT_TRUE (ran.isEmpty());

    juce::StringArray shown;
    auto view = table.menuFor ("View");
    for (juce::PopupMenu::MenuItemIterator it (view); it.next();)
    {
        const auto& item = it.getItem();
        // Headers are put in brackets, and an item without a key hint keeps the joining space,
        // hence "Fit Whole Song " with a blank at its end.
        shown.add (item.isSectionHeader ? "[" + item.text + "]" : item.text + " " + item.shortcutKeyDescription);
    }
    EXPECT_EQ (shown.joinIntoString ("|"), "[THE LENS]|Zoom In +|Zoom Out -|Fit Whole Song ");

    ran.clear();
    view = table.menuFor ("View");
    // Section headers carry no action, and calling an empty std::function throws, so the action is
    // checked first.
    for (juce::PopupMenu::MenuItemIterator it (view); it.next();)
        if (it.getItem().action)
            it.getItem().action();
    // Zoom Out is listed in the menu but leaves no id, because the test it was last bound with
    // still says no.
    EXPECT_EQ (ran.joinIntoString (","), "view.zoomIn,view.fit");
}

TEST (CommandTable, UnboundIdsAreNoOpsAndBindingsRunWhenEnabled)
{
    CommandTable table;
    addDefaultCommands (table);
    // A known command without a handler answers like an unknown one: false, and nothing happens.
    EXPECT_FALSE (table.run ("transport.play"));
    EXPECT_FALSE (table.run ("no.such.command"));
    // The spacebar matches transport.play, but with no handler bound the press is not consumed.
    EXPECT_FALSE (table.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (table.bind ("no.such.command", [] {}));

    int plays = 0;
    bool allowed = false;
    // bind succeeds though the command is not allowed yet; the test is asked at each run, so
    // setting allowed later is enough.
    EXPECT_TRUE (table.bind ("transport.play", [&] { ++plays; }, [&] { return allowed; }));
    EXPECT_FALSE (table.run ("transport.play"));
    allowed = true;
    EXPECT_TRUE (table.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    // One, not two: the refused run above did not reach the handler.
    EXPECT_EQ (plays, 1);

    // A record added again keeps its binding.
    Command again = *table.find ("transport.play");
    again.help = "play or stop";
    table.add (again);
    EXPECT_TRUE (table.run ("transport.play"));
    EXPECT_EQ (plays, 2);

    auto menu = table.menuFor ("File");
    EXPECT_EQ (menu.getNumItems(), 1);
    // The default table puts nothing in the Agent menu; in the tests above its items come from
    // later registrations or from listInMenu.
    EXPECT_EQ (table.menuFor ("Agent").getNumItems(), 0);
    // Unbound commands are listed, disabled.
    auto view = table.menuFor ("View");
    // Nothing in the View menu is bound in this test, so an enabled item here would be one that
    // does nothing when chosen.
    for (juce::PopupMenu::MenuItemIterator it (view); it.next();)
        EXPECT_TRUE (it.getItem().isSectionHeader || ! it.getItem().isEnabled) << it.getItem().text;
}

