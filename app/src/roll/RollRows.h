#pragma once
// The piano roll's rows as plain values: one row per pitch the bound track's
// notes and the take's notes of that track use, the pitch-to-row table the
// notes are drawn and hit through, and which of the take's added notes the
// user holds back. The roll component and the window both use these.
#include "song/SongChanges.h"
#include "song/Song.h"
#include <array>
#include <map>
#include <set>

namespace mivodaw::roll
{
// The pitch of each row, top row first (highest pitch first): every pitch of
// the notes and of the take's added and removed notes (`ghosts` may be null),
// once. Middle C alone when there is none, so an empty track still has a row
// to show.
std::vector<int> rowsForNotes (const std::vector<SongNote>& notes, const TrackChanges* ghosts);

// The row of each pitch 0..127 (-1: no row); a row whose pitch lies outside
// 0..127 has no entry. When two rows carry one pitch the later row wins.
using PitchRows = std::array<int, 128>;
PitchRows pitchRowTable (const std::vector<int>& rows);

// The indexes of the take's added notes of a track whose note keys are held
// back under that track's name. Empty for an empty name or no record.
// The rows of each layout, top row first, with the track of each row (a kit
// gathers every drum track into one grid). The used pitches are those of the
// bound track's notes and of the proposal's notes (`rowsForNotes`) within
// 0..127; none counts as middle C. Unbound or an index past the tracks: no rows.
//  - drum, compact or read-only: one row per used pitch, highest first;
//  - drum: the bound track's used pitches, then every other drum track (its
//    source or name a drum word, not an audio track) in track order with the
//    pitches of its own notes, or the kick (36) when it has none;
//  - compact piano: every pitch from the highest used + 6 down to the lowest - 6;
//  - piano: every pitch from 127 down to 0; folded to the scale (scale mode 2
//    with a known scale) a pitch outside it stays only when a note uses it.
struct RowLayout
{
    std::vector<int> rows;
    std::vector<int> kitTracks; // parallel to rows
};
struct RowInputs
{
    const Song* song = nullptr;
    int trackIndex = -1;
    const TrackChanges* proposal = nullptr;
    bool compact = false, drumMode = false, readOnly = false;
    int scaleMode = 1;
    bool scaleKnown = false;
    std::array<bool, 12> scaleMask {};
};
RowLayout buildRows (const RowInputs&);

std::set<size_t> heldAddedNotes (const TrackChanges* record, const juce::String& trackName,
                                 const std::map<juce::String, std::set<juce::String>>& held);
} // namespace mivodaw::roll
