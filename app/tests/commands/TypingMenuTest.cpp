// The KEYS button's options menu: its items in order, the ticks of the
// current octave and velocity, each item's action, and the room log's item
// only once its command is built.
#include "commands/TypingMenu.h"
#include <gtest/gtest.h>

using namespace mivodaw::commands;

TEST (TypingMenu, OctavesVelocitiesAndTheNetInOrder)
{
    TypingMenuActions a;
    juce::StringArray did;
    a.setOctave = [&] (int n) { did.add ("octave " + juce::String (n)); };
    a.setVelocity = [&] (int v) { did.add ("velocity " + juce::String (v)); };
    a.capture = [&] { did.add ("capture"); };
    a.panic = [&] { did.add ("panic"); };
    auto items = typingMenuItems (48, 100, a);
    juce::StringArray texts;
    for (const auto& i : items)
        texts.add ((i.ticked ? "* " : "") + i.text);
    EXPECT_EQ (texts.joinIntoString ("|"), "MUSICAL TYPING|A-row octave: C3|  A = C1|  A = C2|*   A = C3|  A = C4||velocity 64|"
                                           "* velocity 100|velocity 127||THE NET|capture the last thing you played  (shift+R)|"
                                           "panic - release every note  (ctrl+shift+P)");
    for (auto& i : items)
        if (i.action)
            i.action();
    EXPECT_EQ (did.joinIntoString (" "), "octave 24 octave 36 octave 48 octave 60 velocity 64 velocity 100 velocity 127 capture panic");

    // A base between the offered octaves ticks none; the room log once built.
    a.roomLog = [&] { did.add ("room"); };
    const auto other = typingMenuItems (50, 90, a);
    ASSERT_EQ (other.size(), items.size() + 1);
    EXPECT_EQ (other[1].text, "A-row octave: D3");
    for (const auto& i : other)
        EXPECT_FALSE (i.ticked) << i.text;
    EXPECT_EQ (other[other.size() - 2].text, "save the room's last minute of audio  (ctrl+shift+R)");

    // As a pop-up: headers, the disabled octave line, separators and items.
    const auto menu = typingPopupMenu (items);
    int headers = 0, disabled = 0, separators = 0, ticked = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        headers += item.isSectionHeader ? 1 : 0;
        separators += item.isSeparator ? 1 : 0;
        disabled += ! item.isSectionHeader && ! item.isSeparator && ! item.isEnabled ? 1 : 0;
        ticked += item.isTicked ? 1 : 0;
    }
    EXPECT_EQ (headers, 2);
    EXPECT_EQ (disabled, 1);
    EXPECT_EQ (separators, 2);
    EXPECT_EQ (ticked, 2);
}
