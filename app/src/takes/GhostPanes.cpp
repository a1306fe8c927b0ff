/*
 * Chooses the lanes that get a pane and keeps the arrival times that drive their zoom, with no
 * state of its own.
 */
#include "takes/GhostPanes.h"

namespace mivodaw::takes
{
int ghostStage (bool takeHeard, bool composing, bool takePending)
{
    if (takeHeard)
        return 3;
    // A take already waiting outranks composing, so 1 appears only while none is pending.
    if (composing)
        return takePending ? 2 : 1;
    return takePending ? 2 : 0;
}

GhostPaneSet collectGhostPanes (bool takeOnStand, bool covered, const std::vector<GhostLane>& lanes,
                                juce::Rectangle<int> canvas, float stageVeilAlpha)
{
    GhostPaneSet out;
    if (! takeOnStand || covered || stageVeilAlpha > 0.5f)
        return out;
    for (size_t i = 0; i < lanes.size(); ++i)
    {
        const auto& lane = lanes[i];
        if (! lane.shown || ! lane.touched)
            continue;
        const auto pane = lane.bounds.getIntersection (canvas);
        if (pane.getHeight() <= 10 || pane.getWidth() <= 0)
            continue;
        // Panes and names grow together, so one index fits both. The fallback name is the index in
        // lanes, not in panes.
        out.panes.push_back (pane);
        out.names.add (lane.name.isNotEmpty() ? lane.name : juce::String ((int) i));
    }
    return out;
}

void mergeGhostArrivals (std::map<juce::String, juce::uint32>& arrivedAt, const juce::StringArray& names, juce::uint32 now)
{
    // Rebuilt from the current names, so a lane that vanishes and returns counts as newly arrived.
    std::map<juce::String, juce::uint32> next;
    for (const auto& name : names)
    {
        const auto it = arrivedAt.find (name);
        next[name] = it != arrivedAt.end() ? it->second : now;
    }
    arrivedAt = std::move (next);
}
} // namespace mivodaw::takes
