#pragma once
// Whole-track commands: add (from the add-track menu or a rail item dropped
// on the canvas), delete, duplicate, rename, colour and reorder, and the
// loop region's notes cleared or repeated. Each runs the same steps in this
// order, leaving out those it does not take: the take guard, the undo
// snapshot, the change, the save (song file and journal at once), the song
// on show to the engine (delta, else rebuild), the lanes rebuilt, and a
// transcript line or status text. Mute, solo and the lane selection follow
// the tracks by index (studio/IndexRemap.h), whatever command puts a track
// into the song, and the edit's notice says where every track went (for the
// views that keep a track by index). Message thread.
#include "editing/EditContext.h"

namespace mivodaw::editing
{
// Track names these commands set hold at most this many characters.
inline constexpr int maxTrackNameLength = 24;
juce::String clippedTrackName (const juce::String&);

// A new track put into the song at an index (clamped into 0 .. track count),
// or at the end: mute, solo, the lane selection, the block and the selected
// track follow the tracks that move down. Answers where it went. The caller
// has taken the undo snapshot and finishes the edit.
int insertTrack (EditContext&, int at, SongTrack);
int appendTrack (EditContext&, SongTrack);

// A catalogue group's source kind: "KITS" sample, "VST3" vst3, "SFZ" sfz,
// anything else (compared exactly) faust.
juce::String sourceKindForCategory (const juce::String& category);

// The note a new instrument track starts with, so it sounds when played.
SongNote starterNote (double start);

// The add-track menu's item: the factory's track (an instrument gets the
// starter note at beat 0), appended. "[ui] track added: <name>".
void addTrack (EditContext&, SongTrack);

// A rail item dropped on the canvas at a beat: the source kind by category
// ("KITS" sample, "VST3" vst3, "SFZ" sfz, else faust), the starter note at
// the first beat of the bar holding the drop (clamped into the song), the
// new track selected. False when refused (a pending take).
bool addTrackFromRail (EditContext&, const juce::String& category, const juce::String& itemName, double dropBeat);

// The beat the rail's starter note lands on.
double railDropBeat (const Song&, double dropBeat);

void deleteTrackAt (EditContext&, int track);

// The copy's name: the name without a trailing " <digits>", then " 2",
// " 3" .. " 98", the first no track has ("Pad 12" -> "Pad 2", "808" -> "808 2").
juce::String duplicateName (const Song&, const juce::String& name);
void duplicateTrack (EditContext&, int track);

// The lane's inline rename (the text untrimmed, logged in full) and the
// mixer's rename dialog (the text trimmed; an empty one renames nothing).
void renameTrack (EditContext&, int track, const juce::String& text);
void renameTrackFromDialog (EditContext&, int track, const juce::String& text);

// An empty colour is the automatic one.
void setTrackColour (EditContext&, int track, const juce::String& colour);

// The track goes just before the track now at `insertion` (negative: the
// top). Nothing happens when that leaves it where it is.
void moveTrack (EditContext&, int track, int insertion, bool pushUndo);

// The destination of a move, or -1 when the track would not move.
int moveDestination (int track, int insertion, int trackCount) noexcept;

// The notes starting inside the loop region removed, or copied one region
// length later (the song grows to hold them).
void clearRegionNotes (EditContext&, int track);
void duplicateRegionNotes (EditContext&, int track);
} // namespace mivodaw::editing
