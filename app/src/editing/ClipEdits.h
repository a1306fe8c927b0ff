#pragma once
// Hand edits of audio clips on their lanes: one clip moved, trimmed at
// either edge, faded, given a gain or a fade curve, split, cloned or removed
// (editClip), and several clips dragged or alt-dragged together
// (moveClipBlock). Each is one undo step, written at once, the engine marked
// stale, the lanes rebuilt and a "hand" receipt filed.
#include "editing/EditContext.h"

namespace mivodaw::editing
{
// The operation codes the lanes send.
enum ClipOperation
{
    clipMove = 0,
    clipTrimStart = 1,
    clipTrimEnd = 2,
    clipFadeIn = 3,
    clipFadeOut = 4,
    clipGain = 5,
    clipSplit = 6,
    clipClone = 7,
    clipRemove = 8,
    clipFadeCurve = 9
};

// One clip, one operation; out-of-range indices do nothing (no undo step).
// A split cuts at least minSplitPiece inside either edge; a clip too short
// for two such pieces is not split (one status line, no undo step).
inline constexpr double minSplitPiece = 0.1;
void editClip (EditContext&, int track, int clip, int operation, double value);

// Several clips by one beat offset (the whole block when notes are selected
// too); the selection is left as it was.
void moveClipBlock (EditContext&, int track, const std::vector<int>& clips, bool clone, double beatOffset);

// The lanes' callbacks: refused with the stand guard's text while the take
// is heard, else the edits above.
void clipEditAction (EditContext&, int track, int clip, int operation, double value);
void clipsEditAction (EditContext&, int track, const std::vector<int>& clips, double beatOffset, bool clone);

// The fade curve names by number (truncated, clamped to 0..3).
juce::String fadeCurveName (double value);
} // namespace mivodaw::editing
