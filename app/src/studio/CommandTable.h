#pragma once
// Every command the user can give, as data: a dotted id, its section in the
// key help, a default key with the text shown for it, a help text and a
// place in the menus. The records are listed here; each feature folder binds
// the `enabled` test and the action of its own ids when the window is wired,
// so an id nobody has bound does nothing. Menus, keys, the palette and the
// self-test rigs all go through the table. Message thread.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <initializer_list>
#include <utility>
#include <unordered_map>
#include <vector>

namespace mivodaw::studio
{
// The states a command's key may wait for, as flags a record lists; the window
// tells the table how to test each one (a flag nobody tests holds).
enum CommandCondition : int
{
    promptUnfocused = 1, // the prompt box does not have the keyboard focus
    takeOnStand = 2,     // a take is on the stand or being auditioned
    rollHidden = 4,      // the piano roll is not showing
    blockSelected = 8,   // notes or clips are selected
    notesSelected = 16,  // notes are selected
    liveGridShown = 32,  // the live grid shows
    pasteReady = 64,     // there is something to paste
};

struct Command
{
    juce::String id;
    juce::String section;      // "AGENT", "TRANSPORT + VIEW" or "ARRANGE"
    int helpColumn = 0;        // the key help's column of that section (ARRANGE: 1)
    juce::KeyPress key;        // the key; none when its key code is 0
    int character = 0;         // or a typed character (lower case) instead; 0 when none
    juce::String keyText;      // the key as shown ("space", "ctrl+S")
    juce::String help;         // empty for a hidden record
    bool hidden = false;       // not listed in the key help: it shares the row of one before it
    int conditions = 0;        // CommandCondition flags that must all hold for the key to fire
    juce::String menu;         // the menu that lists it ("File" ...); empty when none
    juce::String menuItem;     // its caption there
    juce::String otherWayIn;   // how it is reached without menu or key ("controller action")
    // The menu item's own hint, header and condition, where they differ
    // from the key's: the hint (keyText when empty), the header shown above
    // the first item of its group, and the item's condition (enabled's when empty).
    juce::String menuHint, menuSection;
    std::function<bool()> menuEnabled;
    std::function<bool()> ticked;  // the menu item's tick; empty: never ticked
    std::function<bool()> enabled; // empty: always
    std::function<void()> action;  // empty: nobody has bound it yet (a no-op)
    bool waiting = false;          // bound to say it is not built yet (bindWaiting)
};

// What a command, a drop or a hook whose feature arrives with a later part
// of the program says instead of acting: "<what> - not in this build yet".
juce::String notInThisBuildYet (const juce::String& what);

// A menu-bar item that is not one of the key commands (those keep their own
// records and are reached through `runs`). The table holds the items of the
// six menus as data, in their order; the folder owning an item binds its
// action, enabled test, tick test and (where it changes) its caption when the
// window is wired. A sub-menu's rows come from the list provider it names.
struct MenuEntry
{
    juce::String id;       // "file.newSong": the name the owning folder binds
    juce::String menu;     // "File" ...
    juce::String section;  // the header it sits under; empty: none
    int order = 0;         // its place in its menu
    juce::String caption;
    juce::String hint;     // the key hint shown at the right (text only)
    juce::String icon;     // "plus", "out", "folder", "clock", "wave", "spark" or empty
    juce::String runs;     // a key command whose registered action and test it runs
    juce::String list;     // a sub-menu: the list provider that fills it
    bool separatorBefore = false;
    juce::String plateCaption; // its row on the settings plate, when that differs from the caption of the moment
    std::function<juce::String()> captionNow; // the caption of the moment; empty: caption
    std::function<bool()> enabled;            // empty: always (or the key command's test)
    std::function<bool()> ticked;             // empty: never
    std::function<void()> action;             // empty: nobody bound it (disabled)
};

// One row of a dynamic sub-menu, as its list provider gives it now.
struct MenuLine
{
    juce::String caption;
    bool enabled = true;
    bool ticked = false;
    bool separator = false;
    std::function<void()> action; // empty: a placeholder row
};
using MenuListProvider = std::function<std::vector<MenuLine>()>;

class CommandTable
{
public:
    // The six menu names, in menu-bar order.
    static const juce::StringArray menuNames;

    // Adds a record (an id that exists is replaced in place, keeping its binding).
    // A record of the program's own table (addDefaultCommands) keeps its keys,
    // help and conditions: a later add only gives it a menu place, a tick test
    // or another way in, so the table stays the one source of the defaults.
    // A record that is not one of those is kept out of the key help.
    void add (Command record);

    // Gives registered commands their items in one menu, in the order given
    // (an id not registered is left out); their keys, help and bindings stay.
    void listInMenu (const juce::String& menu, std::initializer_list<std::pair<const char*, const char*>> idsAndItems);

