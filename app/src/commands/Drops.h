#pragma once
// The window as a drop target and a drag source: what the drop veil lists
// while files hover, which internal drags it takes, and a lane dragged out of the window as a Standard MIDI file. Plain
// functions; the window's drop overrides call them. Message thread.
#include "song/Song.h"
#include "studio/RailDrops.h"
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

// An internal drag the window itself takes: not while a page covers the
// canvas, and only a rail's lines ("<rail>\n<item>"), never the context
// tray's ("CTX\n...").
bool windowTakesInternalDrag (const juce::String& description, bool pageCovering);

// An internal drop on the canvas: the rail item it is (the studio's, where its doors are).
using studio::RailDrop;
using studio::railDropFor;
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
