// The prompt row as the window seats it: the talkback (the prompt box) binds
// itself (the producer's desk, chat/ProducerDesk, with its "@" mentions)
// over the window's seams here, the palette list that shows them and the
// row's height; the browser and preset rails with their header toggles
// (browser/RailToggles); the history panel. The rules
// are the agent link's (studio/AgentControls.h). Each panel
// hook is listed in the hook registry (studio::HookRegistry) like every other
// binding.
#include "mainwindow/MainComponent.h"
#include "browser/RailToggles.h"
#include "commands/PaletteBindings.h"
#include "studio/HookRegistry.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include "theme/UiClock.h"

using namespace mivodaw;

namespace
{
// The prompt history's badge over the talkback (the talkback's own look is the desk's).
void styleHistoryBadge (juce::Label& badge)
{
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
        styleHistoryBadge (promptHistBadge);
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
        browser::bindRailToggles (headerBar.libraryButton, headerBar.presetRailButton, browserDesk.soundsRailTooltip(), actions, [this]
        {
            resized();
            repaint();
        });
    }

    commands::bindPalette (paletteDrop, actions, studio.hookRegistry);

    takeDesk.bindHistoryHooks();
}

//==============================================================================
void MainComponent::wirePromptOperations()
{
    // The talkback binds itself (chat/ProducerDesk); the palette's list over
    // it, the prompt history, the row's height and the busy flag are the window's.
    chat::PromptSeams seams;
    seams.listFollowsText = [this] { updatePalette(); };
    seams.mentionsListed = [this] { return mentionMode && paletteDrop.isVisible(); };
    seams.listedRow = [this] { return paletteDrop.selectedRow; };
    seams.listClosed = [this] { paletteDrop.setVisible (false); };
    seams.runCommand = [this] (int row) { paletteDesk.runRow (row); }; // the command palette (commands/PaletteDesk)
    seams.textEdited = [this]
    {
        if (! promptRecalling && promptHistory.browsing())
        {
            promptHistory.textEdited(); // typing after a recall edits a new prompt
            showPromptHistoryBadge();
        }
    };
    // The prompt row grows or shrinks with the text: a new layout when its height changes.
    seams.heightFollowsText = [this]
    {
        const int h = promptBoxHeight (promptBox.getTextHeight());
        if (h == promptHeight)
            return;
        promptHeight = h;
        resized();
    };
    seams.runShown = [this] (bool running)
    {
        if (running && ! agentBusy)
            askStartMs = (int) theme::nowMs();
        agentBusy = running;
        headerBar.gearButton.repaint();
    };
    producerDesk.bindPrompt (promptBox, &headerBar.toolbar.labButton, std::move (seams));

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

//==============================================================================
// The palette lists the desk's "@" mention targets while the prompt's last
// word is an "@" word; "/" commands are the command palette's (it ranks them).
void MainComponent::updatePalette()
{
    const auto text = promptBox.getText();
    if (text.startsWith ("/"))
        return paletteDesk.show (text); // the command palette (commands/PaletteDesk)
    paletteHits.clear();
    if (! producerDesk.listMentions()) // the desk's "@" targets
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

    paletteDesk.place();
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
    producerDesk.updatePromptHint();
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
