#pragma once
// The ask's context: what the user looks at and has selected, so that the
// producer can resolve "these notes", "this track", "here" without asking
// back. The window takes a snapshot of its selection state (`UiSelection`)
// and `buildAskContext` turns it, with the edited song, into the fragment the
// ask writer splices between the request's other fields: it begins with
// "\"context\": " and ends with ", ". Message thread; plain functions.
#include "song/Song.h"
#include <map>
#include <set>
#include <vector>

namespace mivodaw
{
struct UiSelection
{
    // The piano roll page: showing, the track it edits, its selected notes.
    bool rollShowing = false;
    int rollTrack = -1;
    std::set<int> rollNotes;

    // The lanes' block selection: track index -> note or clip indices.
    std::map<int, std::set<int>> blockNotes, blockClips;

    // The track selection; live while track clicks keep it (cleared when empty).
    std::set<int> selectedTracks;
    bool trackSelectionLive = false;

    // The selected beat range (song beats); valid when 0 <= start < end.
    double loopStart = 0.0, loopEnd = 0.0;

    // Pins the user made, each key + "|" + label.
    juce::StringArray pins;

    // The browser rail row pointed at (none while the id is empty).
    juce::String railSection, railId;

    bool masterPinned = false;

    // The FX rack page: its selected slot (-1 none), its target and whether it shows a song.
    enum class RackTarget { track, bus, master };
    bool rackShowing = false;
    int rackSlot = -1;
    RackTarget rackTarget = RackTarget::track;
    int rackOwner = -1;
    bool rackHasSong = false;

    // The live grid's selected launcher slot (-1: none).
    int gridTrack = -1, gridScene = -1;

    // Transport: without an engine edit the playhead is 0 and not playing.
    bool hasEdit = false, playing = false;
    double playheadBeats = 0.0;   // song beats
    bool loopButtonOn = false;
    double viewStartBeat = 0.0;   // the song beat at the lane canvas's left edge
    double visibleBeats = 0.0;    // song beats across the canvas

    bool loopRangeValid() const { return loopStart >= 0.0 && loopStart < loopEnd; }
};

// The context fragment:
// "context": {"transport": {...}, "selections": [...]}, 
juce::String buildAskContext (const Song& song, const UiSelection& ui);

// The transport object alone ({"playheadBeats": 0.000, ...}).
juce::String askTransportObject (const UiSelection& ui);

// The selection entries in their order (focus, time range, pins, pinned
// tracks, rail row, master, fx, live slot), each one JSON object.
juce::StringArray askSelectionEntries (const Song& song, const UiSelection& ui);

// The status line after the lanes' selection changed: "1 note + 2 clips
// selected on 1 track - the agent sees them (esc clears)"; empty when
// neither notes nor clips are selected.
juce::String selectionSummaryText (const std::map<int, std::set<int>>& blockNotes,
                                   const std::map<int, std::set<int>>& blockClips);
} // namespace mivodaw
