#pragma once
// The block (the selected notes and audio clips across the lanes) moved,
// cloned, nudged, duplicated to the right, deleted and transposed. Each
// change is one undo step, written at once, the engine marked stale, the
// lanes' selection repainted, a status line and a "hand" receipt. Stale
// indices are skipped silently. No take guard here: the lane gestures that
// build a block carry it.
#include "editing/EditContext.h"
#include <juce_graphics/juce_graphics.h>

namespace mivodaw::editing
{
// Moves the block by whole lanes (notes only) and beats, or copies it with
// `clone`; the block becomes the moved or copied material.
void moveBlock (EditContext&, int laneOffset, bool clone, double beatOffset);
void nudgeBlock (EditContext&, int direction); // -1 left, +1 right by the block step
void duplicateBlockRight (EditContext&);
void deleteBlock (EditContext&);
void transposeBlock (EditContext&, int semitones);

// The move a block drag asks for at its release: the beat offset through the
// first lane's beat mapping (snapped to the grid unless it is off) and the
// lane offset between the lanes (window rectangles, one per track lane)
// under the press and the release.
struct BlockDragMove
{
    int laneOffset = 0;
    double beatOffset = 0.0;
};
BlockDragMove blockDragMove (const std::function<double (int x)>& firstLaneXToBeat,
                             const std::vector<juce::Rectangle<int>>& laneBounds, juce::Point<int> from,
                             juce::Point<int> to, double gridStep);

// The counts part of the block's status texts ("3 notes + 1 clip").
juce::String blockCountsText (int notes, int clips);
} // namespace mivodaw::editing
