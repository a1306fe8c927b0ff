#pragma once
// What a kept take brought into the song, told once the producer has merged
// it: the notes it added (for the ghost glass highlight) and the one-line
// summary of the merge. Plain functions over the changes known before the
// song was reloaded.
#include "song/SongChanges.h"
#include <map>
#include <set>

namespace mivodaw
{
// "+3 / -1 / ~2 moved notes": added and removed notes less the moved ones,
// and the moved ones; " notes" alone when nothing is to be told.
juce::String movedNotesSummary (const std::vector<TrackChanges>& tracks);

// The added notes' keys per track name (the song's track at that position,
// else the take's, else the position in decimal).
std::map<juce::String, std::set<juce::String>> mergedNoteKeys (const SongChanges& changes, const Song& song, const Song& take);

// "[ui] MERGED: " and the parts joined with "  |  " (the notes moved when any
// came or went, the song-wide lines, each track's lines prefixed with its
// name in the reloaded song, or "track"), or "(no visible changes?)".
juce::String mergeSummaryLine (const SongChanges& changes, const Song& reloaded);
} // namespace mivodaw
