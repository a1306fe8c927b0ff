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

// The families of the song on show over `laneCount` lanes (lane i shows
// track i; rows past the tracks have none), in lane order. With stored
// groups: every run of two or more adjacent members of one group (a track
// listed twice belongs to the later group); else, past 12 lanes, every run
// of two or more lanes of one family word (a bus track ends a run). A name
// that repeats is numbered: "kit", "kit 2", "kit 3".
std::vector<studio::LaneFamily> laneFamiliesFor (const Song&, int laneCount);
// Over the song's tracks and its bus rows.
std::vector<studio::LaneFamily> laneFamiliesFor (const Song&);
// Numbers the repeats: a family whose name an earlier one has (or has before
// its last blank) gets " " and 1 + the number of such earlier families.
void numberRepeatedFamilies (std::vector<studio::LaneFamily>&);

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
