// Every tool job kind of the window against four stand-ins of its tool: not
// there, exiting 1 with an error line, exiting 0 without writing what it
// promised, and doing its work. Only the last says "done" (or opens its
// song); every other end is one line with the reason, and the status line
// says the same.
#include "FakeTools.h"
#include "agentlink/AgentLink.h"
#include "agentlink/ConnectorJob.h"
#include "agentlink/Importers.h"
#include "agentlink/PluginJobs.h"
#include "agentlink/SongExports.h"
#include "agentlink/ToolOutcome.h"
#include "base/Env.h"
#include "song/SongFile.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
enum class Tool
{
    missing,
    failing,  // an error line on standard error, exit 1
    quiet,    // a line, exit 0, nothing written
    working
};

const char* toolName (Tool t)
{
    switch (t)
    {
        case Tool::missing: return "missing";
        case Tool::failing: return "failing";
        case Tool::quiet: return "quiet";
        case Tool::working: return "working";
    }
    return "?";
}

// The Python of a stand-in in each mode; `write` writes what the job promised.
juce::String standInBody (Tool t, const juce::String& write)
{
    // The bodies use sys without importing it, so the script they go into must do so; writeTool
    // and writeRenderer both put that import first. The printed texts return in the expected
    // messages as the detail.
    if (t == Tool::failing)
        return "sys.stderr.write('error: the bridge broke\\n')\nsys.exit(1)";
    if (t == Tool::quiet)
        return "print('converted nothing')";
    return write + "\nprint('wrote it')";
}

juce::String writeFile (const juce::File& f)
{
    // JSON quoting makes the path a valid Python string literal, including any quotes or
    // backslashes in it. Opening with 'w' creates or empties the file but does not create its
    // folder, which has to exist when the script runs.
    return "open(" + juce::JSON::toString (f.getFullPathName()) + ", 'w').write('{}')";
}

// The renderer at the path the program starts it from, as an executable script.
void writeRenderer (FakeRoot& f, Tool t, const juce::String& write)
{
    const auto renderer = rendererProgram (f.root);
    renderer.getParentDirectory().createDirectory();
    // The line ending is given because JUCE would write CR LF by default, and a CR after the first
    // line would become part of the interpreter's name. The file is started directly, not through
    // python3, hence the execute permission as well.
    renderer.replaceWithText ("#!/usr/bin/env python3\nimport os, sys\n" + standInBody (t, write) + "\n", false, false, "\n");
    renderer.setExecutePermission (true);
}

struct Kind
{
    // The name used when the tool is missing; the other outcomes are reported under the plan's
    // title.
    juce::String name;
    // Selects which "needs ..." text is expected and means that tool stays empty.
    bool renderer = false;
    juce::String tool;     // under tools/ (not for the renderer)
    bool imports = false;  // judged by the song it must produce
    bool promises = true;  // a Rekordbox import promises no file
    // Plans the job, writes its tool in the mode, starts it; answers the
    // title, the file it must produce and whether it started.
    std::function<bool (FakeRoot&, ConnectorRunner&, Tool, juce::String& title, juce::File& promised)> run;
};

// Writes the same one-track song at each call, so a run function may call it twice without
// changing what the job sees.
juce::File songOf (FakeRoot& f)
{
    const auto songFile = f.root.getChildFile ("songs/demo.json");
    Song song;
    song.tracks.emplace_back();
    song.tracks.back().name = "Bass";
    saveSong (song, songFile);
    return songFile;
}

Kind exportKind (const juce::String& tool, const juce::String& extension, const juce::String& subcommand)
{
    Kind k;
    k.name = exportJobName (tool);
    k.tool = tool;
    // Captures by value, since the lambda lives on in the Kind after this function's parameters
    // are gone.
    k.run = [=] (FakeRoot& f, ConnectorRunner& runner, Tool t, juce::String& title, juce::File& promised)
    {
        const auto plan = exporterPlan (f.root, "demo", songOf (f), tool, extension, subcommand);
        title = plan.title;
        promised = plan.output;
        // The plan comes before the script because the script must write to the plan's output
        // path. In the missing mode no script is written, so the start has to refuse.
        if (t != Tool::missing)
            f.writeTool (tool, standInBody (t, writeFile (plan.output)));
        return startExportJob (runner, plan);
    };
    return k;
}

