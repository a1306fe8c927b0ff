#pragma once
// The window as a drop target and a drag source: what the drop veil lists
// while files hover, which lane the pointer is over and the beat under it,
// where an item of the program's own rails goes when dropped on the canvas,
// and a lane dragged out of the window as a Standard MIDI file. Plain
// functions; the window's drop overrides call them. Message thread.
#include "song/Song.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

namespace mivodaw::commands
{
// The veil's list: the first five files with their hints, how many more,
// and whether any of them is audio.
struct VeilRow
{
    juce::String name, hint;
    bool accepted = false;
};
struct VeilFill
{
    std::vector<VeilRow> rows;
    int moreCount = 0;
    bool anyAudio = false;
};
VeilFill veilFillFor (const juce::StringArray& paths);

// A point inside an area of at least 1 x 1 (left and top edges inside).
bool dropAreaHolds (juce::Rectangle<int> area, juce::Point<int> p);

// The first lane (of the first min(lanes, tracks)) whose vertical extent
// holds y; -1 for none.
int laneUnder (const std::vector<juce::Range<int>>& laneSpans, int trackCount, int y);

// A lane's own view of time, in the window's coordinates.
struct LaneTime
{
    int left = 0, width = 0;
    double pixelsPerBeat = 0.0; // 0: the lane fits its length
    double lengthBeats = 0.0;
    double viewStartBeat = 0.0;
};
// The beat under x: past the lane's header (its width up to 210) and 4 px,
// never below 0.
double dropBeatAt (int x, const LaneTime&);

// An internal drag the window itself takes: not while a page covers the
// canvas, and only a rail's lines ("<rail>\n<item>"), never the context
// tray's ("CTX\n...").
bool windowTakesInternalDrag (const juce::String& description, bool pageCovering);

// An internal drop on the canvas.
struct RailDrop
{
    enum Kind
    {
        nothing,
        presetTrack, // addPresetTrack (plugin, preset)
        crateLoop, // placeCrateLoop (file)
        groove,    // refused: a groove needs a lane
        railTrack  // addTrackFromRail (rail, item, beat)
    } kind = nothing;
    juce::String rail, item, plugin, preset;
    juce::File file;
    juce::String status; // the status line, when it says something
};
RailDrop railDropFor (const juce::String& description, const juce::File& projectRoot);
inline constexpr const char* outsideCanvasText = "drop sounds on the canvas or a lane (loops too)";

// A track's name as a file name: only letters, digits, "_" and "-".
juce::String midiFileStem (const juce::String& trackName);

// The folder dragged-out lanes are written into: "mivodaw-drag-<user id>"
// under the temporary folder, created with mode 0700 and checked to be a
// real folder of this user that no one else may enter; an existing one that
// is a link, another user's or open to others is refused (an invalid file
// and the reason in `why`).
juce::File privateDragFolder (const juce::File& temporaryFolder, juce::String& why);

// The track's notes as a type-1 Standard MIDI file at 960 ticks a beat: the
// tempo at tick 0 (20 bpm at least), then each note on channel 1. The target
// is replaced by a file created new (never written through a link). False
// when it could not be written.
bool writeTrackMidiFile (const SongTrack&, double bpm, const juce::File& target);

// A lane header dragged out of the window ("CTX\ntrack\n<name>"): the first
// track of that name with notes, written as <private drag folder>/<stem>.mid.
// A name without any of those characters is written as "track.mid". An
// invalid file when nothing is offered (`why` says so when the folder was refused).
juce::File dragOutLaneFile (const Song&, const juce::String& description, const juce::File& temporaryFolder, juce::String& why);
} // namespace mivodaw::commands
