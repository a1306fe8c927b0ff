#pragma once
// The window's layout pass, first third: the window edges and the overlays,
// the header strip (menu bar, transport plate, the header's right-hand
// controls and readout areas) and the toolbar row with its wells. A plain
// function of the window size: every rectangle is recomputed on each pass,
// and sizes clamp at zero for a tiny window. What is left below the toolbar
// is the body, which the body and main-area layout take from there.
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace mainwindow
{
// The machined frame lies along the window's edges, `machinedFrameDepth`
// pixels deep, on a window at least 1400 wide and more than 600 high; what
// the layout places along an edge sits inside it.
constexpr int machinedFrameDepth = 10;
bool machinedFrameSized (int width, int height) noexcept;

struct HeaderWell
{
    juce::Rectangle<int> area;
    juce::String name;
};

struct HeaderLayout
{
    bool wideHeader = false;   // W >= 1700
    bool wideToolbar = false;  // toolbar row >= 1380 wide
    int plateWidth = 0, buttonSize = 0, displayWidth = 0;

    juce::Rectangle<int> overlays;     // the whole window: connector bay, settings, frost, drop veil
    juce::Rectangle<int> headerInfoRect, menuBar, brand, header;

    // Transport plate.
    juce::Rectangle<int> transportPlateRect, playButton, recButton, loopButton, homeButton, backBarButton,
        forwardBarButton, transportLcd, bpmLabel, tapButton, clkButton, clickKnob, keysButton, swingSlider;

    // Right of the plate.
    juce::Rectangle<int> agentButton, gearButton, historyButton, masterPot, dimButton, peakResetButton, cpuMeterRect,
        earsChipRect, outMeterRect, statusLabel;

    // Toolbar row.
    juce::Rectangle<int> toolbar, viewSwitch, libraryButton, presetRailButton, undoButton, redoButton, undoCountRect,
        songPickBox, newSongButton, saveChip, addTrackButton, exportButton, connectButton, snapBox, gridKnob, roomButton,
        headerStatusRect, keyButton, acctButton;
    bool gridKnobShown = false, roomButtonShown = false;
    // No readable room for the status line in the header (under 160 px): it
    // is shown in the free middle of the status strip instead (no label bounds).
    bool statusInStrip = false;
    std::vector<HeaderWell> headerWells;

    // What remains under the toolbar.
    juce::Rectangle<int> body;
};

HeaderLayout layoutHeader (int width, int height);
} // namespace mainwindow