Kind importKind (const juce::String& tool, const juce::String& chosenName)
{
    Kind k;
    k.name = importJobName (tool);
    k.tool = tool;
    // A Rekordbox import has no song to open, so it is judged like an export: by its exit code,
    // with "done" as its good end.
    k.imports = tool != "rekordbox_import.py";
    k.promises = k.imports;
    k.run = [=] (FakeRoot& f, ConnectorRunner& runner, Tool t, juce::String& title, juce::File& promised)
    {
        const auto plan = importPlan (f.root, tool, f.root.getChildFile (chosenName));
        title = plan.title;
        promised = plan.expectedSong;
        // A plan without an expected song has an empty File here. The working script then just
        // prints its line, as there is no path to write to.
        if (t != Tool::missing)
            f.writeTool (tool, standInBody (t, plan.expectedSong != juce::File() ? writeFile (plan.expectedSong) : juce::String()));
        return startImport (runner, plan);
    };
    return k;
}

std::vector<Kind> connectorKinds()
{
    // reaper_bridge.py and midi_bridge.py appear twice, as export and as import, because one
    // script serves both directions and the two are judged differently.
    std::vector<Kind> kinds {
        exportKind ("als_export.py", ".als", {}),
        exportKind ("dawproject_export.py", ".dawproject", {}),
        exportKind ("reaper_bridge.py", ".rpp", "export"),
        exportKind ("flp_export.py", ".flp", {}),
        exportKind ("midi_bridge.py", ".mid", "export"),
        exportKind ("musicxml_export.py", ".musicxml", {}),
        importKind ("als_import.py", "set.als"),
        importKind ("flp_import.py", "beat.flp"),
        importKind ("dawproject_import.py", "x.dawproject"),
        importKind ("reaper_bridge.py", "mix.rpp"),
        importKind ("midi_bridge.py", "tune.mid"),
        importKind ("stems_import.py", "record.mp3"),
        importKind ("musicxml_import.py", "score.musicxml"),
        importKind ("rekordbox_import.py", "collection.xml"),
    };

    Kind suitcase;
    suitcase.name = "suitcase export";
    suitcase.tool = "song_pack.py";
    suitcase.run = [] (FakeRoot& f, ConnectorRunner& runner, Tool t, juce::String& title, juce::File& promised)
    {
        // suitcasePlan is given the root and the song's name but no file, so the song is put in
        // the songs folder first.
        songOf (f);
        const auto plan = suitcasePlan (f.root, "demo");
        title = plan.title;
        promised = plan.output;
        if (t != Tool::missing)
            f.writeTool ("song_pack.py", standInBody (t, writeFile (plan.output)));
        return startExportJob (runner, plan);
    };
    kinds.push_back (suitcase);

    Kind stems;
    stems.name = "stems export";
    stems.renderer = true;
    stems.run = [] (FakeRoot& f, ConnectorRunner& runner, Tool t, juce::String& title, juce::File& promised)
    {
        const auto plan = stemsExportPlan (f.root, "demo", songOf (f));
        title = plan.title;
        promised = plan.output;
        if (t != Tool::missing)
            writeRenderer (f, t, writeFile (plan.output.getChildFile ("Bass.wav")));
        return startStemsExport (runner, f.root, "demo", songOf (f));
    };
    kinds.push_back (stems);

    Kind scan;
    scan.name = "plugin scan";
    scan.renderer = true;
    scan.run = [] (FakeRoot& f, ConnectorRunner& runner, Tool t, juce::String& title, juce::File& promised)
    {
        title = "plugin scan";
        promised = f.root.getChildFile ("app/plugins_cache.xml");
        promised.replaceWithText ("<KNOWNPLUGINS/>"); // the list from before: the scan must write it anew
        promised.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
        if (t != Tool::missing)
            writeRenderer (f, t, writeFile (promised));
        return startPluginRescan (runner, f.root);
    };
    kinds.push_back (scan);
    return kinds;
}

struct Seen
{
    juce::StringArray log, status;
    int reloads = 0, opened = 0;
};

// A scratch root and a runner whose hooks record what the user would see.
struct Rig
{
    FakeRoot f;
    base::ChildProcess process;
    PipeDrain drain;
    // Takes the process and the drain by reference, so they have to be declared above it: members
    // are built in this order and destroyed in reverse.
    ConnectorRunner runner { process, drain };
    Seen seen;

    Rig()
    {
        auto& h = runner.hooks;
        // The hooks hold this, so a Rig must stay where it was built; copying or moving it would
        // leave them writing to the old one.
        h.logLine = [this] (const juce::String& l) { seen.log.add (l); };
        h.showStatus = [this] (const juce::String& s) { seen.status.add (s); };
        h.openSong = [this] (const juce::File&) { ++seen.opened; };
        h.reloadPlugins = [this] { ++seen.reloads; };
    }

