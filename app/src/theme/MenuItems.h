#pragma once
// A pop-up menu as a plain list of items (caption, id or action, enabled,
// ticked, colour, submenu, section header), built fresh each time from what
// the menu shows, so its rules are tested without opening it; toPopupMenu
// makes the juce::PopupMenu. The channel palette's swatches are one such list,
// shared by the lane menu and the mixer's strip menu.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <optional>
#include <vector>

namespace theme
{
struct MenuItem
{
    juce::String caption;
    int id = 0; // 0: a separator (or a submenu's title item)
    bool enabled = true, ticked = false;
    std::optional<juce::Colour> colour;
    std::vector<MenuItem> submenu; // not empty: a submenu titled `caption`
    std::function<void()> action;  // run when chosen (an item with an action needs no id)
    bool header = false;           // a section header
    bool isSeparator() const noexcept { return id == 0 && submenu.empty() && caption.isEmpty() && ! action && ! header; }
};
using MenuItems = std::vector<MenuItem>;

MenuItem menuItem (juce::String caption, std::function<void()> action, bool enabled = true, bool ticked = false);
MenuItem menuHeader (juce::String caption);
MenuItem menuSubmenu (juce::String caption, MenuItems items);

// The channel palette's ten swatches (ids swatchBase + k, captioned
// `swatchCaption`), a separator, then "Auto (position ring)" (id autoId).
MenuItems colourSwatchItems (int swatchBase, int autoId, const juce::String& swatchCaption);
// "#rrggbb" of swatch k of the palette; "" outside it (the automatic colour).
juce::String swatchColour (int k);

juce::PopupMenu toPopupMenu (const MenuItems&);
} // namespace theme
