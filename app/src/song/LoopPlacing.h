#pragma once
// A loop's notes put to work in the song: tiled across it as new tracks,
// as a launcher scene (one slot per loop track), merged into one launcher
// slot, or from a bar onto one lane. Plain functions on song values; the
// window reads the file, takes the undo step, saves and brings the engine
// and the lanes in line. A loop of no length is never tiled: the callers
// refuse it.
#include "song/Song.h"

namespace mivodaw
{
// The name of a placed loop track: its name + "_loop", at most 20 characters.
juce::String placedLoopTrackName (const juce::String& name);

// The shortest loop that is placed, tiled, made a scene or poured into a
// slot: a sixteenth note (in quarter-note beats).
constexpr double shortestPlacedLoopBeats = 0.25;

// Why placing `loop` (of `loopBeats`) into `song` is refused before anything
// is written, in a few words naming the value; empty when it may go ahead:
// a loop shorter than a sixteenth note, or one whose tiles across the
// song's `songBeats` (tiled true) or whose copy (tiled false) would take the
// song past its limit of tracks, notes or clips (song/SongFile.h). The
// count stops at the limit, so a loop that would tile into millions of
// notes costs no more than the limit to refuse.
juce::String loopPlacementBreach (const Song& song, const Song& loop, double loopBeats, double songBeats, bool tiled);

// Appends the loop's tracks to the song, tiled across the song's length
// (`songBeats`) every `loopBeats` (> 0). A note is placed when its start lies
// before the song's end (it is not cut there); each copy is a fresh note
// (chance 1, no origin tag). Returns the number of tracks added.
int placeLoopTracks (Song& song, const Song& loop, double loopBeats, double songBeats);

// A new scene named `sceneName` (cut to 14) holding each loop track's notes
// in its slot, on the "_loop" track of the same name and sound (made, with
// no notes, when there is none). Returns the scene's index.
int placeLoopAsScene (Song& song, const Song& loop, const juce::String& sceneName, double loopBeats);

// Slot `slot` of track `track` (which must exist) holds every loop note, in
// track order; missing slots and scenes ("Scene <n>") are made.
void fillSlotFromLoop (Song& song, int track, int slot, const Song& loop, const juce::String& itemName, double loopBeats);

// The start of the bar a drop at `beat` falls in (negative beats count as 0).
double barStartBeat (const Song& song, double beat);

struct LaneDrop
{
    enum class Result
    {
        placed,
        noTrack,  // nothing happens
        emptyLoop // "[ui] empty loop"
    } result = Result::noTrack;
    int notes = 0;
    int barNumber = 1; // from 1
};
// The loop track that suits the lane (its name in the lane's or the lane's
// in it, ignoring case; else the one with most notes) from `beat` onto track
// `track`, notes past the song's end left out, the track's notes sorted.
LaneDrop dropLoopOnTrack (Song& song, int track, const Song& loop, double beat, double songBeats);
} // namespace mivodaw
