// The prompt row's wiring: the talkback (the prompt box) with its palette
// list for "@" mentions, the dictation ledger and the mode placeholder, the
// routing request on every edit; the browser and preset rails with their
// header toggles; the history panel. The rules are the agent link's
// (studio/AgentControls.h); this file wires them to the widgets. Each panel
// hook is listed in the hook registry (studio::HookRegistry) like every other
// binding.
#include "mainwindow/MainComponent.h"
#include "commands/PaletteBindings.h"
#include "studio/HookRegistry.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include "theme/UiClock.h"

using namespace mivodaw;

namespace
{
// The talkback's look (the window's third construction phase).
void styleTalkback (GrowPromptBox& box, juce::Label& badge)
{
    box.setTitle ("The talkback");
    box.setMultiLine (true, true);
    box.setReturnKeyStartsNewLine (false);
    box.setReadOnly (false);
    box.setFont (theme::uiFont (13.5f));
    box.setJustification (juce::Justification::centredLeft);
    box.setIndents (12, 5);

    badge.setFont (theme::labelFont (7.5f));
    badge.setJustificationType (juce::Justification::centred);
    badge.setColour (juce::Label::backgroundColourId, theme::base0.withAlpha (0.92f));
    badge.setColour (juce::Label::textColourId, theme::accent.withAlpha (0.9f));
    badge.setInterceptsMouseClicks (false, false);
}
} // namespace

void MainComponent::bindPromptAndRailHooks()
{
    if (promptBox.getParentComponent() == nullptr)
    {
        styleTalkback (promptBox, promptHistBadge);
        addChildComponent (promptBox);
        addChildComponent (promptHistBadge);
        addChildComponent (paletteDrop);
        // The rails: the browser rail shows (its room comes with the Files toggle), the preset rail waits.
        addAndMakeVisible (browserRail);
        browserRail.setOpaque (true); // its paint fills every pixel, so nothing under it is painted
        addChildComponent (presetBrowser);
        addChildComponent (historyPanel);
        paletteDrop.setAlwaysOnTop (true);
        wirePromptOperations();
        wireRailButtons();
    }

    studio.hookRegistry.bind ("prompt.onTextChange", "paletteTextChangedAction", promptBox.onTextChange, [this] { actions.paletteTextChangedAction(); });
    studio.hookRegistry.bind ("prompt.onReturnKey", "runPaletteCommandAction", promptBox.onReturnKey, [this] { actions.runPaletteCommandAction(); });
    commands::bindPalette (paletteDrop, actions, studio.hookRegistry);

    takeDesk.bindHistoryHooks();
}

