#pragma once
// The lane canvas's numbers: its width in the window, the zoom that fits the
// song (or the longer of take and song while a take is on show) and the beats
// visible across it, and the badges of the lane family headers. The ruler,
// the scroll and zoom commands, the window layout and the ask context read
// them. Plain functions, message thread.
#include "song/Song.h"
#include <functional>
#include <set>

namespace mivodaw::studio
{
// The window's width less 574 px in the agent-first view (else 238 px), less
// 206 px more while the browser rail shows; at least 60 px.
int laneCanvasWidth (int windowWidth, bool agentFirstView, bool browserRailShown);

// The beats the canvas fits: the song's length in beats over its meter map,
// or the longer of it and the take's (over the take's own map) while a take
// is streaming, pending or auditioned (`take` not null).
double fitLengthBeats (const Song& song, const Song* take);

// Pixels per beat that fit `lengthBeats` into the canvas (the whole width
// when the length is 1 beat or less).
double fitPixelsPerBeat (int canvasWidth, double lengthBeats);

// Song beats across the canvas: the canvas over the zoom when zoomed in past
// the fit, else the fitted length.
double visibleBeats (int canvasWidth, double lengthBeats, double pixelsPerBeat);

// One lane family (its key, first lane and lane count) and its header badges.
struct LaneFamily
{
    juce::String key;
    int firstLane = 0, laneCount = 0;
};

struct FamilyBadges
{
    bool allMuted = false, anySoloed = false, folded = false, touched = false;
    bool operator== (const FamilyBadges&) const = default;
};

// The badges of a family: all its lanes muted (and at least one lane), any
// soloed, its key folded, and any lane below `laneTotal` that the take
// touches (`laneTouched`: added or removed notes or other change lines).
FamilyBadges familyBadges (const LaneFamily& family, const std::set<int>& muted, const std::set<int>& soloed,
                           const std::set<juce::String>& folded, int laneTotal,
                           const std::function<bool (int lane)>& laneTouched);
} // namespace mivodaw::studio
