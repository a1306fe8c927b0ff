/*
 * Plans and starts the import of a foreign project file as a new song. A connector id or a dropped
 * file's extension leads to a tool name, importPlan turns that and the chosen file into a command
 * line and a target song, and startImport hands the plan to the runner. A plan that found no free
 * song name carries a refusal instead, which startImport checks before it starts anything.
 */
#include "agentlink/Importers.h"
#include "agentlink/ConnectorJob.h"
#include "agentlink/ExchangeFolder.h"
#include "agentlink/ToolOutcome.h"

namespace mivodaw
{
juce::String songStemFor (const juce::String& name)
{
    juce::String clean;
    // Other characters are dropped, not replaced: "My Song!" becomes "mysong", so different names
    // can end in the same stem.
    for (auto c : name.toLowerCase())
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
            clean << juce::String::charToString (c);
    return clean.isEmpty() ? juce::String ("imported") : clean;
}

juce::File freshSongFileFor (const juce::File& root, const juce::String& name)
{
    const auto clean = songStemFor (name);

    const auto songs = root.getChildFile ("songs");
    auto file = songs.getChildFile (clean + ".json");
    // If mysong.json exists, mysong_2.json is tried next, and so on. The loop can end on an
    // existing _98, which is why the result is tested once more below. Nothing is created here.
    for (int n = 2; n <= 98 && file.exists(); ++n)
        file = songs.getChildFile (clean + "_" + juce::String (n) + ".json");
    return file.exists() ? juce::File() : file;
}

const std::vector<ImporterRow>& importerRows()
{
    // A static table, so the row pointers that importerRow returns stay valid for the life of the
    // program.
    static const std::vector<ImporterRow> rows {
        { "in_als", "Ableton Live (.als)...", "Import Ableton Live set", "*.als", "als_import.py" },
        { "in_flp", "FL Studio (.flp)...", "Import FL Studio project", "*.flp", "flp_import.py" },
        { "in_dawproject", "DAWproject - Bitwig/Cubase/Studio One (.dawproject)...", "Import DAWproject", "*.dawproject",
          "dawproject_import.py" },
        { "in_rpp", "REAPER (.rpp)...", "Import REAPER project", "*.rpp;*.RPP", "reaper_bridge.py" },
        { "in_midi", "Standard MIDI File (.mid)...", "Import MIDI file", "*.mid;*.midi", "midi_bridge.py" },
        { "in_audio", "Song Audio -> Stems Session (mp3/wav, GPU demucs)...", "Import any song as editable stems",
          "*.mp3;*.wav;*.flac;*.m4a", "stems_import.py" },
        { "in_rekordbox", "Rekordbox Collection (collection.xml)...", "Import Rekordbox collection", "*.xml",
          "rekordbox_import.py" },
    };
    return rows;
}

const ImporterRow* importerRow (const juce::String& id)
{
    for (auto& r : importerRows())
        if (id == r.id)
            return &r;
    return nullptr;
}

ImportPlan importPlan (const juce::File& root, const juce::String& tool, const juce::File& chosen,
                       const juce::String& suffix, StemsChoice choice)
{
    ImportPlan plan;
    plan.args = { pythonExe (root), root.getChildFile ("tools").getChildFile (tool).getFullPathName() };
    plan.what = importJobName (tool);

    // A collection yields no song, so this returns before a song name is looked for, and
    // expectedSong stays empty.
    if (tool == "rekordbox_import.py")
    {
        plan.args.add (chosen.getFullPathName());
        plan.title = "rekordbox: " + chosen.getFileName();
        return plan;
    }

    // The suffix is part of the name before it is reduced: "My Track.als" with the suffix "_v2"
    // asks for mytrack_v2.json.
    plan.expectedSong = freshSongFileFor (root, chosen.getFileNameWithoutExtension() + suffix);
    plan.title = tool == "midi_bridge.py" ? "midi: " + chosen.getFileName()
                                          : tool.upToFirstOccurrenceOf (".", false, false) + ": " + chosen.getFileName();
    // An empty file means that no name was free. The arguments are still incomplete at this point,
    // so a refused plan must not be run.
    if (plan.expectedSong == juce::File())
    {
        const auto stem = songStemFor (chosen.getFileNameWithoutExtension() + suffix);
        plan.refusal = "songs/" + stem + ".json and " + stem + "_2.json to " + stem + "_98.json are all taken - rename or remove one";
        return plan;
    }
    // These two tools take a subcommand, which has to come before the file; dispatchConnector
    // gives reaper_bridge.py "export" for the other direction.
    if (tool == "reaper_bridge.py" || tool == "midi_bridge.py")
        plan.args.add ("import");
    plan.args.add (chosen.getFullPathName());

    if (tool == "stems_import.py")
    {
        // The stem of the free file, not of the chosen one, so a numbered name such as mysong_2
        // reaches the tool as well.
        plan.args.add (plan.expectedSong.getFileNameWithoutExtension());
        if (choice == StemsChoice::recordsOwn)
            plan.args.addArray ({ "--instruments", "original" });
        plan.joinIntoSong = true;
    }
    else
    {
        plan.args.add (plan.expectedSong.getFullPathName());
    }

    return plan;
}

bool startImport (ConnectorRunner& runner, const ImportPlan& plan)
{
    // Both hooks are optional and tested before use; the detailed reason goes to the log and a
    // short text to the status line.
    if (plan.refusal.isNotEmpty())
    {
        if (runner.hooks.logLine)
            runner.hooks.logLine ("[connector] " + plan.title + " refused: " + plan.refusal);
        if (runner.hooks.showStatus)
            runner.hooks.showStatus ("import refused - every song name for it is taken");
        return false;
    }
    ConnectorRunner::JobRequest request;
    request.args = plan.args;
    request.title = plan.title;
    request.what = plan.what;
    request.expectedSong = plan.expectedSong;
    const bool started = runner.start (request);
    // The flag takes the result of the start, so a stems import that did not start asks for no
    // join. Other plans leave the flag untouched here.
    if (plan.joinIntoSong)
        runner.job.joinIntoSong = started;
    return started;
}

ConnectorDispatch dispatchConnector (const juce::String& id)
{
    ConnectorDispatch d;
    // Ids that begin with "in_" are settled by the table alone; an unknown one gives the action
    // none and a null row.
    if (id.startsWith ("in_"))
    {
        d.row = importerRow (id);
        d.action = d.row != nullptr ? ConnectorAction::chooseAndImport : ConnectorAction::none;
        return d;
    }
    if (id == "out_master")
        d.action = ConnectorAction::exportMaster;
    else if (id == "out_midi")
        d.action = ConnectorAction::exportMidi;
    else if (id == "out_als")
        d = { ConnectorAction::exportTool, nullptr, "als_export.py", ".als", {} };
    else if (id == "out_dawproject")
        d = { ConnectorAction::exportTool, nullptr, "dawproject_export.py", ".dawproject", {} };
    else if (id == "out_rpp")
        d = { ConnectorAction::exportTool, nullptr, "reaper_bridge.py", ".rpp", "export" };
    return d;
}

juce::String importerForDroppedFile (const juce::File& f)
{
    // Lower-cased first, so ".ALS" and ".als" find the same tool.
    const auto ext = f.getFileExtension().toLowerCase();
    if (ext == ".als") return "als_import.py";
    if (ext == ".flp") return "flp_import.py";
    if (ext == ".rpp") return "reaper_bridge.py";
    if (ext == ".dawproject") return "dawproject_import.py";
    // A dropped .xml is taken as MusicXML; a Rekordbox collection, also .xml, has its own chooser
    // row.
    if (ext == ".musicxml" || ext == ".mxl" || ext == ".xml") return "musicxml_import.py";
    return {};
}
} // namespace mivodaw
