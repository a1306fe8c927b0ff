#pragma once
// What each lane family's bar shows from the songs: its name and lane count,
// the trim of the edited song's group of that name (the last one when several
// have it; none for a family of names or a renumbered run), and a colour per
// member lane (the track's own, else its place in the palette; a row without
// a track in the warning orange). Message thread.
#include "song/Song.h"
#include "studio/LaneCanvas.h"
#include <optional>
#include <vector>

namespace mivodaw::lanes
{
struct FamilyBarModel
{
    juce::String name;
    int laneCount = 0;
    std::optional<double> gainDb; // set: the family is a stored group
    std::vector<juce::Colour> memberColours;
};

// `edited` holds the groups (also while a take is auditioned), `onShow` the
// tracks on the lanes.
std::vector<FamilyBarModel> familyBars (const Song& edited, const Song& onShow, const std::vector<studio::LaneFamily>&, int laneCount);

// The gain of the last group of that name, none without one.
std::optional<double> storedGroupGain (const Song&, const juce::String& name);
} // namespace mivodaw::lanes