    // Nothing ends the job by itself: poll has to be called until it notices the exit and clears
    // running. False means that 60 seconds passed first.
    bool ended() { return waitUntil ([this] { runner.poll(); return ! runner.job.running; }, 60000); }
};
} // namespace

TEST (JobOutcomes, DoneOnlyWhenTheToolWorkedAndWroteWhatItPromised)
{
    for (const auto& kind : connectorKinds())
        for (auto t : { Tool::missing, Tool::failing, Tool::quiet, Tool::working })
        {
            if (t == Tool::quiet && ! kind.promises)
                continue; // a job that promises nothing has worked when its tool exits 0
            SCOPED_TRACE (kind.name + " / " + toolName (t));
            // A new Rig for each pair keeps files and log lines of one outcome from passing for
            // those of the next.
            Rig rig;
            auto& seen = rig.seen;
            juce::String title;
            juce::File promised;
            const bool started = kind.run (rig.f, rig.runner, t, title, promised);
            ASSERT_EQ (started, t != Tool::missing);
            if (started)
            {
                ASSERT_TRUE (rig.ended());
            }

            // The last entry is the verdict, as a start may log lines before it. On an empty list
            // getLast gives empty text, so a job that said nothing fails the comparison instead of
            // crashing.
            const auto line = seen.log.strings.getLast();
            const auto status = seen.status.strings.getLast();
            juce::String want;
            // The wording depends on how the job is judged. With set.als, a working import ends as
            // "[connector] als_import: set.als -> set" and a quiet one as "ERROR: als_import:
            // set.als produced no song (converted nothing)". An export names the exit code or the
            // file it did not write.
            if (t == Tool::missing)
                want = "ERROR: " + kind.name
                       + (kind.renderer ? " needs the renderer (app/build/kestrun_artefacts/Release/kestrun), which is not built here"
                                        : " needs tools/" + kind.tool + ", which this build does not ship");
            else if (t == Tool::failing)
                want = kind.imports ? "ERROR: " + title + " produced no song - error: the bridge broke"
                                    : "ERROR: " + title + " failed (exit 1) - error: the bridge broke";
            else if (t == Tool::quiet)
                want = kind.imports ? "ERROR: " + title + " produced no song (converted nothing)"
                                    : "ERROR: " + title + " ended without writing " + promised.getFileName() + " (converted nothing)";
            else
                want = kind.imports ? "[connector] " + title + " -> " + promised.getFileNameWithoutExtension()
                                    : "[connector] " + title + " done - wrote it";
            EXPECT_EQ (line, want);

            if (t == Tool::working)
            {
                // A rescan that worked ends on the reload it made.
                EXPECT_EQ (status, kind.name == "plugin scan" ? "plugin list reloaded" : "connector done");
                EXPECT_EQ (seen.opened, kind.imports ? 1 : 0);
                EXPECT_EQ (seen.reloads, kind.name == "plugin scan" ? 1 : 0);
            }
            else
            {
                // The status line says what the transcript says, whole.
                EXPECT_EQ (status, want.fromFirstOccurrenceOf ("ERROR: ", false, false));
                // A failed end must not contain "done" anywhere, so that a glance at either line
                // cannot mistake it for success.
                EXPECT_FALSE (line.contains ("done")) << line;
                EXPECT_FALSE (status.contains ("done")) << status;
                EXPECT_EQ (seen.opened, 0);
                EXPECT_EQ (seen.reloads, 0); // a failed scan left the list as it was
            }
        }
}

TEST (JobOutcomes, AnImportedSongLeftByAToolThatFailedIsNotOpened)
{
    Rig rig;
    const auto plan = importPlan (rig.f.root, "als_import.py", rig.f.root.getChildFile ("set.als"));
    // The script writes the song first and then exits with 3, so the expected file is there. The
    // exit code must outweigh it: the message says the song was not opened, instead of that none
    // was produced.
    rig.f.writeTool ("als_import.py", writeFile (plan.expectedSong) + "\nsys.stderr.write('error: half written\\n')\nsys.exit(3)");
    ASSERT_TRUE (startImport (rig.runner, plan));
    ASSERT_TRUE (rig.ended());
    EXPECT_EQ (rig.seen.log.strings.getLast(), "ERROR: als_import: set.als failed (exit 3) - error: half written - set.json was not opened");
    EXPECT_EQ (rig.seen.opened, 0);
}

