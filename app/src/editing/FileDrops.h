#pragma once
// Files dropped on the window, each routed by its extension (studio/DropRoutes):
// audio lands on a lane after the tempo probe (studio/DropJobs), a MIDI file
// becomes selected notes on the lane (or on a new track), another program's
// project or a score goes to its importer tool, a song file opens, a loop
// file lands on the lane, a Faust .dsp file becomes the lane's voice. Also
// the join of an imported song's tracks into the open song, at the end of an
// import that asked for it. Every refusal is one line and leaves the song as
// it was, with no undo step. Message thread.
#include "editing/EditContext.h"

namespace mivodaw::editing
{
// What the routes need beyond the song's session; each may be empty.
struct FileDropHooks
{
    juce::File root;                            // the project root: songs/, instruments/
    std::function<void (int level, const juce::String&)> notify; // level 2: an error card
    std::function<void (const juce::File&, int lane, double beat)> importAudio; // the tempo probe's road
    std::function<bool (const juce::File&, const juce::String& tool)> startImporter; // the connector job
    std::function<juce::File (const juce::String& name)> freshSongFile; // a free songs/<name>.json for a song copied in
    std::function<void()> syncHorizontalScroll;
    // A drop the program takes while the agent's stage hides the lanes brings
    // them back, so the user sees where it landed.
    std::function<void()> leaveStage;
};

// The drop beat moved back to the start of its bar (a negative beat counts as 0).
double dropBarStart (const Song&, double beat);

// One dropped file on lane `lane` (-1 or past the tracks: not on a lane) at `beat`.
void importMediaFiles (EditContext&, const juce::File&, int lane, double beat, const FileDropHooks&);

// The routes one by one (importMediaFiles picks one).
// MIDI: "can't read <file>" (an error card) or "<file>: no notes"; else the
// notes from the bar's start on the lane's track or a new "pluck2" track
// named after the file (24 characters), selected, with the receipt
// "hand.drop_midi" "<file> merged at beat <bar start>". True when they landed.
bool dropMidiFile (EditContext&, const juce::File&, int lane, double beat, const FileDropHooks&);
// A song document (it holds "tracks" and is no loop: no "_loop" or "_crate"
// key) opens wherever it is dropped; one from outside the songs folder is
// copied in under a free name first, so its saves and its journal are its
// own. Anything else is a loop: on a lane it is laid on the lane's track
// from the bar's start, off the lanes only the hint.
void dropJsonFile (EditContext&, const juce::File&, int lane, double beat, const FileDropHooks&);
// A Faust voice: copied into instruments/ unless a file of its name is there
// (never replaced); on a lane the lane's voice, off the lanes only the hint.
bool dropDspFile (EditContext&, const juce::File&, int lane, const FileDropHooks&);

// A loop's notes laid on one track from `beat` (cut to the song): the first
// loop track with notes whose name holds the track's (or the other way
// round, any case), else the loop track with the most notes; sorted in,
// saved, "[ui] <loop> -> <track> @ bar <n> (<count> notes)". "[ui] bad loop
// file" or "[ui] empty loop" without a change. True when notes landed.
bool dropLoopOnLane (EditContext&, int track, const juce::File& loopFile, double beat);

// The imported song's tracks that hold notes or audio joined into the open
// song (a taken name gets "_2", "_3" ...; audio without a tempo of its own
// warps from the imported song's), one undo step: "[connector] <n> lanes
// joined '<song>' (warped from <bpm> bpm)". A file that does not read as a
// song, or joins nothing, is opened as a song of its own instead.
void joinImportedLanes (EditContext&, const juce::File& importedSong, const FileDropHooks&);
} // namespace mivodaw::editing
