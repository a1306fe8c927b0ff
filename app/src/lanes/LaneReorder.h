#pragma once
// The lane stack's plain rules for a header dragged up or down and for a
// lane brought into view: where the track would land, the marker drawn
// while it is held, and how far the lanes scroll. Tested without a window.
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace mivodaw::lanes
{
// A lane header dragged to a pointer height: the insertion point is one
// more than the last visible lane whose vertical centre lies above it (0
// when none does). The lanes as (index, top, height), visible ones only.
struct LaneSpan
{
    int lane = 0, top = 0, height = 0;
};
int reorderInsertionPoint (const std::vector<LaneSpan>& visibleLanes, int pointerY) noexcept;

// The lanes' scroll start that brings a lane (its top `laneY` from the first
// lane's, its height) into the visible range [start, start + size).
double revealScrollStart (int laneY, int laneHeight, double start, double size) noexcept;

// The marker of a header drag the window draws over its children.
struct LaneReorder
{
    juce::Rectangle<int> dragged; // the dragged lane, window coordinates
    juce::Colour colour;          // its track's colour
    int insertionY = 0;           // the line where it would land
    int left = 0, width = 0;      // the lanes' horizontal extent
};
} // namespace mivodaw::lanes
