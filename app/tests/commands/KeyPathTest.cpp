// The window's key path without a window: the shortcuts that act in text
// boxes, the prompt history under Up, Down and Escape, and the window's
// steps, where the first that applies takes the key.
#include "TestSupport.h"
#include "commands/KeyPath.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::commands;
using juce::KeyPress;
using juce::ModifierKeys;

namespace
{
// Kept as plain int flags so that they can be joined, as in ctrl | shift, before they become
// ModifierKeys. On macOS JUCE's command key is a different flag from ctrl; on Windows and Linux
// the two are the same.
constexpr int shift = ModifierKeys::shiftModifier, ctrl = ModifierKeys::ctrlModifier, alt = ModifierKeys::altModifier;
const KeyPress up (KeyPress::upKey), down (KeyPress::downKey), escape (KeyPress::escapeKey);

// Builds the press a keyboard gives for a character: typed ('a') has the key code 'A' but the text
// character 'a'. The typing step below looks at the text character, so a press built with 0 there
// would not count as a typed letter.
KeyPress typed (juce::juce_wchar c, int mods = 0)
{
    return KeyPress ((int) juce::CharacterFunctions::toUpperCase (c), ModifierKeys (mods), c);
}
} // namespace

TEST (GlobalKeys, UndoRedoAndSaveWhateverHasTheFocus)
{
    // Undo and redo turn on shift alone, while save takes ctrl+S with or without it. A plain or
    // shifted letter has to give none, or typing z or s into a text box would undo or save instead
    // of reaching the text.
    const struct
    {
        KeyPress key;
        GlobalShortcut is;
    } cases[] {
        { KeyPress ('Z', ctrl, 0), GlobalShortcut::undo },   { KeyPress ('z', ctrl, 0), GlobalShortcut::undo },
        { KeyPress ('Z', ctrl | shift, 0), GlobalShortcut::redo }, { KeyPress ('Y', ctrl, 0), GlobalShortcut::redo },
        { KeyPress ('S', ctrl, 0), GlobalShortcut::save },   { KeyPress ('S', ctrl | shift, 0), GlobalShortcut::save },
        { typed ('z'), GlobalShortcut::none },               { KeyPress ('Z', alt, 0), GlobalShortcut::none },
        { KeyPress ('K', ctrl, 0), GlobalShortcut::none },   { typed ('s', shift), GlobalShortcut::none },
    };
    for (const auto& c : cases)
        EXPECT_EQ (globalShortcutFor (c.key), c.is) << c.key.getTextDescription();
}

TEST (PromptHistory, KeepsFiftyTrimmedPromptsOnceEach)
{
    PromptHistory h;
    // Four calls leave one entry: the second is the first again once its spaces and line break are
    // trimmed, the slash command is not kept, and the blank one trims to nothing.
    h.remember ("make it swing");
    h.remember ("  make it swing \n");
    h.remember ("/fable");
    h.remember ("   ");
    EXPECT_EQ (h.entries(), juce::StringArray ({ "make it swing" }));

    h.remember ("Make it swing"); // case counts
    h.remember ("make it swing"); // the older copy goes, the newest is last
    EXPECT_EQ (h.entries(), juce::StringArray ({ "Make it swing", "make it swing" }));

    PromptHistory many;
    // Prompts 0 to 50 are 51, one more than fits, so the oldest, "prompt 0", drops out and index 0
    // holds "prompt 1".
    for (int i = 0; i < 51; ++i)
        many.remember ("prompt " + juce::String (i));
    ASSERT_EQ (many.entries().size(), PromptHistory::capacity);
    EXPECT_EQ (many.entries()[0], "prompt 1");
    EXPECT_EQ (many.entries()[49], "prompt 50");
}

TEST (PromptHistory, AConversationsLoadReplacesTheHistoryWithItsAsks)
{
    PromptHistory h;
    h.remember ("from the other conversation");
    // The slash command is dropped and the three asks that trim to "make it darker" become one,
    // placed where the last of them stood. That puts it after "again", and nothing of the earlier
    // conversation stays.
    h.refill ({ "/grid 16", "  make it darker ", "make it darker", "again", "make it darker" });
    EXPECT_EQ (h.entries(), juce::StringArray ({ "again", "make it darker" }));
    EXPECT_FALSE (h.browsing());
    // A conversation without asks empties the history, so Up cannot recall prompts from the one
    // shown before it.
    h.refill ({});
    EXPECT_TRUE (h.entries().isEmpty());
}

