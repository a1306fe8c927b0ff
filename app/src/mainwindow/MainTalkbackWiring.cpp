// The ask box beside the selected notes (the talkback row binds itself in
// chat/ProducerDesk); the take review buttons; and the two overlays the
// header opens (the settings plate and the connector bay), which fade in
// over 150 ms.
#include "mainwindow/MainComponent.h"
#include "studio/InlineAsk.h"

using namespace mivodaw;

void MainComponent::askAboutSelectedNotes()
{
    studio::InlineAskInput in;
    in.song = &session.song;
    in.rollVisible = pianoRoll.isVisible();
    in.rollSelected = pianoRoll.selection.size();
    in.rollTopLeft = getLocalPoint (&pianoRoll, juce::Point<int>());
    in.block = &laneBinder.selection.noteSelection;
    in.laneCount = lanes.size();
    in.laneAt = [this] (int lane, std::optional<double> beat)
    {
        auto* l = lanes[lane];
        const int x = beat ? (int) l->beatToX (*beat) : l->getWidth() / 2;
        return getLocalPoint (l, juce::Point<int> (x, 0));
    };
    in.windowWidth = getWidth();
    in.windowHeight = getHeight();
    const auto ask = studio::inlineAskFor (in);
    setStatus (ask.status);
    if (! ask.open)
        return;
    auto& box = headerBar.toolbar.askBox;
    box.clear();
    box.setBounds (ask.bounds);
    box.setVisible (true);
    box.toFront (false);
    box.grabKeyboardFocus();
    headerBar.toolbar.askOpen = true;
    repaint();
}

//==============================================================================
void MainComponent::wireTakeReview()
{
    auto& t = headerBar.toolbar;
    for (auto* b : { &t.auditionButton, &t.keepButton, &t.passButton, &t.explainButton })
        addChildComponent (b);
    takeDesk.bindReviewButtons ({ t.keepButton, t.passButton, t.auditionButton, t.explainButton, headerBar.historyButton });
}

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
    headerBar.connectButton.onClick = [this] { producerDesk.openConnectorBay(); };
    settingsVault.setAlwaysOnTop (true);
    connectorBay.setAlwaysOnTop (true);
    settingsVault.onClose = [this] { settingsVault.setVisible (false); };
    connectorBay.onClose = [this] { connectorBay.setVisible (false); };
    settingsVault.rowsHook = [this] { return settingsMenuRows(); };

    headerBar.libraryButton.setComponentID ("glyph:folder");
    headerBar.presetRailButton.setComponentID ("glyph:wave");
    headerBar.addTrackButton.setComponentID ("glyph:plus");
    headerBar.addTrackButton.setButtonText ("Track");
    headerBar.exportButton.setComponentID ("glyph:out");
}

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
    if (settingsVault.rowsHook)
        settingsVault.rows = settingsVault.rowsHook();
    fadeInOverlay (settingsVault);
}

void MainComponent::fadeInOverlay (juce::Component& overlay)
{
    const bool wasHidden = ! overlay.isVisible();
    overlay.repaint();
    overlay.setVisible (true);
    overlay.toFront (true);
    if (overlay.isShowing())
        overlay.grabKeyboardFocus();
    if (wasHidden)
    {
        overlay.setAlpha (0.0f);
        juce::Desktop::getInstance().getAnimator().animateComponent (&overlay, overlay.getBounds(), 1.0f, 150, false, 1.0, 0.0);
        ++overlayFadeCount;
    }
}
