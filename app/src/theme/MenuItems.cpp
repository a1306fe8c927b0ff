/*
 * Builds menu descriptions as plain values and turns them into juce::PopupMenu objects. The small
 * builders fill in the fields that mark an item's kind, and makeMenu reads those fields back,
 * recursing into submenus. An item that carries no id is numbered from a counter shared by the
 * whole menu tree.
 */
#include "theme/MenuItems.h"
#include "theme/TrackColour.h"

namespace theme
{
MenuItem menuItem (juce::String caption, std::function<void()> action, bool enabled, bool ticked)
{
    MenuItem m;
    m.caption = std::move (caption);
    m.action = std::move (action);
    m.enabled = enabled;
    m.ticked = ticked;
    return m;
}

MenuItem menuHeader (juce::String caption)
{
    MenuItem m;
    m.caption = std::move (caption);
    m.header = true;
    return m;
}

MenuItem menuSubmenu (juce::String caption, MenuItems items)
{
    MenuItem m;
    m.caption = std::move (caption);
    m.submenu = std::move (items);
    return m;
}

MenuItems colourSwatchItems (int swatchBase, int autoId, const juce::String& swatchCaption)
{
    MenuItems m;
    for (int k = 0; k < (int) mivodaw::defaultTrackColours.size(); ++k)
    {
        MenuItem swatch;
        swatch.caption = swatchCaption;
        // The ids run on from swatchBase, so autoId has to lie outside that run or two choices
        // would report the same result.
        swatch.id = swatchBase + k;
        swatch.colour = juce::Colour (mivodaw::defaultTrackColours[(size_t) k]);
        m.push_back (swatch);
    }
    // A default-constructed item meets every condition of isSeparator.
    m.push_back ({});
    MenuItem automatic;
    automatic.caption = "Auto (position ring)";
    automatic.id = autoId;
    m.push_back (automatic);
    return m;
}

juce::String swatchColour (int k)
{
    if (k < 0 || k >= (int) mivodaw::defaultTrackColours.size())
        return {};
    // The mask drops the alpha byte and the padding restores leading zeros: 0xff00a0ff becomes
    // "a0ff" and then "#00a0ff".
    return "#" + juce::String::toHexString ((int) (mivodaw::defaultTrackColours[(size_t) k] & 0xffffffu)).paddedLeft ('0', 6);
}

namespace
{
// The kind is tested in a fixed order, so a non-empty submenu wins over an id or action on the
// same item. Passing nextId by reference keeps generated ids distinct across nested menus.
juce::PopupMenu makeMenu (const MenuItems& items, int& nextId)
{
    juce::PopupMenu menu;
    for (const auto& i : items)
    {
        if (i.isSeparator())
            menu.addSeparator();
        else if (i.header)
            menu.addSectionHeader (i.caption);
        else if (! i.submenu.empty())
            menu.addSubMenu (i.caption, makeMenu (i.submenu, nextId), i.enabled);
        else
        {
            juce::PopupMenu::Item entry (i.caption);
            // An item that acts by itself still needs an id of its own.
            entry.itemID = i.id != 0 ? i.id : nextId++;
            entry.isEnabled = i.enabled;
            entry.isTicked = i.ticked;
            if (i.colour)
                entry.colour = *i.colour;
            if (i.action)
                entry.action = i.action;
            menu.addItem (std::move (entry));
        }
    }
    return menu;
}
} // namespace

juce::PopupMenu toPopupMenu (const MenuItems& items)
{
    // Generated ids count up from here, so ids set by callers must stay clear of this range.
    int nextId = 20000;
    return makeMenu (items, nextId);
}
} // namespace theme
