#pragma once
// Lane families and the lens over them, as plain functions. Families come
// from the song's groups, or (for songs of more than 12 lanes without groups)
// from runs of lanes whose names give one family word. The lens folds every
// family but those of one kind ("touched": what the pending take changes;
// "low": the low end) and keeps the user's own folds to give back when it is
// turned off. A lane is hidden when its family is folded and no lane of that
// family is touched by the take. Message thread.
#include "song/Song.h"
#include "studio/LaneCanvas.h"
#include <functional>
#include <set>
#include <vector>

namespace mivodaw::lanes
{
// The family word of a lane name: "sketches", "spectral", "kit", "vocals",
// or empty.
juce::String familyWord (const juce::String& trackName);

// The families of a song, in lane order (lane i is track i).
std::vector<studio::LaneFamily> laneFamiliesFor (const Song&);

struct LensState
{
    std::set<juce::String> folds;      // folded now
    std::set<juce::String> savedFolds; // the user's, while a lens is on
    juce::String lensKind;             // empty: off
};

using LaneTest = std::function<bool (int lane)>;
using LaneName = std::function<juce::String (int lane)>; // empty for a lane without a track

inline constexpr const char* noFamiliesText = "no families to look through (the fold lives past 12 lanes)";

struct LensResult
{
    int open = -1; // families left open; -1 without families
    juce::String status;
};

// Turns the lens on with a kind ("touched", "low"; any other folds all).
LensResult setLens (LensState&, const juce::String& kind, const std::vector<studio::LaneFamily>&, const LaneTest& touched,
                    const LaneName& trackName);

// Turns the lens off: the saved folds come back. The status text, or
// nothing when no lens was on.
std::optional<juce::String> lensOff (LensState&);

// Which of `laneCount` lanes the folds hide.
std::vector<bool> hiddenLanes (const std::vector<studio::LaneFamily>&, const std::set<juce::String>& folds, int laneCount,
                               const LaneTest& touched);
} // namespace mivodaw::lanes