TEST (JobOutcomes, AnExportThatRewritesAnOldFileKeepsItsPromiseAndOneThatLeavesItDoesNot)
{
    Rig rig;
    const auto plan = midiExportPlan (rig.f.root, "demo", songOf (rig.f));
    plan.output.replaceWithText ("MThd from yesterday");
    // Dated a day back so that a write by the job is clearly newer. The file's presence proves
    // nothing here; the first run leaves it alone and must be reported as not having written it.
    plan.output.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (1));

    rig.f.writeTool ("midi_bridge.py", "print('nothing to do')");
    ASSERT_TRUE (startExportJob (rig.runner, plan));
    ASSERT_TRUE (rig.ended());
    EXPECT_EQ (rig.seen.log.strings.getLast(), "ERROR: demo -> demo.mid ended without writing demo.mid (nothing to do)");

    // This script prints nothing, so the good line ends at "done" with no detail after it. The
    // same plan and runner serve again, which is allowed once the first job has ended.
    rig.f.writeTool ("midi_bridge.py", writeFile (plan.output));
    ASSERT_TRUE (startExportJob (rig.runner, plan));
    ASSERT_TRUE (rig.ended());
    EXPECT_EQ (rig.seen.log.strings.getLast(), "[connector] demo -> demo.mid done");
}

TEST (JobOutcomes, TheMasterExportSaysExportDoneOnlyForAWavItWrote)
{
    // Stands ahead of the loop so that the variable is already set when each AgentLink is built.
    test::ScopedEnv noSidecar ("MIVODAW_NO_SIDECAR", "1");
    for (auto t : { Tool::missing, Tool::failing, Tool::quiet, Tool::working })
    {
        SCOPED_TRACE (toolName (t));
        FakeRoot f;
        const auto songFile = songOf (f);
        Song song;
        ASSERT_TRUE (loadSong (songFile, song));
        const auto wav = f.root.getChildFile ("songs/demo.wav");
        if (t != Tool::missing)
            writeRenderer (f, t, writeFile (wav));

        AgentLink link;
        juce::StringArray log;
        const auto plan = planMasterExport (f.root, song, "demo", songFile, {}, {});
        // The export works on the link's own process, drain, flag and output fields. pollExportJob
        // reads those same fields later, so it can follow a job started by this free function.
        const bool started = startMasterExport (plan, { link.exportProcess, link.drainC, link.exportRunning, link.exportScratchFile,
                                                        &link.exportOutput, &link.exportOutputStamp },
                                                [&] (const juce::String& l) { log.add (l); });
        ASSERT_EQ (started, t != Tool::missing);
        if (! started)
        {
            EXPECT_EQ (log.strings.getLast(),
                       "ERROR: the master export needs the renderer (app/build/kestrun_artefacts/Release/kestrun), which is not built here");
            continue;
        }
        AgentLink::FinishedExport finished;
        // Keeps the result of the poll that reported the end, since the checks below need its exit
        // code, verdict and file.
        ASSERT_TRUE (waitUntil ([&] { finished = link.pollExportJob(); return finished.ended; }, 60000));
        EXPECT_EQ (finished.verdict.failed, t != Tool::working);
        if (t == Tool::failing)
        {
            EXPECT_EQ (exportFailedLine (finished.exitCode, finished.verdict.detail),
                       "[ui] EXPORT FAILED (rc 1): error: the bridge broke - the previous master on disk was NOT replaced");
        }
        if (t == Tool::quiet)
        {
            // Exit code 0 is not enough: the wav was not written, so the verdict is a failure and
            // the tool's last line serves as its reason.
            EXPECT_EQ (finished.verdict.detail, "converted nothing");
        }
        if (t == Tool::working)
        {
            EXPECT_EQ (finished.file, wav);
        }
    }
}

TEST (JobOutcomes, AToolThatIsNotThereIsNamedBeforeAnythingStarts)
{
    FakeRoot f;
    const auto script = f.tool ("musicxml_export.py").getFullPathName();
    EXPECT_EQ (missingToolReason ({ "python3", script, "a", "b" }), "needs tools/musicxml_export.py, which this build does not ship");
    // An empty body will do, because this check asks whether the script exists and does not run
    // it.
    f.writeTool ("musicxml_export.py", "");
    EXPECT_EQ (missingToolReason ({ "python3", script }), "");
    EXPECT_EQ (missingToolReason ({ rendererProgram (f.root).getFullPathName(), "render" }),
               "needs the renderer (app/build/kestrun_artefacts/Release/kestrun), which is not built here");
    // A bare name is looked up as an installed program, while a path is checked where it points,
    // which gives the two different endings. An empty command gives no reason at all.
    EXPECT_EQ (missingToolReason ({ "no-such-program-here", "x" }), "needs no-such-program-here, which is not installed");
    EXPECT_EQ (missingToolReason ({ "/nonexistent/tool" }), "needs /nonexistent/tool, which is not here");
    EXPECT_EQ (missingToolReason ({}), "");

    // The reason of a failed end, whole: error lines first, then the last line, then the code.
    EXPECT_EQ (toolFailureReason (1, "reading\nTraceback (most recent call last):\n  File x\nValueError: bad\n", "python3"),
               "Traceback (most recent call last): | ValueError: bad");
    EXPECT_EQ (toolFailureReason (2, "reading\nhalf way\n", "python3"), "half way");
    // The end of a long line is kept, as that is where the tail stands: 128 x and the 9 characters
    // of " the tail" make 137, and the three dots bring it to 140.
    EXPECT_EQ (toolFailureReason (2, juce::String::repeatedString ("x", 500) + " the tail", "python3"),
               "..." + juce::String::repeatedString ("x", 128) + " the tail");
    // 127 is the code a shell gives for a command it could not find, and the program is named
    // without its folder. Below, output of blanks alone counts as having said nothing.
    EXPECT_EQ (toolFailureReason (127, "", "/x/kestrun"), "kestrun could not be run");
    EXPECT_EQ (toolFailureReason (9, "  ", "python3"), "it exited with code 9 and said nothing");
}

