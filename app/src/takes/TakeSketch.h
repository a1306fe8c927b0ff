#pragma once
// What a take changes, at a glance and before any render exists: the deck's
// change summary (a chip per changed track, the totals, the bar span) and a
// coarse sketch of the take for the hear strip (band levels and onsets per
// column, from the notes alone). Plain functions; neither changes a song.
#include "song/SongChanges.h"
#include "studio/TakeReadouts.h"
#include <juce_graphics/juce_graphics.h>

namespace mivodaw::takes
{
using studio::ChangeChip;
using studio::TakeSummary;
using studio::summaryDiffers;

// The name of the track at change-record position `i`: the song's track
// there, else the take's, else `fallback`. An empty name counts as none, so a
// chip or a hunk never shows its counts or bars without a name (" +1").
juce::String changedTrackName (const Song& song, const Song& take, size_t i, const char* fallback);

// The summary of `changes` (the song against the take). Chips are named
// (changedTrackName, else "track") and coloured after the song's track at
// that position, else the take's.
TakeSummary summarizeTake (const SongChanges& changes, const Song& song, const Song& take);

// The index of the bar (from 0) a beat lies in, over `song`'s meter map; a
// beat less than 1e-9 before a meter point already lies in that point's bar.
int barIndexAt (const Song& song, double beat);

//==============================================================================
using studio::TakeSketch;

// The take drawn from its unmuted tracks' notes: 64 columns up to 64 beats,
// one per beat beyond, at most 256. Hats and cymbals
// fill the top bands, snares band 9, kicks the lowest three; other notes
// their pitch's band and its octave's.
TakeSketch sketchTake (const Song& take, const Song& song, const juce::String& songName);
} // namespace mivodaw::takes
