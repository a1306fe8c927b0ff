/*
 * Builds the argument lists of the song's exports and starts them, either as a job of the
 * connector runner or, for the master WAV, in a process slot lent by the caller. The plan
 * functions compute paths and arguments and write nothing; folders and song copies are written by
 * exportSourceFor and the start functions. exportSourceFor comes first, since its song file goes
 * into the plan and its scratch folder into the start call. The master export has its own pair,
 * planMasterExport and startMasterExport, which carry the altered song in the plan until it is
 * written just before the launch.
 */
#include "agentlink/SongExports.h"
#include "base/RootWrites.h"
#include "agentlink/ConnectorJob.h"
#include "agentlink/ExchangeFolder.h"
#include "agentlink/PrivateFiles.h"
#include "agentlink/ToolOutcome.h"
#include "song/SongFile.h"

namespace mivodaw
{
juce::File rendererProgram (const juce::File& projectRoot)
{
    return projectRoot.getChildFile ("app/build/kestrun_artefacts/Release/kestrun");
}

ToolJobPlan exporterPlan (const juce::File& root, const juce::String& songName, const juce::File& songFile,
                          const juce::String& tool, const juce::String& extension, const juce::String& subcommand)
{
    ToolJobPlan plan;
    plan.output = root.getChildFile ("songs").getChildFile (songName + extension);
    plan.args = { pythonExe (root), root.getChildFile ("tools").getChildFile (tool).getFullPathName() };
    // The tool reads its arguments by position, so an empty subcommand is left out rather than
    // passed as an empty argument. A MIDI export of "tune" gives: interpreter,
    // tools/midi_bridge.py, export, the song file, songs/tune.mid, --portable.
    if (subcommand.isNotEmpty())
        plan.args.add (subcommand);
    plan.args.add (songFile.getFullPathName());
    plan.args.add (plan.output.getFullPathName());
    if (tool == "midi_bridge.py")
        plan.args.add ("--portable");
    plan.title = songName + " -> " + plan.output.getFileName();
    plan.what = exportJobName (tool);
    return plan;
}

ToolJobPlan midiExportPlan (const juce::File& root, const juce::String& songName, const juce::File& songFile)
{
    return exporterPlan (root, songName, songFile, "midi_bridge.py", ".mid", "export");
}

ToolJobPlan stemsExportPlan (const juce::File& root, const juce::String& songName, const juce::File& songFile)
{
    ToolJobPlan plan;
    plan.output = root.getChildFile ("songs").getChildFile (songName + "_stems_out");
    plan.args = { rendererProgram (root).getFullPathName(), "render-stems", songFile.getFullPathName(),
                  plan.output.getFullPathName() };
    plan.title = songName + " -> stems";
    plan.what = "stems export";
    return plan;
}

// The tool is handed the song's name, not a path, so a scratch copy elsewhere cannot reach it;
// this is the kind of export for which exportSourceFor has readsByName.
ToolJobPlan suitcasePlan (const juce::File& root, const juce::String& songName)
{
    ToolJobPlan plan;
    plan.output = root.getChildFile ("songs").getChildFile (songName + "_pack.zip");
    plan.args = { pythonExe (root), root.getChildFile ("tools/song_pack.py").getFullPathName(), "pack", songName,
                  plan.output.getFullPathName() };
    plan.title = songName + " -> suitcase";
    plan.what = "suitcase export";
    return plan;
}

ExportSource exportSourceFor (const Song& song, const juce::String& songName, const juce::File& songFile, bool saved,
                              bool readsByName, const juce::File& cacheRoot)
{
    ExportSource source;
    source.songFile = songFile;
    if (saved)
        return source;

    const auto lastSaved = "[ui] " + songFile.getFileName() + " could not be saved - this export is of the last saved version";
    // readsByName is tested first, so such an export does not even create the cache folder. Both
    // ways out leave songFile at the last saved file and scratch empty.
    if (readsByName || ! makePrivateFolder (cacheRoot).wasOk())
    {
        source.note = lastSaved;
        return source;
    }
    // A new folder of a name no one could guess, the song under its own name in it.
    const auto folder = cacheRoot.getChildFile (unpredictableName ("export_", ""));
    const auto copy = folder.getChildFile (songName + ".json");
    if (folder.exists() || ! makePrivateFolder (folder).wasOk() || ! saveSong (song, copy))
    {
        folder.deleteRecursively();
        source.note = lastSaved;
        return source;
    }
    // Reached only when the copy is on disk: songFile and scratch change together, so a caller
    // never gets a scratch folder without a song in it.
    source.songFile = copy;
    source.scratch = folder;
    source.note = "[ui] " + songFile.getFileName() + " could not be saved - the export takes the song as it is in the window";
    return source;
}

bool startExportJob (ConnectorRunner& runner, const ToolJobPlan& plan, const juce::File& scratch)
{
    ConnectorRunner::JobRequest request;
    request.args = plan.args;
    request.title = plan.title;
    request.what = plan.what;
    request.revealAfter = plan.output;
    request.promised = plan.output;
    request.scratch = scratch;
    return runner.start (request);
}

bool startStemsExport (ConnectorRunner& runner, const juce::File& root, const juce::String& songName, const juce::File& songFile,
                       const juce::File& scratch)
{
    const auto plan = stemsExportPlan (root, songName, songFile);
    // A failure here returns before the runner is asked, so false means either that the folder
    // could not be made or that the job was refused.
    if (! base::makeFolderInRoot (plan.output))
        return false;
    return startExportJob (runner, plan, scratch);
}

// Works on a copy of the song, so the open song keeps its own mute flags. The sets hold track
// indices, and the copy stays in memory until startMasterExport writes it.
MasterExportPlan planMasterExport (const juce::File& root, const Song& song, const juce::String& songName,
                                   const juce::File& songFile, const std::set<int>& mutes, const std::set<int>& solos,
                                   bool unsaved)
{
    MasterExportPlan plan;
    plan.copy = song;
    for (int i = 0; i < (int) plan.copy.tracks.size(); ++i)
    {
        auto& t = plan.copy.tracks[(size_t) i];
        // A mute wins over a solo, and any solo silences the tracks outside the set. With four
        // tracks, mutes {1} and solos {1, 2}, tracks 0, 1 and 3 are muted and only 2 is heard.
        const bool mute = mutes.count (i) > 0 || (! solos.empty() && solos.count (i) == 0);
        // A track the song already mutes does not count as a change. If the live sets alter
        // nothing, baked stays false and the export reads the song file itself, without a
        // temporary copy.
        if (mute && ! t.muted)
        {
            t.muted = true;
            plan.baked = true;
        }
    }

    const auto songs = root.getChildFile ("songs");
    auto name = songName;
    auto source = songFile;
    // Kept before unsaved forces baked on, because bakedLine must still tell live mutes from a
    // copy made only because the save failed.
    const bool muted = plan.baked;
    if (unsaved)
        plan.baked = true;
    if (plan.baked)
    {
        // The signing tool takes a name and the renderer a path, so both are pointed at the copy
        // here. The output names below still use songName, which keeps "_export" out of the
        // finished file's name.
        name = songName + "_export";
        source = plan.tempSong = songs.getChildFile (name + ".json");
        plan.bakedLine = muted ? juce::String ("[ui] export honors your ears: live mutes") + (solos.empty() ? "" : " + solo") + " baked in"
                               : "[ui] " + songFile.getFileName() + " could not be saved - the export takes the song as it is in the window";
    }

    plan.masterFile = songs.getChildFile (songName + "_master.wav");
    const auto venv = root.getChildFile (".venv/bin/python");
    const auto signer = root.getChildFile ("tools/export_master.py");
    // Without both files the renderer is used and writes songs/<song>.wav, so an unsigned render
    // does not land on the "_master.wav" name. output follows the branch, while masterFile is the
    // same in both.
    if (venv.existsAsFile() && signer.existsAsFile())
    {
        plan.args = { venv.getFullPathName(), signer.getFullPathName(), name, plan.masterFile.getFullPathName() };
        plan.startLine = "[ui] exporting C2PA-signed master -> songs/" + songName + "_master.wav ...";
        plan.output = plan.masterFile;
    }
    else
    {
        plan.args = { rendererProgram (root).getFullPathName(), "render", source.getFullPathName(),
                      songs.getChildFile (songName + ".wav").getFullPathName() };
        plan.startLine = "[ui] exporting " + songName + ".wav (unsigned - python toolchain not found) ...";
        plan.output = songs.getChildFile (songName + ".wav");
    }
    return plan;
}

// The slot is passed by value but holds references and pointers, so what is set here reaches the
// caller's own fields.
bool startMasterExport (const MasterExportPlan& plan, MasterExportSlot slot, const std::function<void (const juce::String&)>& logLine)
{
    if (slot.running)
        return false;

    auto log = [&logLine] (const juce::String& l) { if (logLine) logLine (l); };
    // Checked before anything is written, so a missing tool leaves no temporary song in the songs
    // folder.
    if (const auto missing = missingToolReason (plan.args); missing.isNotEmpty())
    {
        log ("ERROR: the master export " + missing);
        return false;
    }
    if (plan.baked)
    {
        // Giving up here keeps the tool from reading an absent copy, or an older one left under
        // the same name.
        if (! saveSong (plan.copy, plan.tempSong))
        {
            log ("ERROR: could not write " + plan.tempSong.getFileName() + " for the export - nothing was exported");
            return false;
        }
        // Recorded as soon as the copy exists, and left set if the launch below fails, so the
        // slot's holder still knows which file to remove.
        slot.tempSong = plan.tempSong;
        log (plan.bakedLine);
    }
    log (plan.startLine);

    if (slot.output != nullptr)
        *slot.output = plan.output;
    // Taken before the process starts; afterwards a quick export could already have changed the
    // file, and its new output would look like the old one.
    if (slot.outputStamp != nullptr)
        *slot.outputStamp = outputStamp (plan.output);

    // The drain may still be reading from the previous run, and the same process object is about
    // to be reused, so its thread is stopped first, with up to 2000 ms to end.
    slot.drain.stopThread (2000);
    if (! slot.process.start (plan.args, base::ChildProcess::Output::pipe))
    {
        log ("ERROR: export process failed to start");
        return false;
    }
    // Set only after a successful start, so each earlier return leaves the slot free for another
    // try.
    slot.running = true;
    slot.drain.attach (slot.process);
    return true;
}
} // namespace mivodaw