TEST (JobOutcomes, AnExportAfterAFailedSaveReadsTheSongAsItIsInTheWindow)
{
    FakeRoot f;
    const auto songFile = songOf (f);
    Song song;
    ASSERT_TRUE (loadSong (songFile, song));
    song.bpm = 97.0; // the edit that could not be saved
    const auto cache = f.root.getChildFile ("cache");

    // The first flag says whether the save worked, the second whether the tool finds the song by
    // its name. After a good save the file on disk is used, with no copy and no note.
    const auto saved = exportSourceFor (song, "demo", songFile, true, false, cache);
    EXPECT_EQ (saved.songFile, songFile);
    EXPECT_EQ (saved.scratch, juce::File());
    EXPECT_TRUE (saved.note.isEmpty());

    const auto unsaved = exportSourceFor (song, "demo", songFile, false, false, cache);
    // The copy keeps the name demo.json inside a scratch folder of its own, so names derived from
    // the song file stay the same.
    EXPECT_EQ (unsaved.songFile.getFileName(), "demo.json");
    EXPECT_TRUE (unsaved.songFile.isAChildOf (unsaved.scratch));
    Song copy;
    ASSERT_TRUE (loadSong (unsaved.songFile, copy));
    EXPECT_EQ (copy.bpm, 97.0);
    EXPECT_EQ (unsaved.note, "[ui] demo.json could not be saved - the export takes the song as it is in the window");

    // The runner removes the copy when its job ends.
    base::ChildProcess process;
    PipeDrain drain;
    ConnectorRunner runner (process, drain);
    const auto plan = midiExportPlan (f.root, "demo", unsaved.songFile);
    f.writeTool ("midi_bridge.py", writeFile (plan.output));
    // Passing the scratch folder hands it over to the runner, which must not remove it before the
    // tool has read the copy.
    ASSERT_TRUE (startExportJob (runner, plan, unsaved.scratch));
    ASSERT_TRUE (waitUntil ([&] { runner.poll(); return ! runner.job.running; }, 60000));
    // Index 0 is the tool name that writeTool records first, so index 2 is the second argument the
    // script received.
    EXPECT_EQ (f.calls().getLast()[2], unsaved.songFile.getFullPathName()); // the copy, not the file on disk
    EXPECT_FALSE (unsaved.scratch.exists());

    // A tool that goes by the song's name cannot be pointed at a copy, so the file on disk stays
    // the source and the note says that it is the last saved version.
    const auto byName = exportSourceFor (song, "demo", songFile, false, true, cache);
    EXPECT_EQ (byName.songFile, songFile);
    EXPECT_EQ (byName.note, "[ui] demo.json could not be saved - this export is of the last saved version");

    // Where no copy can be written, the export says it is of the last saved version.
    const auto blocked = f.root.getChildFile ("blocked");
    // A plain file at the folder's path makes creating the cache folder fail, which forces the
    // fallback.
    blocked.replaceWithText ("a file where the cache folder would go");
    EXPECT_EQ (exportSourceFor (song, "demo", songFile, false, false, blocked).note,
               "[ui] demo.json could not be saved - this export is of the last saved version");

    // The master export bakes the window's song when the save failed, mutes or not.
    const auto plan2 = planMasterExport (f.root, song, "demo", songFile, {}, {}, true);
    EXPECT_TRUE (plan2.baked);
    EXPECT_EQ (plan2.copy.bpm, 97.0);
    EXPECT_EQ (plan2.bakedLine, "[ui] demo.json could not be saved - the export takes the song as it is in the window");
}
