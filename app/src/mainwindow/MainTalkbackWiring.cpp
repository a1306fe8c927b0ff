// The talkback row's wiring: the genre box, MAKE and HUM, the one-button
// verbs and colour verbs, Restyle, Send and attach, the ask box; the take
// review buttons; and the two overlays the header opens (the settings plate
// and the connector bay), which fade in over 150 ms.
#include "mainwindow/MainComponent.h"
#include "base/Env.h"
#include "base/FileOpener.h"
#include "studio/AgentRowRules.h"
#include "studio/InlineAsk.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

using namespace mivodaw;

void MainComponent::wireGenreAndVerbs()
{
    auto& t = headerBar.toolbar;
    addAndMakeVisible (t.genreBox);
    for (const auto& item : studio::genreBoxItems (paths.below ("agent/genres.json"), paths.root))
        t.genreBox.addItem (item.text, item.id);
    t.genreBox.setSelectedId (1, juce::dontSendNotification);
    t.genreBox.setTitle ("Genre");
    t.genreBox.setComponentID ("genre");
    t.genreBox.setTooltip ("genre: the agent picks from your ask and this box follows its pick - hand-pick to PIN a "
                           "preference for style-open asks ((auto) = unpinned)");
    t.genreBox.onChange = [this] { actions.setSongGenreAction (headerBar.toolbar.genreBox.getSelectedId(), headerBar.toolbar.genreBox.getText()); };

    for (auto* b : { &t.makeButton, &t.humButton, &t.restyleButton })
        addAndMakeVisible (b);
    t.makeButton.setComponentID ("primary");
    t.makeButton.setTooltip ("MAKE: turn the selected track's AUDIO into editable MIDI (the opposite of HUM; zero tokens). "
                             "shift+click = SPECTRAL CAPTURE: reconstruction MIDI + byte-exact residual "
                             "(docs/SPECTRAL_CAPTURE.md)");
    t.makeButton.onClick = [this] { actions.audioToMidiButtonAction(); };
    t.humButton.setTooltip ("sing a wordless topline over the lead (zero tokens)");
    t.humButton.onClick = [this] { actions.humToplineAction(); };
    actions.currentTrack = [this] { return rollTrackIndex; };
    // The kept jam take was sent: its "-> Song" button leaves the layout.
    studio.agentHooks.onKeptJamCleared = [this] { resized(); };

    // MAKE A TRACK and RESTYLE read the song's genre box.
    agentLink.verbs.genreId = [this] { return headerBar.toolbar.genreBox.getSelectedId(); };
    agentLink.verbs.genreText = [this] { return headerBar.toolbar.genreBox.getText(); };
    for (const auto& row : studio::verbRows())
    {
        auto* b = t.verbButtons.add (new juce::TextButton (row.caption));
        b->setTooltip (row.hint);
        b->onClick = [this, row] { actions.zeroTokenVerbAction (row.verb, row.caption, row.landsAsProposal); };
        addAndMakeVisible (b);
    }
    for (const auto& row : studio::colourRows())
    {
        auto* b = t.colorButtons.add (new juce::TextButton (row.caption));
        b->setTooltip (row.hint);
        b->onClick = [this, row] { actions.colorVerbAction (row.word, row.caption); };
        addAndMakeVisible (b);
    }
    t.restyleButton.setTooltip ("RESTYLE: morph THIS song to the genre picked in the genre box - every note stays, the "
                                "sound and feel swap (zero tokens)");
    t.restyleButton.onClick = [this] { actions.restyleVerbAction (headerBar.toolbar.genreBox.getSelectedId(), headerBar.toolbar.genreBox.getText()); };
}

//==============================================================================
void MainComponent::wireTalkback()
{
    auto& t = headerBar.toolbar;
    auto& ask = t.askBox;
    ask.setMultiLine (false);
    ask.setFont (theme::uiFont (13.0f));
    ask.setTextToShowWhenEmpty ("ask about the selection...", theme::textFaint);
    ask.setColour (juce::TextEditor::backgroundColourId, theme::base4.withAlpha (0.96f));
    ask.setColour (juce::TextEditor::outlineColourId, theme::lilac.withAlpha (0.7f));
    ask.setColour (juce::TextEditor::focusedOutlineColourId, theme::lilac);
    addChildComponent (ask);
    ask.onReturnKey = [this]
    {
        const auto text = studio::askTextToSend (headerBar.toolbar.askBox.getText());
        closeAskBox();
        if (text.isNotEmpty())
        {
            setPromptText (text); // the ask leaves through the talkback
            actions.sendPrompt (0);
        }
    };
    ask.onEscapeKey = [this] { closeAskBox(); };
    ask.onFocusLost = [this] { closeAskBox(); };

    addAndMakeVisible (t.sendButton);
    t.sendButton.setComponentID ("primary");
    t.sendButton.setTooltip ("send to the producer  -  enter");
    t.sendButton.onClick = [this] { actions.sendPrompt (1); };
    addAndMakeVisible (t.attachButton);
    t.attachButton.setTooltip ("attach files to the chat - ANY type becomes producer context (docs, tables, midi, scores, "
                               "images, audio w/ ears numbers)");
    t.attachButton.onClick = [this] { actions.attachFilesAction(); };
}

void MainComponent::closeAskBox()
{
    if (! headerBar.toolbar.askOpen)
        return;
    headerBar.toolbar.askOpen = false;
    headerBar.toolbar.askBox.setVisible (false);
    if (isShowing())
        grabKeyboardFocus();
    repaint();
}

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

// An attachment opens in the desktop's viewer through the file opener: the
// path is one argument of xdg-open, never a shell word, and an executable
// file is never started (its folder is shown instead).
void MainComponent::openAttachment (const juce::File& file)
{
    if (file.exists())
        base::fileOpener().open (file);
    setStatus ("opened " + file.getFileName() + " (system viewer)");
}

//==============================================================================
void MainComponent::wireTakeReview()
{
    auto& t = headerBar.toolbar;
    for (auto* b : { &t.auditionButton, &t.keepButton, &t.passButton, &t.explainButton })
        addChildComponent (b);

    headerBar.historyButton.setComponentID ("glyph:clock");
    headerBar.historyButton.setClickingTogglesState (true);
    headerBar.historyButton.setTooltip ("THE TIME MACHINE - every take of every song: accepts (green), rejected takes (red), revisions "
                              "(amber). Preview any row -> audition it -> KEEP = restore. History is never rewritten.");
    headerBar.historyButton.onClick = [this] { actions.historyPaneAction(); };
    t.keepButton.onClick = [this] { actions.keepButtonAction(); };
    t.passButton.onClick = [this] { actions.passButtonAction(); };
    t.auditionButton.onClick = [this] { actions.auditionButtonAction(); };
    t.explainButton.setTooltip ("walk me through this take (read-only - the prop never moves)");
    t.explainButton.onClick = [this] { actions.explainTakeAction(); };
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
