#pragma once
// The KEYS button's right-click menu: the note the A key plays (C1 to C4),
// the typing velocity (64, 100, 127), then "THE NET": capture the last thing
// played, save the room's last minute (left out while that command waits for
// its feature), panic. Message thread.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

namespace mivodaw::commands
{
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
} // namespace mivodaw::commands
