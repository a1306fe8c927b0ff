#include "roll/RollRows.h"
#include "song/DrumNames.h"
#include <algorithm>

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

namespace
{
// The used pitches within 0..127, highest first; middle C alone when none is.
std::vector<int> usedPitches (const std::vector<SongNote>& notes, const TrackChanges* proposal)
{
    auto pitches = rowsForNotes (notes, proposal);
    pitches.erase (std::remove_if (pitches.begin(), pitches.end(), [] (int p) { return ! juce::isPositiveAndBelow (p, 128); }),
                   pitches.end());
    if (pitches.empty())
        pitches.push_back (60);
    return pitches;
}

bool isKitTrack (const SongTrack& t)
{
    return (isDrumName (t.sourceRef) || isDrumName (t.name)) && t.sourceKind != "audio";
}
} // namespace

RowLayout buildRows (const RowInputs& in)
{
    RowLayout out;
    if (in.song == nullptr || ! juce::isPositiveAndBelow (in.trackIndex, (int) in.song->tracks.size()))
        return out;
    const auto& tracks = in.song->tracks;
    const auto used = usedPitches (tracks[(size_t) in.trackIndex].notes, in.proposal);
    const auto append = [&out] (const std::vector<int>& pitches, int track)
    {
        out.rows.insert (out.rows.end(), pitches.begin(), pitches.end());
        out.kitTracks.insert (out.kitTracks.end(), pitches.size(), track);
    };
    if (in.drumMode)
    {
        append (used, in.trackIndex);
        if (in.compact || in.readOnly)
            return out;
        for (int t = 0; t < (int) tracks.size(); ++t)
            if (t != in.trackIndex && isKitTrack (tracks[(size_t) t]))
                append (tracks[(size_t) t].notes.empty() ? std::vector<int> { 36 } : usedPitches (tracks[(size_t) t].notes, nullptr),
                        t);
        return out;
    }
    if (in.compact)
    {
        for (int p = std::min (used.front() + 6, 127); p >= std::max (used.back() - 6, 0); --p)
            out.rows.push_back (p);
    }
    else
    {
        const bool fold = in.scaleMode == 2 && in.scaleKnown;
        std::array<bool, 128> isUsed {};
        if (fold)
            for (const int p : used)
                isUsed[(size_t) p] = true;
        for (int p = 127; p >= 0; --p)
            if (! fold || in.scaleMask[(size_t) (p % 12)] || isUsed[(size_t) p])
                out.rows.push_back (p);
    }
    out.kitTracks.assign (out.rows.size(), in.trackIndex);
    return out;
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
