#pragma once
// The KEYS button's right-click menu: the note the A key plays (C1 to C4),
// the typing velocity (64, 100, 127), then "THE NET": capture the last thing
// played, save the room's last minute (left out while that command waits for
// its feature), panic. Message thread.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

namespace mivodaw::studio
{
class CommandTable;
class WindowActions;
} // namespace mivodaw::studio

namespace mivodaw::commands
{
class TypingDesk;

struct TypingMenuItem
{
    enum class Kind { header, note, item, separator };
    Kind kind = Kind::item;
    juce::String text;
    bool ticked = false;
    std::function<void()> action;
};

struct TypingMenuActions
{
    std::function<void (int baseNote)> setOctave;
    std::function<void (int velocity)> setVelocity;
    std::function<void()> capture, panic;
    std::function<void()> roomLog; // empty: the item is left out
};

std::vector<TypingMenuItem> typingMenuItems (int baseNote, int velocity, const TypingMenuActions&);
juce::PopupMenu typingPopupMenu (const std::vector<TypingMenuItem>&);

// The menu of the moment over the typing desk: its note and velocity, the
// table's "record.capture", its "record.roomlog" unless that waits, and the
// desk's panic.
std::vector<TypingMenuItem> typingMenuItems (TypingDesk&, studio::CommandTable&);
// The window's typing menu action: that menu, shown at the KEYS button.
void bindTypingMenu (studio::WindowActions&, TypingDesk&, studio::CommandTable&, juce::Component& keysButton);
} // namespace mivodaw::commands
