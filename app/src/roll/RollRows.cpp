#include "roll/RollRows.h"

namespace mivodaw::roll
{
std::vector<int> rowsForNotes (const std::vector<SongNote>& notes, const TrackChanges* ghosts)
{
    std::set<int, std::greater<>> pitches;
    for (const auto& n : notes)
        pitches.insert (n.pitch);
    if (ghosts != nullptr)
    {
        for (const auto& n : ghosts->added)
            pitches.insert (n.pitch);
        for (const auto& n : ghosts->removed)
            pitches.insert (n.pitch);
    }
    if (pitches.empty())
        pitches.insert (60);
    return { pitches.begin(), pitches.end() };
}

PitchRows pitchRowTable (const std::vector<int>& rows)
{
    PitchRows table;
    table.fill (-1);
    for (size_t row = 0; row < rows.size(); ++row)
        if (juce::isPositiveAndBelow (rows[row], 128))
            table[(size_t) rows[row]] = (int) row;
    return table;
}

std::set<size_t> heldAddedNotes (const TrackChanges* record, const juce::String& trackName,
                                 const std::map<juce::String, std::set<juce::String>>& held)
{
    std::set<size_t> indexes;
    if (record == nullptr || trackName.isEmpty())
        return indexes;
    const auto keys = held.find (trackName);
    if (keys == held.end())
        return indexes;
    for (size_t i = 0; i < record->added.size(); ++i)
        if (keys->second.count (noteKey (record->added[i])) > 0)
            indexes.insert (i);
    return indexes;
}
} // namespace mivodaw::roll
