#pragma once
// Every command the user can give, as data: a dotted id, its section in the
// key help, a default key with the text shown for it, a help text and a
// place in the menus. The records are listed here; each feature folder binds
// the `enabled` test and the action of its own ids when the window is wired,
// so an id nobody has bound does nothing. Menus, keys, the palette and the
// self-test rigs all go through the table. Message thread.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

namespace mivodaw::studio
{
struct Command
{
    juce::String id;
    juce::String section;      // "AGENT", "TRANSPORT + VIEW" or "ARRANGE"
    juce::KeyPress key;        // the default key; none when its key code is 0
    juce::juce_wchar character = 0; // or a typed character (lower case), taken while neither ctrl nor alt is held
    juce::String keyText;      // the key as shown ("space", "ctrl+S")
    juce::String help;
    juce::String menu;         // the menu that lists it ("File" ...); empty when none
    juce::String menuItem;     // its caption there
    juce::String otherWayIn;   // how it is reached without menu or key ("controller action")
    // The menu item's own hint, header and condition, where they differ
    // from the key's: the hint (keyText when empty), the header shown above
    // the first item of its group, and the item's condition (enabled's when empty).
    juce::String menuHint, menuSection;
    std::function<bool()> menuEnabled;
    std::function<bool()> enabled; // empty: always
    std::function<void()> action;  // empty: nobody has bound it yet (a no-op)
};

class CommandTable
{
public:
    // The six menu names, in menu-bar order.
    static const juce::StringArray menuNames;

    // Adds a record (an id that exists is replaced in place, keeping its binding).
    void add (Command record);

    // Binds the action (and condition) of an id; false for an unknown id.
    bool bind (const juce::String& id, std::function<void()> action, std::function<bool()> enabled = {});

    // Runs the command when it is bound and enabled; true when it ran.
    bool run (const juce::String& id);

    bool isEnabled (const juce::String& id) const;
    const Command* find (const juce::String& id) const;
    const std::vector<Command>& all() const noexcept { return commands; }

    // The first command whose key or typed character matches, bound and
    // enabled: run. A character binding ignores shift ("+" is shift and "=" on
    // most keyboards) and never fires with ctrl or alt held.
    bool keyPressed (const juce::KeyPress&);

    // The items of one menu: every command listed there, in table order, with
    // its hint, under the header of its group; disabled while its condition
    // (the menu's own, when it has one) fails or it is unbound.
    juce::PopupMenu menuFor (const juce::String& menuName);

private:
    std::vector<Command> commands;
};

// The window frame's commands: "transport.play" (space), "transport.stop",
// "file.save" (ctrl+S, File menu "Save Now"), "transport.home" (Home), and the
// canvas lens: "view.zoomIn" ("+", also "="), "view.zoomOut" ("-") and
// "view.fit", in the View menu under "THE LENS".
void addFrameCommands (CommandTable&);
} // namespace mivodaw::studio
