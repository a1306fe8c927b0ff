#pragma once
// The open song leaving the program: the command lines of the exports (a
// tool under tools/, or the sibling renderer), the master WAV's start with
// the live mutes and solos baked into a temporary copy, and the plain save's
// status text. Every path is a full path and one argument; nothing goes
// through a shell. Message thread.
#include "agentlink/PipeDrain.h"
#include "base/ChildProcess.h"
#include "song/Song.h"
#include <juce_core/juce_core.h>
#include <functional>
#include <set>

namespace mivodaw
{
class ConnectorRunner;

// A connector job as a caller builds it.
struct ToolJobPlan
{
    juce::StringArray args;
    juce::String title;
    juce::String what;   // "MusicXML export" (ToolOutcome.h)
    juce::File output;   // the file (or folder) the job writes, revealed afterwards
};

// The renderer of the project: app/build/kestrun_artefacts/Release/kestrun.
juce::File rendererProgram (const juce::File& projectRoot);

// A file made by a tool: interpreter, tools/<tool>, the subcommand when not
// empty, the song file, songs/<song><extension>, and "--portable" last for
// midi_bridge.py only. Title "<song> -> <output file name>".
ToolJobPlan exporterPlan (const juce::File& projectRoot, const juce::String& songName, const juce::File& songFile,
                          const juce::String& tool, const juce::String& extension, const juce::String& subcommand);

// The Standard MIDI file: exporterPlan with midi_bridge.py, ".mid", "export".
ToolJobPlan midiExportPlan (const juce::File& projectRoot, const juce::String& songName, const juce::File& songFile);

// Stems: renderer, "render-stems", the song file, songs/<song>_stems_out.
ToolJobPlan stemsExportPlan (const juce::File& projectRoot, const juce::String& songName, const juce::File& songFile);

// Suitcase: interpreter, tools/song_pack.py, "pack", the song's name, songs/<song>_pack.zip.
ToolJobPlan suitcasePlan (const juce::File& projectRoot, const juce::String& songName);

// The song an export reads. Saved: the song file. After a save that did not
// reach the disk, the song as it is in the window (what the user sees and
// hears) is written to a private scratch folder under `cacheRoot`
// (<folder>/<song>.json) and the export reads that; an export that finds
// the song by its name, or a scratch copy that cannot be written either,
// reads the last saved file, and `note` says so in one line.
struct ExportSource
{
    juce::File songFile;
    juce::File scratch;   // the scratch folder to delete when the export ends; none when saved
    juce::String note;    // empty when the export reads what the window shows
};
ExportSource exportSourceFor (const Song& song, const juce::String& songName, const juce::File& songFile, bool saved,
                              bool readsByName, const juce::File& cacheRoot);

// Starts a planned export as a connector job: its output is what it
// promises and what is revealed. `scratch` is a copy of the song it reads
// (ExportSource), deleted when the job ends.
bool startExportJob (ConnectorRunner&, const ToolJobPlan&, const juce::File& scratch = {});

// Stems: the folder is created first (also when the runner then refuses).
bool startStemsExport (ConnectorRunner&, const juce::File& projectRoot, const juce::String& songName, const juce::File& songFile,
                       const juce::File& scratch = {});

//==============================================================================
// The master WAV.
struct MasterExportPlan
{
    juce::StringArray args;
    juce::String startLine;   // "[ui] exporting ..."
    bool baked = false;       // live mutes or solos muted a track: a temporary copy
    Song copy;                // the song as heard (written when baked)
    juce::File tempSong;      // songs/<song>_export.json when baked
    juce::String bakedLine;   // "[ui] export honors your ears: ..." when baked
    juce::File masterFile;    // songs/<song>_master.wav
    juce::File output;        // what this export writes: masterFile, or songs/<song>.wav from the renderer
};

// Steps 3 to 8: the copy with the live mute and solo sets (song track
// indices) baked in; the signing tool when .venv/bin/python and
// tools/export_master.py both exist, else the renderer to songs/<song>.wav.
// `unsaved`: the last save did not reach the disk, so the copy is written
// whatever the mutes (the export takes the song as it is in the window).
MasterExportPlan planMasterExport (const juce::File& projectRoot, const Song& song, const juce::String& songName,
                                   const juce::File& songFile, const std::set<int>& mutes, const std::set<int>& solos,
                                   bool unsaved = false);

// The export job's slot of the window.
struct MasterExportSlot
{
    base::ChildProcess& process;
    PipeDrain& drain;
    bool& running;
    juce::File& tempSong;
    // Where the output and its stamp at the start are kept, for the judge at the end.
    juce::File* output = nullptr;
    juce::int64* outputStamp = nullptr;
};

// Writes the temporary copy (when baked), logs the lines, stops the drain,
// starts the process and attaches the drain. A program or script that is not
// there refuses the export in one line ("ERROR: the master export needs the
// renderer (...), which is not built here"); a start that fails logs
// "ERROR: export process failed to start". Either leaves `running` clear.
// Does nothing while one runs. True when it started.
bool startMasterExport (const MasterExportPlan&, MasterExportSlot, const std::function<void (const juce::String&)>& logLine);

// The status line of the plain save.
inline juce::String savedStatusText (const juce::String& songName) { return "saved " + songName; }
} // namespace mivodaw
