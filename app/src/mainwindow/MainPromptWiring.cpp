// The prompt row as the window seats it: the talkback (the prompt box) binds
// itself (the producer's desk, chat/ProducerDesk, with its "@" mentions)
// over the palette's list (commands/PaletteDesk) that shows them; the
// browser and preset rails with their header toggles and their part of the
// ask's context (browser/RailToggles); the history panel. The rules are the agent link's (studio/AgentControls.h).
// Each panel hook is listed in the hook registry (studio::HookRegistry) like
// every other binding.
#include "mainwindow/MainComponent.h"
#include "browser/RailToggles.h"
#include "commands/PaletteBindings.h"
#include "studio/HookRegistry.h"

using namespace mivodaw;

void MainComponent::bindPromptAndRailHooks()
{
    if (promptBox.getParentComponent() == nullptr)
    {
        promptHistoryDesk.styleBadge();
        addChildComponent (promptBox);
        addChildComponent (promptHistBadge);
        addChildComponent (paletteDrop);
        // The rails: the browser rail shows (its room comes with the Files toggle), the preset rail waits.
        addAndMakeVisible (browserRail);
        browserRail.setOpaque (true); // its paint fills every pixel, so nothing under it is painted
        addChildComponent (presetBrowser);
        addChildComponent (historyPanel);
        paletteDrop.setAlwaysOnTop (true);
        // The talkback binds itself (chat/ProducerDesk); the palette's list over
        // it and the prompt history are the window's.
        producerDesk.bindPrompt (promptBox, &headerBar.toolbar.labButton, { paletteDesk.promptList (promptHistoryDesk), [this] { resized(); } });
        // The palette lists the desk's "@" targets while the prompt's last word names any.
        paletteDesk.mentions = [this] { return producerDesk.listMentions() ? &mentionHits : nullptr; };

        // What the ask's context and the pins read of the rack, then of the rail.
        studio.askContext.contributors.push_back ([this] (UiSelection& ui) { fxRack.fillSelection (ui, fxRack.isVisible()); });
        browser::addRailToAskContext (browserRail, studio.askContext);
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
