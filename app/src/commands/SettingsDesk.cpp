/*
 * Fills the settings plate from the command table's Settings menu and brings overlays to the
 * front. bind() must run first: it hands the plate its row sources and close action and the keycap
 * its click. After that the plate asks for rows itself whenever it refreshes.
 */
#include "commands/SettingsDesk.h"

namespace mivodaw::commands
{
namespace
{
constexpr int settingsMenuIndex = 5;
}

SettingsDesk::SettingsDesk (studio::PanelContext& c, SettingsVault& v) : context (c), vault (v) {}

void SettingsDesk::bind (juce::Button& keycap)
{
    keycap.setComponentID ("keycap");
    keycap.setVisible (false);
    keycap.setTooltip ("THE ROOM - every setting on one machined plate (audio, keymap, sync, engine)");
    keycap.onClick = [this] { open(); };
    vault.setAlwaysOnTop (true);
    vault.onClose = [this] { vault.setVisible (false); };
    vault.rowsHook = [this] { return menuRows(); };
    vault.itemSource = [this] { return rows(); };
}

std::vector<RoomRow> SettingsDesk::rows()
{
    std::vector<RoomRow> recorded;
    // The menu returned here is dropped; the build is run for the rows it records on the way.
    buildMenu (context.commands(), studio::CommandTable::menuNames[settingsMenuIndex], &recorded);
    return recorded;
}

juce::StringArray SettingsDesk::menuRows()
{
    juce::StringArray captions;
    const auto menu = buildMenu (context.commands(), settingsMenuIndex);
    // Items without text, such as separators, are skipped, and the iterator does not go down into
    // sub-menus.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text.isNotEmpty())
            captions.add (it.getItem().text);
    return captions;
}

void SettingsDesk::open()
{
    if (vault.rowsHook)
        vault.rows = vault.rowsHook();
    fadeIn (vault);
}

void SettingsDesk::fadeIn (juce::Component& overlay)
{
    // Read before the overlay is shown, so opening one that is already up brings it forward
    // without restarting its fade.
    const bool wasHidden = ! overlay.isVisible();
    overlay.repaint();
    overlay.setVisible (true);
    overlay.toFront (true);
    // JUCE asserts when a component that is not on screen grabs the focus, as under a hidden
    // parent.
    if (overlay.isShowing())
        overlay.grabKeyboardFocus();
    if (wasHidden)
    {
        overlay.setAlpha (0.0f);
        juce::Desktop::getInstance().getAnimator().animateComponent (&overlay, overlay.getBounds(), 1.0f, 150, false, 1.0, 0.0);
        ++fadeCount;
    }
}
} // namespace mivodaw::commands
