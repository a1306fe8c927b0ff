// The talkback row and the ask box beside the selected notes bind
// themselves in chat/ProducerDesk; the two overlays the
// header opens (the settings plate and the connector bay, whose button and
// close the producer's desk binds), which fade in over 150 ms.
#include "mainwindow/MainComponent.h"

using namespace mivodaw;

//==============================================================================
void MainComponent::wireOverlayButtons()
{
    headerBar.roomButton.setComponentID ("keycap");
    headerBar.roomButton.setVisible (false);
    headerBar.roomButton.setTooltip ("THE ROOM - every setting on one machined plate (audio, keymap, sync, engine)");
    headerBar.roomButton.onClick = [this] { openSettingsPlate(); };
    headerBar.connectButton.setComponentID ("glyph:plug");
    headerBar.connectButton.setTooltip ("connectors: import a world / export this song - Ableton, FL, REAPER, DAWproject, MIDI, stems, "
                              "Rekordbox");
    settingsVault.setAlwaysOnTop (true);
    connectorBay.setAlwaysOnTop (true);
    settingsVault.onClose = [this] { settingsVault.setVisible (false); };
    settingsVault.rowsHook = [this] { return settingsMenuRows(); };

    headerBar.libraryButton.setComponentID ("glyph:folder");
    headerBar.presetRailButton.setComponentID ("glyph:wave");
    headerBar.addTrackButton.setComponentID ("glyph:plus");
    headerBar.addTrackButton.setButtonText ("Track");
    headerBar.exportButton.setComponentID ("glyph:out");
}

// Takes the row texts from menu 5 of the menu bar. The iterator doesn't descend into submenus, so
// such an entry gives its own title only, and separators, which have no text, are left out.
juce::StringArray MainComponent::settingsMenuRows()
{
    juce::StringArray rows;
    const auto menu = getMenuForIndex (5, getMenuBarNames()[5]);
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text.isNotEmpty())
            rows.add (it.getItem().text);
    return rows;
}

void MainComponent::openSettingsPlate()
{
    // The rows are read again at each opening, so the plate lists the menu as it stands now.
    if (settingsVault.rowsHook)
        settingsVault.rows = settingsVault.rowsHook();
    fadeInOverlay (settingsVault);
}

void MainComponent::fadeInOverlay (juce::Component& overlay)
{
    // Read before setVisible below, which would make it false every time and lose the fade.
    const bool wasHidden = ! overlay.isVisible();
    overlay.repaint();
    overlay.setVisible (true);
    overlay.toFront (true);
    // Keyboard focus can only go to a component that is on screen, so an overlay inside a hidden
    // window is not asked to take it.
    if (overlay.isShowing())
        overlay.grabKeyboardFocus();
    if (wasHidden)
    {
        // Only the alpha moves: the target bounds are the present ones. An overlay already open
        // comes to the front without fading again, and overlayFadeCount leaves it out.
        overlay.setAlpha (0.0f);
        juce::Desktop::getInstance().getAnimator().animateComponent (&overlay, overlay.getBounds(), 1.0f, 150, false, 1.0, 0.0);
        ++overlayFadeCount;
    }
}
