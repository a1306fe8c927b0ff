#pragma once
// The window's layout pass, middle third: the bands above the canvas (the
// proposal deck and the ear-round strip), the agent column with its composer
// at the bottom, and the stage, in which the column glides from the right edge
// into the centre, the engine-room port rises at the bottom and the action
// rails slide in at both sides. A plain function of the body rectangle, the
// window size and the view state; text widths come in measured, so the
// function needs no fonts. What is left is the main area.
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace mainwindow
{
struct BodyInputs
{
    juce::Rectangle<int> body;   // what the header pass left under the toolbar
    int windowWidth = 0, windowHeight = 0;

    bool deckShown = false;      // proposal deck not idle, or still fading
    bool deckItemsBar = false;   // the deck shows its items bar (taller)
    bool roundRunning = false;   // an ear round is running

    bool agentOn = false;
    float stageBlend = 0.0f;     // 0 = normal, 1 = stage
    bool historyWanted = false;  // history open and the piano roll hidden
    bool inspectorOpen = false;

    std::vector<int> loopCardTextWidths;  // 12.5-px plain font
    bool labOn = false;
    std::vector<int> labChipTextWidths;   // 12.5-px plain font

    int referenceHeight = 44;             // 44 empty, 104 loaded, 152 compared
    int promptTextHeight = 0;
    std::vector<int> attachmentWidths;    // each item's whole width
};

struct BodyLayout
{
    juce::Rectangle<int> deck, roundStrip;
    juce::Rectangle<int> work;   // Z: the stage veil's bounds
    juce::Rectangle<int> main;   // M: handed to the main-area pass

    // The stage.
    float stageEase = 0.0f;
    juce::Rectangle<int> factoryPort, patchField, historyPanel, actionRail, actionRailB;
    bool factoryPortShown = false, patchFieldShown = false, historyShown = false, railsShown = false;
    juce::Rectangle<int> veilHole;  // relative to work; empty = no hole
    bool chatStage = false;          // the chat panel's stage presentation

    // The agent column (empty while the Agent toggle is off).
    juce::Rectangle<int> dropVeilRect, agentCardRect, inspectorPanel;
    std::vector<juce::Rectangle<int>> loopCards, labChips;
    bool portalFootShown = false;
    juce::Rectangle<int> portalFoot, referencePlayer;
    juce::Rectangle<int> sendButton, voiceMicButton, attachButton, promptBox;
    bool promptRowShown = false, verbRowShown = false;  // false: left out for want of height
    bool attachTrayShown = false;
    juce::Rectangle<int> attachTray;
    juce::Rectangle<int> genreBox, makeButton, humButton, bringSongButton, finishButton, producerMenuButton;
    juce::Rectangle<int> contextTray, chatPanel;
};

BodyLayout layoutBody (const BodyInputs& in);

// The attachment tray's height for items of these widths in a row iw wide:
// 34 a row + 4, and 72 once a third row would be needed (0 for none).
int attachTrayHeight (const std::vector<int>& itemWidths, int iw);
} // namespace mainwindow
