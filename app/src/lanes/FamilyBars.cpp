/*
 * Builds one bar model per lane family, in the families' order, taking the trim from the edited
 * song and the colours from the song on show.
 */
#include "lanes/FamilyBars.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"

namespace mivodaw::lanes
{
std::optional<double> storedGroupGain (const Song& song, const juce::String& name)
{
    std::optional<double> gain;
    // There is no early exit, so a later group of the same name overwrites an earlier one.
    for (const auto& g : song.groups)
        if (g.name == name)
            gain = g.gainDb;
    return gain;
}

std::vector<FamilyBarModel> familyBars (const Song& edited, const Song& onShow, const std::vector<studio::LaneFamily>& families, int laneCount)
{
    std::vector<FamilyBarModel> bars;
    bars.reserve (families.size());
    for (const auto& f : families)
    {
        FamilyBarModel m;
        m.name = f.key;
        m.laneCount = f.laneCount;
        m.gainDb = storedGroupGain (edited, f.key);
        // laneCount bounds the walk too, so memberColours can be shorter than m.laneCount when a
        // family reaches past the last lane.
        for (int lane = f.firstLane; lane < f.firstLane + f.laneCount && lane < laneCount; ++lane)
            m.memberColours.push_back (juce::isPositiveAndBelow (lane, (int) onShow.tracks.size())
                                           ? trackColour (onShow.tracks[(size_t) lane], lane)
                                           : theme::orange);
        bars.push_back (std::move (m));
    }
    return bars;
}
} // namespace mivodaw::lanes