//==============================================================================
void MainComponent::wirePromptOperations()
{
    auto& p = actions.prompt;
    p.paletteTextChanged = [this]
    {
        if (! promptRecalling && promptHistory.browsing())
        {
            promptHistory.textEdited(); // typing after a recall edits a new prompt
            showPromptHistoryBadge();
        }
        updatePalette();
        promptHeightFollowsText();
        routePreview.promptEdited(); // a request goes out once the typing pauses
    };
    p.runPalette = [this]
    {
        const auto text = promptBox.getText().trim();
        if (text.equalsIgnoreCase ("/fable") || text.startsWithIgnoreCase ("/fable "))
            return actions.sendPrompt (1);
        if (mentionMode && paletteDrop.isVisible())
            return pinToContext (paletteDrop.selectedRow);
        if (text.startsWith ("/"))
            return runPaletteRow (paletteDrop.selectedRow); // the command palette (MainPaletteWiring.cpp)
        actions.sendPrompt (1);
    };
    p.askSelection = [this] (int row)
    {
        if (mentionMode)
            pinToContext (row);
        else
            runPaletteRow (row);
    };
    p.send = [this] (int mode)
    {
        // The Send button stops a running take; Enter and the ask box never do.
        agentLink.sendPrompt (promptBox.getText(), mode == 1 && agentLink.requests.runActive);
    };
    // The agent link empties the box when an ask leaves; the ledger then starts a new ask.
    studio.agentHooks.onPromptText = [this] (const juce::String& text)
    {
        setPromptText (text);
        if (text.isEmpty())
            voiceLedger.reset (promptBox.getText());
        updatePalette();
    };

    // A run shows on the Send button ("Stop": its click stops the run) and on
    // the gear; the deck's clock counts from its start.
    auto previous = std::move (studio.agentHooks.onRunning);
    studio.agentHooks.onRunning = [this, previous] (bool running)
    {
        if (previous)
            previous (running);
        if (running && ! agentBusy)
            askStartMs = (int) theme::nowMs();
        agentBusy = running;
        auto& send = headerBar.toolbar.sendButton;
        send.setButtonText (running ? "Stop" : "Send");
        send.removeColour (juce::TextButton::buttonColourId);
        send.removeColour (juce::TextButton::textColourOffId);
        headerBar.gearButton.repaint();
    };

    // Dictation: the ledger keeps typed and dictated words together in the box.
    auto voiceOn = [this] { return voiceMicButton.ear.voiceOn; };
    auto write = [this] (const VoiceLedger::Write& w)
    {
        if (w.startsFresh)
            logLine (VoiceLedger::freshNotice);
        setPromptText (w.text);
        promptHeightFollowsText();
    };
    p.partialWords = [this, voiceOn, write] (const juce::String& words)
    {
        write (voiceLedger.interim (promptBox.getText(), voiceOn(), words));
    };
    p.utteranceEnded = [this, voiceOn, write] (int id)
    {
        write (voiceLedger.committed (promptBox.getText(), voiceOn(), (juce::uint32) id));
    };
    p.finalWords = [this, voiceOn, write] (int id, const juce::String& words)
    {
        write (voiceLedger.finalWords (promptBox.getText(), voiceOn(), (juce::uint32) id, words));
        if (words.isNotEmpty())
            logLine (voiceWordsLogLine (words));
    };
    p.voiceMode = [this]
    {
        updatePromptHint();
        promptBox.repaint();
    };

    // What the ask's context and the pins read of the rack and the rail.
    studio.askContext.contributors.push_back ([this] (UiSelection& ui)
    {
        fxRack.fillSelection (ui, fxRack.isVisible());
        if (const auto* row = browserRail.isVisible() ? browserRail.selectedRow() : nullptr)
        {
            ui.railSection = row->section;
            ui.railId = row->name;
        }
    });
}

void MainComponent::wireRailButtons()
{
    headerBar.libraryButton.setClickingTogglesState (true);
    headerBar.libraryButton.setToggleState (true, juce::dontSendNotification);
    headerBar.libraryButton.setTooltip ("your library: samples, kits, instruments, loops");
    headerBar.libraryButton.onClick = [this]
    {
        actions.refreshCrateRail();
        resized();
        repaint();
    };
    headerBar.presetRailButton.setClickingTogglesState (true);
    headerBar.presetRailButton.setToggleState (false, juce::dontSendNotification);
    headerBar.presetRailButton.setTooltip (soundsRailTooltip());
    headerBar.presetRailButton.onClick = [this]
    {
        const bool on = headerBar.presetRailButton.getToggleState();
        if (on)
            headerBar.libraryButton.setToggleState (false, juce::dontSendNotification);
        actions.loadPresetLibraryAction (on);
        resized();
        repaint();
    };
}

//==============================================================================
void MainComponent::setPromptText (const juce::String& text)
{
    promptBox.setText (text, false);
    promptBox.moveCaretToEnd();
}

// Text handed to the talkback (a chat card, a panel): it replaces the box's
// text and the user goes on typing at its end.
void MainComponent::putTextInTalkback (const juce::String& text)
{
    setPromptText (text);
    if (promptBox.isShowing())
        promptBox.grabKeyboardFocus();
}