    // How the window tests a condition flag; an untested flag holds.
    void setConditionTest (CommandCondition, std::function<bool()>);
    bool conditionsHold (int conditions) const;

    // Binds the action (and condition) of an id; false for an unknown id.
    bool bind (const juce::String& id, std::function<void()> action, std::function<bool()> enabled = {});

    // Binds an id whose action is not built yet: its key, menu item or
    // palette entry says so in one line (`say`, the status line) with the
    // command's help text, until the feature binds its real action.
    bool bindWaiting (const juce::String& id, std::function<void (const juce::String&)> say);

    // Runs the command when it is bound and enabled; true when it ran.
    bool run (const juce::String& id);

    // Bound, its listed conditions hold and its own test (when any) passes.
    bool isEnabled (const juce::String& id) const;
    const Command* find (const juce::String& id) const;
    const std::vector<Command>& all() const noexcept { return commands; }

    // The table walk: the first command whose binding matches the key press
    // and whose condition holds runs, and the press is consumed. A character
    // binding matches the typed character (lower-cased) while neither ctrl
    // nor alt is held; a key binding matches the key with exactly its
    // modifiers. A matching command that is unbound or whose condition fails
    // lets the walk go on. With shift held, X gives the key of the shifted
    // symbol ('+' for shift and '=', '_' for shift and '-', ')' for shift and
    // '0' on a US layout): a key binding written with the unshifted key
    // matches it too.
    bool keyPressed (const juce::KeyPress&);

    // Gives every command back the key (or character) and key text it was
    // added with.
    void resetKeys();

    // Binds an id to a key or a character (exactly one of them) shown as
    // `keyText`. Any other command holding that key or character loses it
    // (keeping its key text). False for an unknown id or an empty binding.
    bool rebindKey (const juce::String& id, const juce::KeyPress& key, int character, const juce::String& keyText);

    // The items of one menu: every command listed there, in table order, its
    // group gathered under one header where the group first appears, with its
    // own hint or else the key it is bound to now; disabled while its
    // condition (the menu's own, when it has one) fails or it is unbound.
    juce::PopupMenu menuFor (const juce::String& menuName);

    //==============================================================================
    // The menu-bar items (kept apart from the key commands above).
    void addMenuEntry (MenuEntry);
    // Binds an item's action, tests and caption of the moment; false for an unknown id.
    bool bindMenu (const juce::String& id, std::function<void()> action, std::function<bool()> enabled = {},
                   std::function<bool()> ticked = {}, std::function<juce::String()> captionNow = {});
    const MenuEntry* findMenuEntry (const juce::String& id) const;
    // The items of one menu in their order.
    std::vector<const MenuEntry*> menuEntriesOf (const juce::String& menuName) const;
    const std::vector<MenuEntry>& allMenuEntries() const noexcept { return menuEntries; }
    // The caption, enabled and ticked states of an item now; its action (a
    // key command's runs that id through run()).
    juce::String captionOf (const MenuEntry&) const;
    bool menuEntryEnabled (const MenuEntry&) const;
    bool menuEntryTicked (const MenuEntry&) const;
    std::function<void()> menuEntryAction (const MenuEntry&);

    // The providers of the dynamic sub-menus, by name; an unknown name gives no rows.
    void setListProvider (const juce::String& name, MenuListProvider);
    std::vector<MenuLine> listFor (const juce::String& name) const;

private:
    std::vector<MenuEntry> menuEntries;
    std::vector<std::pair<juce::String, MenuListProvider>> listProviders;

    struct Binding
    {
        juce::KeyPress key;
        int character = 0;
        juce::String keyText;
    };
    std::vector<Command> commands;
    std::unordered_map<juce::String, size_t> indexById; // commands' places by id (records are never removed)
    Command* findMutable (const juce::String& id);
    std::vector<Binding> defaults; // one per command, as it was added
    std::vector<bool> fromTable;   // one per command: one of the program's own records
    std::vector<std::pair<int, std::function<bool()>>> conditionTests;
    void addOwn (Command); // one of the program's own records, kept as given
    friend void addDefaultCommands (CommandTable&);
};

// The program's own table, in the order the key walk and the key help use: 66
// records (the eight "live.scene1" .. "live.scene8" keys are one family) with
// their keys, help texts, conditions and menu places, then the records that
// have no key of their own ("transport.stop", "view.fit").
void addDefaultCommands (CommandTable&);
constexpr int defaultKeyCommandCount = 66;

// The items of the six menus, in menu order, with their sections, hints,
// icons, the key commands they run and the lists that fill their sub-menus.
void addDefaultMenus (CommandTable&);
} // namespace mivodaw::studio
