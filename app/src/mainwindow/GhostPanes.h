#pragma once
// Where the ghost glass puts its panes: over every non-empty lane on screen
// while a take is being composed, waits for review or is heard. Plain
// functions of the take's state and the lanes' rectangles; the window applies
// them to its GhostGlass.
#include <juce_graphics/juce_graphics.h>
#include <map>
#include <vector>

namespace mainwindow
{
// 3 while the take is heard (audition or listen-live); else, while the agent
// composes, 1 (2 with a take already on the stand); else 2 with a take on
// the stand; else 0.
int ghostStage (bool takeHeard, bool composing, bool takePending);

struct GhostLane
{
    juce::Rectangle<int> bounds; // in the glass's coordinates
    bool shown = false;
    bool hasContent = false;
    juce::String name;           // the track's name; empty: the lane's index stands in
};

struct GhostPaneSet
{
    std::vector<juce::Rectangle<int>> panes;
    juce::StringArray names;
};

// The panes: none at stage 0 or while a view or the device deck covers the
// lanes; otherwise each shown lane with content, clipped to the canvas, when
// what is left is taller than 10 px (any height once the rows are squeezed
// far out).
GhostPaneSet collectGhostPanes (int stage, bool covered, const std::vector<GhostLane>& lanes,
                                juce::Rectangle<int> canvas, bool rowsSqueezed);

// Known names keep their arrival time, new ones arrive now, vanished ones go.
void mergeGhostArrivals (std::map<juce::String, juce::uint32>& arrivedAt, const juce::StringArray& names, juce::uint32 now);
} // namespace mainwindow
