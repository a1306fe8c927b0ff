#pragma once
// The window's layout pass, last third: the side rails and bottom panels of
// the main area, then the one view that fills it (piano roll, mixer, factory,
// score, live grid, or the arrangement with its ruler, navigator, lanes, hear
// strip, device row, docked mixer and scroll bars), then the error toasts.
// A plain function of sizes and flags; the window applies the rectangles.
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace mainwindow
{
enum class MainView
{
    arrangement,
    pianoRoll,
    mixer,
    factory,
    score,
    live
};

struct LaneInput
{
    int heightOverride = -1; // the lane's own height, or -1 for the base height
};

struct LaneFamilyInput
{
    int firstLane = 0, laneCount = 0;
    bool folded = false; // folded and none of its lanes touched by the take: its lanes hide
};

struct MainAreaInputs
{
    juce::Rectangle<int> main;          // M, from the body pass
    int windowWidth = 0, windowHeight = 0;
    MainView view = MainView::arrangement;

    bool libraryOn = false, presetRailOn = false;
    bool fxRackOpen = false, tuneOpen = false, historyOpen = false;
    float stageBlend = 0.0f;
    bool agentOn = false;

    // Live view.
    int padSceneCount = -1;             // -1: the pad grid has no scene counter
    int liveColumnCount = 4;            // max (4, scenes, largest slot count)
    bool jamTakeNamed = false;
    bool jamStripShown = false;         // items or its active flag

    // Arrangement.
    bool deviceRowFolded = false;
    float deviceRowReveal = 1.0f;
    bool mixDockOn = false;
    float laneScale = 1.0f;
    std::vector<LaneInput> lanes;
    std::vector<LaneFamilyInput> families; // in lane order
    double scrollStart = 0.0;

    // Toasts.
    int toastCount = 0;
    bool promptBoxShown = false;
    int promptBoxTop = 0;
};

struct LanePlace
{
    juce::Rectangle<int> bounds;
    bool hidden = false;
    int sliceTop = 0, sliceHeight = 16777216; // the visible slice, lane-relative
    int contentTop = 0, height = 0;           // its row in the scrolled content (0 tall when hidden)
};

struct MainAreaLayout
{
    // Rails and panels.
    juce::Rectangle<int> browserRail, presetBrowser, fxRack, tunePanel, historyPanel;
    bool fxRackShown = false, tunePanelShown = false, historyShown = false;

    // The one view.
    juce::Rectangle<int> pianoRoll, backButton, mixerPanel, factoryPanel, scorePage, liveGrid;

    // Live view controls.
    bool liveControlsShown = false;
    juce::Rectangle<int> padGrid, jamGenreBox, jamVibeBox, jamButton, micButton, toSongButton, bandLevelSlider,
        stopAllButton, padBankPrevButton, padBankNextButton, jamStrip, liveDeck;
    bool toSongShown = false, padPagingShown = false, jamStripShown = false, liveDeckShown = false;

    // Arrangement.
    juce::Rectangle<int> ruler, songSummaryLabel, navigator, hearStrip, jogWheel, deviceRow, mixDockPanel,
        hScrollBar, vScrollBar, lanesRect, dropZoneRect;
    juce::Rectangle<int> shorterRowsButton, fitRowsButton, tallerRowsButton;
    int hearStripPlotInset = 0;
    int deviceRowHeight = 0;
    bool deviceRowSqueezed = false; // shown folded: the open row would leave the lanes less than their floor
    bool jogWheelShown = false, deviceRowShown = false, mixDockShown = false, vScrollShown = false;
    int baseLaneHeight = 0, contentHeight = 0;
    std::vector<LanePlace> lanes;
    std::vector<juce::Rectangle<int>> familyHeaders;
    bool lanesShown = false;

    juce::Rectangle<int> errorStack;
};

MainAreaLayout layoutMainArea (const MainAreaInputs& in);

// The least height the arrangement keeps for its lanes while the bottom
// panels and the device row are open (three lanes of the 22 px floor): the
// device row folds first, then the rack, tune and history panels share what
// is left in proportion to the heights they would have. A lane is never
// taller than the lane area, so every lane can be scrolled into full view.
constexpr int laneAreaFloor = 66;

// The arrangement's rows that do not give way: ruler 24 + 2, navigator 30 + 2,
// hear strip 46, the device row's gaps 3 + 3 and the horizontal scroll bar 10.
constexpr int arrangementFixedRows = 120;

// The device row's height: 18 folded, else easing out from 18 to 152 px.
int deviceRowHeight (bool folded, float reveal);

// The base lane height for n lanes, f families and v shown lanes in an area h tall.
int baseLaneHeight (int n, int f, int v, int areaHeight, float laneScale);

// The error stack's height for k toasts (three shown, 16 px for the rest).
int errorStackHeight (int k);
} // namespace mainwindow
