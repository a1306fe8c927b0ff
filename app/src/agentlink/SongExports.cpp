#include "agentlink/SongExports.h"
#include "agentlink/ConnectorJob.h"
#include "agentlink/ExchangeFolder.h"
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
    if (subcommand.isNotEmpty())
        plan.args.add (subcommand);
    plan.args.add (songFile.getFullPathName());
    plan.args.add (plan.output.getFullPathName());
    if (tool == "midi_bridge.py")
        plan.args.add ("--portable");
    plan.title = songName + " -> " + plan.output.getFileName();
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
    return plan;
}

ToolJobPlan suitcasePlan (const juce::File& root, const juce::String& songName)
{
    ToolJobPlan plan;
    plan.output = root.getChildFile ("songs").getChildFile (songName + "_pack.zip");
    plan.args = { pythonExe (root), root.getChildFile ("tools/song_pack.py").getFullPathName(), "pack", songName,
                  plan.output.getFullPathName() };
    plan.title = songName + " -> suitcase";
    return plan;
}

bool startExportJob (ConnectorRunner& runner, const ToolJobPlan& plan)
{
    return runner.start (plan.args, plan.title, {}, plan.output, false);
}

bool startStemsExport (ConnectorRunner& runner, const juce::File& root, const juce::String& songName, const juce::File& songFile)
{
    const auto plan = stemsExportPlan (root, songName, songFile);
    plan.output.createDirectory();
    return startExportJob (runner, plan);
}

MasterExportPlan planMasterExport (const juce::File& root, const Song& song, const juce::String& songName,
                                   const juce::File& songFile, const std::set<int>& mutes, const std::set<int>& solos)
{
    MasterExportPlan plan;
    plan.copy = song;
    for (int i = 0; i < (int) plan.copy.tracks.size(); ++i)
    {
        auto& t = plan.copy.tracks[(size_t) i];
        const bool mute = mutes.count (i) > 0 || (! solos.empty() && solos.count (i) == 0);
        if (mute && ! t.muted)
        {
            t.muted = true;
            plan.baked = true;
        }
    }

    const auto songs = root.getChildFile ("songs");
    auto name = songName;
    auto source = songFile;
    if (plan.baked)
    {
        name = songName + "_export";
        source = plan.tempSong = songs.getChildFile (name + ".json");
        plan.bakedLine = juce::String ("[ui] export honors your ears: live mutes") + (solos.empty() ? "" : " + solo") + " baked in";
    }

    plan.masterFile = songs.getChildFile (songName + "_master.wav");
    const auto venv = root.getChildFile (".venv/bin/python");
    const auto signer = root.getChildFile ("tools/export_master.py");
    if (venv.existsAsFile() && signer.existsAsFile())
    {
        plan.args = { venv.getFullPathName(), signer.getFullPathName(), name, plan.masterFile.getFullPathName() };
        plan.startLine = "[ui] exporting C2PA-signed master -> songs/" + songName + "_master.wav ...";
    }
    else
    {
        plan.args = { rendererProgram (root).getFullPathName(), "render", source.getFullPathName(),
                      songs.getChildFile (songName + ".wav").getFullPathName() };
        plan.startLine = "[ui] exporting " + songName + ".wav (unsigned - python toolchain not found) ...";
    }
    return plan;
}

bool startMasterExport (const MasterExportPlan& plan, MasterExportSlot slot, const std::function<void (const juce::String&)>& logLine)
{
    if (slot.running)
        return false;

    auto log = [&logLine] (const juce::String& l) { if (logLine) logLine (l); };
    if (plan.baked)
    {
        if (! saveSong (plan.copy, plan.tempSong))
        {
            log ("ERROR: could not write " + plan.tempSong.getFileName() + " for the export");
            return false;
        }
        slot.tempSong = plan.tempSong;
        log (plan.bakedLine);
    }
    log (plan.startLine);

    slot.drain.stopThread (2000);
    if (! slot.process.start (plan.args, base::ChildProcess::Output::pipe))
    {
        log ("ERROR: export process failed to start");
        return false;
    }
    slot.running = true;
    slot.drain.attach (slot.process);
    return true;
}
} // namespace mivodaw