TEST (PromptHistory, UpAndDownWalkFromTheNewestAndGiveTheDraftBack)
{
    PromptHistory h;
    PromptHistory::Box box;
    EXPECT_FALSE (h.key (up, box).consumed); // no history: the box moves its caret

    for (auto p : { "one", "two", "three" })
        h.remember (p);

    // Each step: the key, then whether it was consumed, the box's text, the badge.
    const struct
    {
        KeyPress key;
        bool consumed;
        const char* text;
        // The place in the history counted from the oldest, then the number of entries: with three
        // prompts the newest is "3/3" and the oldest "1/3". It is empty when not browsing.
        const char* badge;
    } steps[] {
        { up, true, "three", "3/3" },  { up, true, "two", "2/3" },   { up, true, "one", "1/3" },
        { up, true, "one", "1/3" },    // the oldest: stays
        { down, true, "two", "2/3" },  { down, true, "three", "3/3" },
        { down, true, "", "" },        // past the newest: the unsent text, browsing over
        { down, false, "", "" },
        { KeyPress (KeyPress::upKey, shift, 0), false, "", "" },
        { typed ('a'), false, "", "" },
    };
    // All rows act on the same history and box, so each one starts from the state the row before
    // it left; moving or removing a row changes what the later ones should expect.
    for (const auto& s : steps)
    {
        const auto r = h.key (s.key, box);
        SCOPED_TRACE (s.text);
        EXPECT_EQ (r.consumed, s.consumed);
        EXPECT_EQ (box.text, s.text);
        // Recalled text comes with the caret behind its last character. Up still goes on to older
        // prompts from there, because browsing has already begun.
        EXPECT_EQ (box.caret, box.text.length());
        EXPECT_EQ (h.badgeText(), s.badge);
    }

    // Escape while browsing restores exactly what was typed; not browsing, it reaches the box.
    box.text = "half a tho";
    // With unsent text in the box, the caret's place decides whether Up starts browsing: at 0 it
    // recalls "three", while at the end of the same text, as tried further down, the key is left
    // to the box.
    box.caret = 0;
    EXPECT_TRUE (h.key (up, box).consumed);
    EXPECT_EQ (box.text, "three");
    // The result reports that the text is to be set, and the box passed in already holds the draft
    // again.
    const auto r = h.key (escape, box);
    EXPECT_TRUE (r.consumed && r.setText);
    EXPECT_EQ (box.text, "half a tho");
    EXPECT_FALSE (h.browsing());
    EXPECT_FALSE (h.key (escape, box).consumed);

    // With text and the caret after it, Up is the box's own.
    box.caret = box.text.length();
    EXPECT_FALSE (h.key (up, box).consumed);
    EXPECT_EQ (box.text, "half a tho");

    // Typing ends browsing: the recalled text is a new prompt.
    box.text = {};
    h.key (up, box);
    // The history is told of edits through this call, separately from the keys it is given. After
    // it the recalled text counts as the user's own, so no draft is waiting to be put back.
    h.textEdited();
    EXPECT_FALSE (h.browsing());
    EXPECT_EQ (h.badgeText(), "");
}

TEST (PromptHistory, ThePaletteTakesTheArrowsWhileItShows)
{
    PromptHistory h;
    // One prompt is remembered on purpose: without the palette, Up in this empty box would recall
    // it, so the later check that browsing has not begun means that the palette got the key first.
    h.remember ("one");
    PromptHistory::Box box;
    box.paletteShown = true;
    box.paletteHits = 4;
    box.paletteSelection = 0;

    // With 4 hits the selection goes round: Up from 0 gives 3, and Down from 3 gives 0 again.
    EXPECT_TRUE (h.key (up, box).consumed);
    EXPECT_EQ (box.paletteSelection, 3); // the first hit's Up wraps to the last
    EXPECT_TRUE (h.key (down, box).consumed);
    EXPECT_EQ (box.paletteSelection, 0);
    // An arrow with ctrl held is not the palette's, so it is passed on and the selection does not
    // matter to it.
    EXPECT_FALSE (h.key (KeyPress (KeyPress::downKey, ctrl, 0), box).consumed);
    EXPECT_FALSE (h.browsing());
    const auto r = h.key (escape, box);
    EXPECT_TRUE (r.consumed && r.hidePalette);

    // A palette that shows with its hit count left at the default still takes the arrow, and the
    // selection stays at 0.
    PromptHistory::Box empty;
    empty.paletteShown = true;
    EXPECT_TRUE (h.key (down, empty).consumed);
    EXPECT_EQ (empty.paletteSelection, 0);

    // The prompt box spans x 100 to 400 from y 200. The badge ends at 350 + 44 = 394, so it sits 6
    // pixels inside the right edge and 3 below the top.
    EXPECT_EQ (promptHistoryBadgeBounds ({ 100, 200, 300, 40 }), juce::Rectangle<int> (350, 203, 44, 14));
}

namespace
{
// A window's state for the steps, and what each step did.
struct Window
{
    bool help = false, veil = false, prompt = false, learn = false, roll = false, notes = false;
    bool typingOn = false, tableRuns = true;
    juce::StringArray did;

