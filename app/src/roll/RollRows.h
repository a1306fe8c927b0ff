#pragma once
// The piano roll's rows as plain values: one row per pitch the bound track's
// notes and the take's notes of that track use, the pitch-to-row table the
// notes are drawn and hit through, and which of the take's added notes the
// user holds back. The roll component and the window both use these.
#include "song/SongChanges.h"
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
std::set<size_t> heldAddedNotes (const TrackChanges* record, const juce::String& trackName,
                                 const std::map<juce::String, std::set<juce::String>>& held);
} // namespace mivodaw::roll
