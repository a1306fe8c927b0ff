#pragma once
// Where the ghost glass puts its panes: over every lane on screen that the
// take on the stand changes. Plain functions of the take's state and the
// lanes' rectangles; the window applies them to its GhostGlass.
#include <juce_graphics/juce_graphics.h>
#include <map>
#include <vector>

namespace mivodaw::takes
{
// 3 while the take is heard (audition or listen-live); else, while the agent
// composes, 1 (2 with a take already on the stand); else 2 with a take on
// the stand; else 0.
int ghostStage (bool takeHeard, bool composing, bool takePending);

struct GhostLane
{
    juce::Rectangle<int> bounds; // in the glass's coordinates
    bool shown = false;
    bool touched = false;        // the take on the stand changes this lane
    juce::String name;           // the track's name; empty: the lane's index stands in
};

struct GhostPaneSet
{
    std::vector<juce::Rectangle<int>> panes;
    juce::StringArray names;
};

// The panes: none without a take on the stand or while a view, the device
// deck or the console covers the lanes; otherwise each shown lane the take
// touches, clipped to the canvas, when what is left is taller than 10 px and
// the stage veil is at most half faded in.
GhostPaneSet collectGhostPanes (bool takeOnStand, bool covered, const std::vector<GhostLane>& lanes,
                                juce::Rectangle<int> canvas, float stageVeilAlpha);

// Known names keep their arrival time, new ones arrive now, vanished ones go.
void mergeGhostArrivals (std::map<juce::String, juce::uint32>& arrivedAt, const juce::StringArray& names, juce::uint32 now);
} // namespace mivodaw::takes
