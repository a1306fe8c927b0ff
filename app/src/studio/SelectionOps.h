#pragma once
// The hand selection's operations as plain functions: pointing and toggling
// tracks (from a lane header or the device port), toggling notes, picking
// clips, a lane's notes as THE BLOCK, and whether the block can be copied.
// Each takes the state it changes and returns the new state, with the
// status text to show where it shows one; `laneMirrors` gives each lane what
// it draws. The window applies the results (pins, rail cards, repaints).
// Message thread.
#include "song/Song.h"
#include "studio/IndexSet.h"
#include <map>
#include <set>
#include <vector>

namespace mivodaw::studio
{
// The selected tracks and the pointed one. `pointed` keeps its last value
// when a toggle empties the set; only `hasPointed` goes false.
struct TrackPick
{
    std::set<int> tracks;
    int pointed = 0;
    bool hasPointed = false;
    bool operator== (const TrackPick&) const = default;
};

// Notes and clips per lane; no entry maps to an empty set.
struct BlockPick
{
    std::map<int, NoteIndices> notes;
    std::map<int, ClipIndices> clips;
    bool empty() const noexcept { return notes.empty() && clips.empty(); }
    size_t noteCount() const noexcept;
};

// What one lane draws of the selection.
struct LaneMirror
{
    bool laneSelected = false;          // the header is marked
    NoteIndices notes;                  // its selected notes
    ClipIndices clips;                  // its selected clips
    bool clipsSelectedElsewhere = false; // another lane holds selected clips
    bool mixedSelection = false;        // some lane holds clips and some lane notes
    bool pictureStale = false;          // its note picture must be drawn again
    bool operator== (const LaneMirror&) const = default;
};

// A header press: without toggle the track alone; with toggle in or out of
// the set, the highest remaining one pointed (an emptied set keeps the
// pointed index and clears `hasPointed`).
TrackPick pointTrack (TrackPick, int track, bool toggle);

// A device-port click. Tracks outside the song change nothing (`changed`
// false). A toggle never empties the set: removing the pointed track points
// the lowest one left.
struct PortPick
{
    TrackPick pick;
    bool changed = false;
    juce::String status; // "selected Bass", "selected 2 tracks (Keys last)"
};
PortPick portSelectTrack (TrackPick, const Song&, int track, bool toggle);

// A ctrl-click on a note; notes and lanes outside the song change nothing.
BlockPick toggleNote (BlockPick, const Song&, int lane, int note);
// A clip click: negative clears every clip; toggle adds or removes one;
// otherwise the clip alone, and the notes are cleared.
BlockPick selectClip (BlockPick, int lane, int clip, bool toggle);

// Every note of a track as the block (clips cleared), the track pointed.
struct LaneNotesPick
{
    bool done = false; // false: the track is not in the song, nothing changes
    BlockPick block;
    TrackPick pick;
    juce::String status; // "12 notes selected on Bass - drag a lit note ..."
};
LaneNotesPick selectLaneNotes (const BlockPick&, TrackPick, const Song&, int track);

// The lanes' new mirrors from the selection, given what they show now: a
// lane whose mark or notes change gets `pictureStale`.
std::vector<LaneMirror> laneMirrors (const TrackPick&, const BlockPick&, const std::vector<LaneMirror>& shown);

// The take guard's refusal while a take is auditioned.
juce::String takeGuardText();

// Whether the block's copy command runs: never while the prompt box has the
// keys or the piano roll shows, else when notes or clips are selected.
bool canCopyBlock (bool promptHasFocus, bool rollVisible, bool blockEmpty);
} // namespace mivodaw::studio