    // The lambdas point at this very Window, so the steps work only while it lives, and a copy of
    // the Window needs steps of its own.
    WindowKeySteps steps()
    {
        WindowKeySteps s;
        s.helpShown = [this] { return help; };
        s.veilShown = [this] { return veil; };
        s.promptFocused = [this] { return prompt; };
        s.learnArmed = [this] { return learn; };
        s.rollShown = [this] { return roll; };
        s.notesSelected = [this] { return notes; };
        // Each closing or cancelling step also clears the state it answers to, as the real one
        // would, so that the next press falls through to the step after it.
        s.closeHelp = [this] { help = false; did.add ("closeHelp"); };
        s.closeVeil = [this] { veil = false; did.add ("closeVeil"); };
        s.openHelp = [this] { help = true; did.add ("openHelp"); };
        s.cancelLearn = [this] { learn = false; did.add ("cancelLearn"); };
        s.backToSong = [this] { roll = false; did.add ("backToSong"); };
        s.clearBlock = [this] { notes = false; did.add ("clearBlock"); };
        s.selectAll = [this] { did.add ("selectAll"); };
        s.typing = [this] (const KeyPress& k) { return typingOn && k.getTextCharacter() == 'a'; };
        // Stands in for the command table: it ignores the key and only answers whether a command
        // ran. When it answers false, runWindowKey returns an empty name.
        s.walk = [this] (const KeyPress&) { return tableRuns; };
        return s;
    }
};

// A window from words: "help veil prompt learn roll notes typing", "quiet" for a table that runs nothing.
Window window (const juce::String& words)
{
    // An empty string gives no words, which means nothing open and a table that runs its commands.
    // A misspelt word is ignored without notice and leaves its flag off.
    const auto w = juce::StringArray::fromTokens (words, false);
    Window win;
    win.help = w.contains ("help");
    win.veil = w.contains ("veil");
    win.prompt = w.contains ("prompt");
    win.learn = w.contains ("learn");
    win.roll = w.contains ("roll");
    win.notes = w.contains ("notes");
    win.typingOn = w.contains ("typing");
    win.tableRuns = ! w.contains ("quiet");
    return win;
}
} // namespace

TEST (WindowKeys, TheFirstStepThatAppliesTakesTheKey)
{
    const KeyPress question ('/', shift, '?'), f1 (KeyPress::F1Key), ctrlA ('A', ctrl, 0), ctrlShiftA ('A', ctrl | shift, 0),
        ctrlZ ('Z', ctrl, 0);
    // Many rows set up rivals for one key to pin down the order: "veil learn" has two steps that
    // want Escape, and the veil must win. The expected step is the name runWindowKey returns,
    // where "walk" means the command table ran the key and an empty name means nothing took it.
    const struct
    {
        const char* name;
        Window window;
        KeyPress key;
        const char* step;
    } cases[] {
        { "any key closes the help and only that", window ("help veil notes"), escape, "closeHelp" },
        { "the help closes on a letter too", window ("help typing"), typed ('a'), "closeHelp" },
        { "ctrl+Z under the help only closes it here", window ("help"), ctrlZ, "closeHelp" },
        { "the veil's escape before typing", window ("veil learn"), escape, "closeVeil" },
        { "the veil keeps other keys", window ("veil typing"), typed ('a'), "typing" },
        { "typing takes its letters first", window ("typing"), typed ('a'), "typing" },
        { "? opens the help", window (""), question, "openHelp" },
        { "F1 opens the help", window (""), f1, "openHelp" },
        { "? in the prompt types", window ("prompt"), question, "walk" },
        { "F1 in the prompt does not open it", window ("prompt quiet"), f1, "" },
        { "escape cancels learn first", window ("learn roll notes"), escape, "cancelLearn" },
        { "then leaves the roll", window ("roll notes"), escape, "backToSong" },
        { "then clears the block", window ("notes"), escape, "clearBlock" },
        { "escape with nothing to do walks", window ("quiet"), escape, "" },
        { "ctrl+A selects all", window (""), ctrlA, "selectAll" },
        { "not in the roll", window ("roll"), ctrlA, "walk" },
        { "not in the prompt", window ("prompt"), ctrlA, "walk" },
        { "ctrl+shift+A is the table's", window (""), ctrlShiftA, "walk" },
    };
    // Taken by value because the table is const and the steps change their window. The steps must
    // come from this copy, since its record is the one read below.
    for (auto c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto step = runWindowKey (c.key, c.window.steps());
        EXPECT_EQ (step, c.step);
        // A step that acts does exactly one thing.
        if (step.isNotEmpty() && step != "walk" && step != "typing")
        {
            // A second action on the same press would show up here as a joined pair such as
            // "closeHelp,clearBlock".
            EXPECT_EQ (c.window.did.joinIntoString (","), c.step);
        }
    }

    // One Escape does one thing: learn armed and notes selected take two.
    auto w = window ("learn notes");
    // One set of steps serves both presses, because its conditions read the window afresh each
    // time: the first Escape turns learn off, so the second finds only the notes.
    const auto steps = w.steps();
    EXPECT_EQ (runWindowKey (escape, steps), "cancelLearn");
    EXPECT_TRUE (w.notes);
    EXPECT_EQ (runWindowKey (escape, steps), "clearBlock");
    EXPECT_EQ (w.did.joinIntoString (","), "cancelLearn,clearBlock");
}
