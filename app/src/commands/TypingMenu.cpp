/*
 * Builds the typing menu in two stages: a plain list of items with ticks and callbacks, then a
 * JUCE popup made from that list. The overload taking the desk and the command table collects the
 * current note, velocity and actions and passes them to the list builder. The window action runs
 * both stages at each opening, so the ticks and the optional room item match that moment.
 */
#include "commands/TypingMenu.h"
#include "commands/MusicalTyping.h"
#include "commands/TypingDesk.h"
#include "studio/CommandTable.h"
#include "studio/WindowActions.h"

namespace mivodaw::commands
{
namespace
{
TypingMenuItem menuItem (TypingMenuItem::Kind kind, const juce::String& text = {}, bool ticked = false, std::function<void()> action = {})
{
    TypingMenuItem item;
    item.kind = kind;
    item.text = text;
    item.ticked = ticked;
    item.action = std::move (action);
    return item;
}
} // namespace

std::vector<TypingMenuItem> typingMenuItems (int base, int velocity, const TypingMenuActions& a)
{
    using Kind = TypingMenuItem::Kind;
    std::vector<TypingMenuItem> items;
    items.push_back (menuItem (Kind::header, "MUSICAL TYPING"));
    items.push_back (menuItem (Kind::note, "A-row octave: " + typingNoteName (base)));
    // Each callback captures its own copy of `a`, because the caller's TypingMenuActions may be a
    // local that is gone by the time of the pick. The tick needs an exact match: a base of 48
    // ticks the third row, 50 ticks none.
    for (int note : { 24, 36, 48, 60 })
        items.push_back (menuItem (Kind::item, "  A = " + typingNoteName (note), note == base, [a, note]
        {
            if (a.setOctave)
                a.setOctave (note);
        }));
    items.push_back (menuItem (Kind::separator));
    // As with the notes, a velocity between the presets, such as 90, leaves all three rows
    // unticked.
    for (int v : { 64, 100, 127 })
        items.push_back (menuItem (Kind::item, "velocity " + juce::String (v), v == velocity, [a, v]
        {
            if (a.setVelocity)
                a.setVelocity (v);
        }));
    items.push_back (menuItem (Kind::separator));
    items.push_back (menuItem (Kind::header, "THE NET"));
    items.push_back (menuItem (Kind::item, "capture the last thing you played  (shift+R)", false, a.capture));
    if (a.roomLog)
        items.push_back (menuItem (Kind::item, "save the room's last minute of audio  (ctrl+shift+R)", false, a.roomLog));
    items.push_back (menuItem (Kind::item, "panic - release every note  (ctrl+shift+P)", false, a.panic));
    return items;
}

juce::PopupMenu typingPopupMenu (const std::vector<TypingMenuItem>& items)
{
    using Kind = TypingMenuItem::Kind;
    juce::PopupMenu m;
    for (const auto& item : items)
        switch (item.kind)
        {
            case Kind::header: m.addSectionHeader (item.text); break;
            // Added as disabled, so the line is shown but cannot be picked.
            case Kind::note: m.addItem (item.text, false, false, [] {}); break;
            case Kind::separator: m.addSeparator(); break;
            // An item with an empty callback still appears enabled; it gets a function that does
            // nothing.
            case Kind::item: m.addItem (item.text, true, item.ticked, item.action ? item.action : std::function<void()> ([] {})); break;
        }
    return m;
}
std::vector<TypingMenuItem> typingMenuItems (TypingDesk& desk, studio::CommandTable& table)
{
    TypingMenuActions a;
    a.setOctave = [&desk] (int note) { desk.setOctave (note); };
    a.setVelocity = [&desk] (int velocity) { desk.setVelocity (velocity); };
    a.capture = [&table] { table.run ("record.capture"); };
    a.panic = [&desk] { desk.panic(); };
    // The null test comes first because find() may have no such command. The action keeps the id
    // and not this pointer, so the command is looked up again when picked.
    if (const auto* roomLog = table.find ("record.roomlog"); roomLog != nullptr && ! roomLog->waiting)
        a.roomLog = [&table] { table.run ("record.roomlog"); };
    return typingMenuItems (desk.typing.typingOctave, desk.typing.typingVelocity, a);
}

void bindTypingMenu (studio::WindowActions& actions, TypingDesk& desk, studio::CommandTable& table, juce::Component& keysButton)
{
    // Holds references to the desk, the table and the button, so all three must outlive this
    // action. The menu itself is a temporary: the call returns before a pick, which is why the
    // item callbacks carry what they need.
    actions.typingMenu = [&desk, &table, &keysButton]
    {
        typingPopupMenu (typingMenuItems (desk, table)).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&keysButton));
    };
}
} // namespace mivodaw::commands