void MainComponent::promptHeightFollowsText()
{
    const int h = promptBoxHeight (promptBox.getTextHeight());
    if (h == promptHeight)
        return;
    promptHeight = h;
    resized();
}

// The placeholder says which kind of ask the box takes now.
void MainComponent::updatePromptHint()
{
    const auto& ear = voiceMicButton.ear;
    PromptMode mode { ear.voiceOn, ear.vadState, ear.pendingSlices, headerBar.toolbar.labButton.getToggleState() };
    const float room = (float) promptBox.getWidth() - 18.0f;
    const auto font = theme::uiFont (13.5f);
    const auto hint = promptPlaceholder (mode, [&] (const juce::String& t) { return theme::textWidth (font, t) <= room; });
    if (hint != promptBox.getTextToShowWhenEmpty())
    {
        promptBox.setTextToShowWhenEmpty (hint, theme::textFaint);
        promptBox.repaint();
    }
}

// The palette lists "@" mention targets while the prompt's last word is an
// "@" word; "/" commands are the command palette's (it ranks them).
void MainComponent::updatePalette()
{
    const auto text = promptBox.getText();
    if (text.startsWith ("/"))
        return showCommandPalette (text); // the command palette (MainPaletteWiring.cpp)
    paletteHits.clear();
    mentionHits.clear();
    const auto query = text.startsWith ("/") ? std::nullopt : mentionQuery (text);
    if (query)
        mentionHits = findMentionTargets (session.song, *query);
    mentionMode = ! mentionHits.empty();
    if (! mentionMode)
    {
        if (paletteDrop.isVisible())
        {
            paletteDrop.setVisible (false);
            repaint();
        }
        return;
    }

    paletteDrop.rows.clear();
    for (const auto& hit : mentionHits)
        paletteDrop.rows.push_back ({ "@" + hit.name, hit.detail, hit.kind.toUpperCase(), true, {} });
    paletteDrop.selectedRow = 0;
    paletteDrop.hoverRow = -1;
    paletteDrop.verbCount = (int) mentionHits.size();

    placePaletteDrop();
}

// Completes the "@" word with the picked target and pins it for the producer.
void MainComponent::pinToContext (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) mentionHits.size()))
        return;
    const auto target = mentionHits[(size_t) index];
    const auto done = completeMention (promptBox.getText(), target.kind, target.name, target.detail);
    if (! done)
        return;
    setPromptText (done->prompt);
    addManualPin (manualPins, done->pin);
    refreshPins();
    mentionMode = false;
    mentionHits.clear();
    paletteDrop.setVisible (false);
    if (promptBox.isShowing())
        promptBox.grabKeyboardFocus();
    setStatus ("@" + target.name + " pinned - the producer sees it");
}

//==============================================================================
// The prompt row sits where the body layout put it (the agent column shown).
void MainComponent::placePromptRow()
{
    const bool on = headerBar.agentButton.getToggleState() && ! bodyLayout.promptBox.isEmpty();
    promptBox.setVisible (on);
    promptBox.setBounds (on ? bodyLayout.promptBox : juce::Rectangle<int>());
    if (! on)
        paletteDrop.setVisible (false);
    updatePromptHint();
}

void MainComponent::placeRailsAndHistory (const mainwindow::MainAreaLayout& L)
{
    browserRail.setBounds (L.browserRail);
    browserRail.setVisible (! L.browserRail.isEmpty());
    presetBrowser.setBounds (L.presetBrowser);
    presetBrowser.setVisible (! L.presetBrowser.isEmpty());
    // Over the stage the body's pass seats the panel above the factory port.
    const bool overStage = ! L.historyShown && bodyLayout.historyShown;
    const bool shown = L.historyShown || overStage;
    historyPanel.setVisible (shown);
    historyPanel.setBounds (L.historyShown ? L.historyPanel : overStage ? bodyLayout.historyPanel : juce::Rectangle<int>());
}
