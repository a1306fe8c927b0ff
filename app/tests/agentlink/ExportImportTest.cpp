// Command lines of every exporter and importer, the master export's start
// with live mutes and solos baked in, and the dispatch of connector ids.
#include "FakeTools.h"
#include "agentlink/ConnectorJob.h"
#include "agentlink/Importers.h"
#include "song/SongFile.h"
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
// Builds the absolute path as text whether or not anything exists there, so it can also name
// outputs that are yet to be written.
juce::String path (const FakeRoot& f, const juce::String& rel) { return f.root.getChildFile (rel).getFullPathName(); }

// Names run from "t1" to "tn", while the indices used in the mute and solo sets start at 0: index
// 1 is the track "t2".
Song songOfTracks (int n)
{
    Song s;
    for (int i = 0; i < n; ++i)
    {
        SongTrack t;
        t.name = "t" + juce::String (i + 1);
        s.tracks.push_back (t);
    }
    return s;
}
} // namespace

TEST (Exports, ToolCommandLines)
{
    FakeRoot f;
    // The space and the apostrophe would need quoting in a shell. The arguments are a list, so the
    // name must appear in every path exactly as it is.
    const juce::String song = "my song's";
    const auto songFile = f.root.getChildFile ("songs/" + song + ".json");
    const auto sf = songFile.getFullPathName();
    // `rest` is what follows the interpreter and the script. A subcommand comes first in it,
    // before the song file and the output; only the MIDI bridge adds a flag after them.
    struct Case { juce::String tool, ext, sub; juce::StringArray rest; juce::String title; };
    const Case cases[] = {
        { "reaper_bridge.py", ".rpp", "export", { "export", sf, path (f, "songs/my song's.rpp") }, "my song's -> my song's.rpp" },
        { "dawproject_export.py", ".dawproject", "", { sf, path (f, "songs/my song's.dawproject") }, "my song's -> my song's.dawproject" },
        { "als_export.py", ".als", "", { sf, path (f, "songs/my song's.als") }, "my song's -> my song's.als" },
        { "flp_export.py", ".flp", "", { sf, path (f, "songs/my song's.flp") }, "my song's -> my song's.flp" },
        { "musicxml_export.py", ".musicxml", "", { sf, path (f, "songs/my song's.musicxml") }, "my song's -> my song's.musicxml" },
        { "midi_bridge.py", ".mid", "export", { "export", sf, path (f, "songs/my song's.mid"), "--portable" }, "my song's -> my song's.mid" },
    };
    for (auto& c : cases)
    {
        const auto plan = exporterPlan (f.root, song, songFile, c.tool, c.ext, c.sub);
        juce::StringArray want { "python3", path (f, "tools/" + c.tool) };
        want.addArray (c.rest);
        EXPECT_EQ (plan.args, want) << c.tool;
        EXPECT_EQ (plan.title, c.title);
    }

    // The MIDI export has a function of its own, but must give the same command as the general
    // one, with "--portable" included.
    EXPECT_EQ (midiExportPlan (f.root, song, songFile).args, exporterPlan (f.root, song, songFile, "midi_bridge.py", ".mid", "export").args);

    // Stems come from the built renderer instead of a Python tool, and the last argument is a
    // folder, not a file.
    const auto stems = stemsExportPlan (f.root, song, songFile);
    EXPECT_EQ (stems.args, argList ({ path (f, "app/build/kestrun_artefacts/Release/kestrun"), "render-stems", sf,
                                                path (f, "songs/my song's_stems_out") }));
    EXPECT_EQ (stems.title, "my song's -> stems");

    // The packing tool is given the song's name, not the path of its file; only the zip it writes
    // is a full path.
    const auto pack = suitcasePlan (f.root, song);
    EXPECT_EQ (pack.args, argList ({ "python3", path (f, "tools/song_pack.py"), "pack", "my song's",
                                               path (f, "songs/my song's_pack.zip") }));
    EXPECT_EQ (pack.title, "my song's -> suitcase");
}

TEST (Exports, AToolThatRecordsItsArgumentsGetsEachPathAsOneArgument)
{
    FakeRoot f;
    f.writeTool ("song_pack.py", "");
    base::ChildProcess p;
    PipeDrain d;
    ConnectorRunner runner (p, d);
    ASSERT_TRUE (startExportJob (runner, suitcasePlan (f.root, "a 'b\" c")));
    // The runner notices the end of its process when polled, so the condition has to poll as well
    // as look at the flag.
    ASSERT_TRUE (waitUntil ([&] { runner.poll(); return ! runner.job.running; }));
    // Must hold before the first call is read below. A name split at its space or quotes would
    // still be one call, but with more arguments than the expected four.
    ASSERT_EQ (f.calls().size(), 1);
    EXPECT_EQ (f.calls()[0], argList ({ "song_pack.py", "pack", "a 'b\" c", path (f, "songs/a 'b\" c_pack.zip") }));
}

TEST (Exports, TheStemsFolderIsMadeEvenWhenTheRunnerRefuses)
{
    FakeRoot f;
    base::ChildProcess p;
    PipeDrain d;
    ConnectorRunner runner (p, d);
    // Set by hand, this makes the runner look busy without a process. The folder can then only
    // come from a step taken before the start is tried.
    runner.job.running = true;
    EXPECT_FALSE (startStemsExport (runner, f.root, "s", f.root.getChildFile ("songs/s.json")));
    EXPECT_TRUE (f.root.getChildFile ("songs/s_stems_out").isDirectory());
}

TEST (MasterExport, LiveMutesAndSolosBakeACopy)
{
    FakeRoot f;
    const auto songFile = f.root.getChildFile ("songs/tune.json");
    struct Case { std::set<int> mutes, solos; std::vector<bool> muted; bool baked; juce::String line; std::vector<bool> songMuted; };
    // `muted` is the expected state of the four tracks once mutes and solos are applied. A solo on
    // track 1 mutes 0, 2 and 3. Adding a mute on 1 silences that one too, so all four are muted. A
    // copy is needed only when the result differs from the song's own flags.
    const Case cases[] = {
        { {}, {}, { false, false, false, false }, false, {}, {} },
        { {}, { 1 }, { true, false, true, true }, true, "[ui] export honors your ears: live mutes + solo baked in", {} },
        { { 2 }, {}, { false, false, true, false }, true, "[ui] export honors your ears: live mutes baked in", {} },
        // muted in the song and live: no copy of its own
        { { 0 }, {}, { true, false, false, false }, false, {}, { true, false, false, false } },
        // in both the mute and the solo set: muted
        { { 1 }, { 1 }, { true, true, true, true }, true, "[ui] export honors your ears: live mutes + solo baked in", {} },
    };
    for (auto& c : cases)
    {
        auto song = songOfTracks (4);
        // The list may be shorter than the song; tracks it does not reach keep the flag they were
        // made with.
        for (size_t i = 0; i < c.songMuted.size(); ++i)
            song.tracks[i].muted = c.songMuted[i];
        const auto plan = planMasterExport (f.root, song, "tune", songFile, c.mutes, c.solos);
        EXPECT_EQ (plan.baked, c.baked);
        // The copy is filled in even when nothing is baked, so its tracks can be read in every
        // case.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (plan.copy.tracks[i].muted, c.muted[i]) << i;
        EXPECT_EQ (plan.bakedLine, c.line);
        // Baking changes only what the renderer reads. The output stays "tune.wav", so the name of
        // the temporary copy does not show in the result.
        const auto source = c.baked ? path (f, "songs/tune_export.json") : songFile.getFullPathName();
        EXPECT_EQ (plan.args, argList ({ path (f, "app/build/kestrun_artefacts/Release/kestrun"), "render", source,
                                                   path (f, "songs/tune.wav") }));
        EXPECT_EQ (plan.startLine, "[ui] exporting tune.wav (unsigned - python toolchain not found) ...");
    }
}

TEST (MasterExport, TheSigningToolWhenTheEnvironmentIsThere)
{
    FakeRoot f;
    f.writeTool ("export_master.py", "");
    // The file is created empty and could not run. Planning only looks at whether it and the tool
    // exist, and with both there the signing command replaces the plain renderer.
    f.root.getChildFile (".venv/bin/python").create();
    auto song = songOfTracks (2);
    auto plan = planMasterExport (f.root, song, "tune", f.root.getChildFile ("songs/tune.json"), {}, {});
    EXPECT_EQ (plan.args, argList ({ path (f, ".venv/bin/python"), path (f, "tools/export_master.py"), "tune",
                                               path (f, "songs/tune_master.wav") }));
    EXPECT_EQ (plan.startLine, "[ui] exporting C2PA-signed master -> songs/tune_master.wav ...");

    // The signing tool finds its song by name, so a live mute switches the name to "tune_export".
    // The output keeps the real song's name.
    plan = planMasterExport (f.root, song, "tune", f.root.getChildFile ("songs/tune.json"), { 0 }, {});
    EXPECT_EQ (plan.args[2], "tune_export");
    EXPECT_EQ (plan.args[3], path (f, "songs/tune_master.wav"));
}

TEST (MasterExport, NoTemporaryCopyWithoutLiveMutesAndAFailedStartIsLogged)
{
    FakeRoot f;
    base::ChildProcess p;
    PipeDrain d;
    bool running = false;
    juce::File temp;
    juce::StringArray log;
    auto logLine = [&] (const juce::String& l) { log.add (l); };

    auto plan = planMasterExport (f.root, songOfTracks (2), "tune", f.root.getChildFile ("songs/tune.json"), {}, {});
    plan.args = {}; // nothing to start: no process can be made
    // The start works on the caller's own variables: `running` and `temp` are read after the call
    // to see what it left behind.
    EXPECT_FALSE (startMasterExport (plan, { p, d, running, temp }, logLine));
    EXPECT_FALSE (running);
    EXPECT_FALSE (f.root.getChildFile ("songs/tune_export.json").exists());
    // Only the last line is compared, since other lines may have been logged before the start
    // failed.
    EXPECT_EQ (log.strings.getLast(), "ERROR: export process failed to start");

    // A solo on track 0 mutes track 1, so this plan has a copy to write. The copy is written
    // before the process is started, so it exists although the start fails.
    plan = planMasterExport (f.root, songOfTracks (2), "tune", f.root.getChildFile ("songs/tune.json"), {}, { 0 });
    plan.args = {};
    EXPECT_FALSE (startMasterExport (plan, { p, d, running, temp }, logLine));
    EXPECT_TRUE (temp.existsAsFile()); // stays until the next export ends
    Song back;
    // Reading the copy back shows that the baked mute reached the file and not just the plan.
    ASSERT_TRUE (loadSong (temp, back));
    EXPECT_TRUE (back.tracks[1].muted);
}

TEST (MasterExport, TheRealRendererWritesTheDemoSongsWav)
{
    FakeRoot f;
    const auto kestrun = test::builtRenderer();
    ASSERT_TRUE (kestrun.existsAsFile()) << "the renderer is built with everything else";
    // The link is placed where the plan expects the renderer, and that folder must exist before a
    // link can be made in it.
    rendererProgram (f.root).getParentDirectory().createDirectory();
    ASSERT_TRUE (kestrun.createSymbolicLink (rendererProgram (f.root), true));
    const auto songFile = f.root.getChildFile ("songs/demo.json");
    ASSERT_TRUE (sourceRoot().getChildFile ("songs/demo_track.json").copyFileTo (songFile));
    Song song;
    ASSERT_TRUE (loadSong (songFile, song));

    base::ChildProcess p;
    PipeDrain d;
    bool running = false;
    juce::File temp;
    juce::StringArray log;
    // The fake root has no signing tool or Python environment, so the plan takes the unsigned
    // route and calls the renderer directly.
    const auto plan = planMasterExport (f.root, song, "demo", songFile, {}, {});
    ASSERT_TRUE (startMasterExport (plan, { p, d, running, temp }, [&] (const juce::String& l) { log.add (l); }));
    EXPECT_TRUE (running);
    // Nothing in this test clears `running` after the first start, so the second call meets a busy
    // state.
    EXPECT_FALSE (startMasterExport (plan, { p, d, running, temp }, {})); // a second one is refused
    // The limit is 120000 ms, two minutes. The output is fetched afterwards so that a non-zero
    // exit code is reported together with what the renderer printed.
    ASSERT_TRUE (p.waitForExit (120000));
    const auto out = d.takeText();
    EXPECT_EQ (p.exitCode(), 0) << out;
    const auto wav = f.root.getChildFile ("songs/demo.wav");
    ASSERT_TRUE (wav.existsAsFile());
    juce::AudioFormatManager fm;
    fm.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> r (fm.createReaderFor (wav));
    ASSERT_TRUE (r != nullptr);
    EXPECT_GT (r->lengthInSamples, 0);
    // The whole log is compared: one start line and no error.
    EXPECT_EQ (log, argList ({ "[ui] exporting demo.wav (unsigned - python toolchain not found) ..." }));
}

TEST (Importers, CommandLinesOfEveryImporter)
{
    FakeRoot f;
    // Capitals, spaces and brackets show the two uses of the name: the song file gets the cleaned
    // "mygreatsetv2", while the title keeps the file name as chosen.
    const auto chosen = f.root.getChildFile ("in box/My Great SET (v2).als");
    const auto c = chosen.getFullPathName();
    const auto song = path (f, "songs/mygreatsetv2.json");
    struct Case { juce::String tool; StemsChoice choice; juce::StringArray rest; juce::String title; bool join; };
    // Most tools get the chosen file and the full path of the new song. The stems importer gets
    // the bare song name and is the only one that joins its result into a song. Recording its own
    // instruments adds "--instruments original".
    const Case cases[] = {
        { "als_import.py", StemsChoice::reRecorded, { c, song }, "als_import: My Great SET (v2).als", false },
        { "flp_import.py", StemsChoice::reRecorded, { c, song }, "flp_import: My Great SET (v2).als", false },
        { "dawproject_import.py", StemsChoice::reRecorded, { c, song }, "dawproject_import: My Great SET (v2).als", false },
        { "reaper_bridge.py", StemsChoice::reRecorded, { "import", c, song }, "reaper_bridge: My Great SET (v2).als", false },
        { "midi_bridge.py", StemsChoice::reRecorded, { "import", c, song }, "midi: My Great SET (v2).als", false },
        { "stems_import.py", StemsChoice::reRecorded, { c, "mygreatsetv2" }, "stems_import: My Great SET (v2).als", true },
        { "stems_import.py", StemsChoice::recordsOwn, { c, "mygreatsetv2", "--instruments", "original" },
          "stems_import: My Great SET (v2).als", true },
    };
    for (auto& k : cases)
    {
        const auto plan = importPlan (f.root, k.tool, chosen, {}, k.choice);
        juce::StringArray want { "python3", path (f, "tools/" + k.tool) };
        want.addArray (k.rest);
        EXPECT_EQ (plan.args, want) << k.tool;
        EXPECT_EQ (plan.title, k.title);
        // Holds for the stems importer too, although its command carries only the name: the plan
        // still knows which file to expect.
        EXPECT_EQ (plan.expectedSong.getFullPathName(), song);
        EXPECT_EQ (plan.joinIntoSong, k.join);
    }

    // A collection is not one song, so the command has no output path and the plan expects no song
    // file.
    const auto rbx = importPlan (f.root, "rekordbox_import.py", f.root.getChildFile ("collection.xml"));
    EXPECT_EQ (rbx.args, argList ({ "python3", path (f, "tools/rekordbox_import.py"), path (f, "collection.xml") }));
    EXPECT_EQ (rbx.title, "rekordbox: collection.xml");
    EXPECT_EQ (rbx.expectedSong, juce::File());
}

TEST (Importers, NewSongFilesAreSanitisedAndNeverTaken)
{
    FakeRoot f;
    // Letters are lowered and spaces and other signs dropped, while "-" and "_" stay. If nothing
    // is left, as with the next name, "imported" is used.
    EXPECT_EQ (freshSongFileFor (f.root, "A b-C_d!").getFileName(), "ab-c_d.json");
    EXPECT_EQ (freshSongFileFor (f.root, "éé ..").getFileName(), "imported.json");
    f.root.getChildFile ("songs/x.json").create();
    f.root.getChildFile ("songs/x_2.json").create();
    // The search uses the cleaned name, so "X" collides with x.json. Suffixes start at 2, and with
    // x_2.json taken as well the first free one is 3.
    EXPECT_EQ (freshSongFileFor (f.root, "X").getFileName(), "x_3.json");

    // Every name taken: no file, and the import that wanted one is refused
    // with one line instead of writing over x_98.json.
    for (int n = 3; n <= 97; ++n)
        f.root.getChildFile ("songs/x_" + juce::String (n) + ".json").create();
    EXPECT_EQ (freshSongFileFor (f.root, "X").getFileName(), "x_98.json");
    const auto last = f.root.getChildFile ("songs/x_98.json");
    // This takes the last name the search tries, so it now returns an empty file. The text is a
    // marker, read again at the end to show the file was not written over.
    last.replaceWithText ("{\"bpm\": 99}");
    EXPECT_EQ (freshSongFileFor (f.root, "X"), juce::File());

    f.writeTool ("stems_import.py", "");
    base::ChildProcess p;
    PipeDrain d;
    ConnectorRunner runner (p, d);
    juce::StringArray lines, statuses;
    runner.hooks.logLine = [&] (const juce::String& l) { lines.add (l); };
    runner.hooks.showStatus = [&] (const juce::String& l) { statuses.add (l); };
    for (const char* tool : { "stems_import.py", "als_import.py", "midi_bridge.py" })
    {
        SCOPED_TRACE (tool);
        // The extension plays no part in the song name, so "X.mp3" leads every one of these tools
        // to the same taken names.
        const auto plan = importPlan (f.root, tool, f.root.getChildFile ("X.mp3"));
        EXPECT_EQ (plan.expectedSong, juce::File());
        EXPECT_FALSE (startImport (runner, plan));
        EXPECT_FALSE (runner.job.running);
        // Only the end is compared, so how the line opens, before " refused", is left open here.
        EXPECT_TRUE (lines[lines.size() - 1].endsWith (" refused: songs/x.json and x_2.json to x_98.json are all taken - rename or remove one"))
            << lines[lines.size() - 1];
    }
    // Three tools were tried, so three lines means one for each refusal.
    EXPECT_EQ (lines.size(), 3);
    EXPECT_EQ (statuses[0], "import refused - every song name for it is taken");
    EXPECT_TRUE (f.calls().isEmpty());
    EXPECT_EQ (last.loadFileAsString(), "{\"bpm\": 99}");
}

TEST (Importers, TheStemsJoinFlagFollowsTheStartAndAChosenFileIsOneArgument)
{
    FakeRoot f;
    f.writeTool ("stems_import.py", "");
    base::ChildProcess p;
    PipeDrain d;
    ConnectorRunner runner (p, d);
    // A shell would act on the quotes and on "$(rm)". The path must arrive as a single unchanged
    // argument, while the song name keeps only its letters: "aquotedrmsong".
    const auto chosen = f.root.getChildFile ("a 'quoted' $(rm) song.mp3");
    const auto plan = importPlan (f.root, "stems_import.py", chosen, {}, StemsChoice::recordsOwn);
    ASSERT_TRUE (startImport (runner, plan));
    EXPECT_TRUE (runner.job.joinIntoSong);
    ASSERT_TRUE (waitUntil ([&] { runner.poll(); return ! runner.job.running; }));
    EXPECT_EQ (f.calls()[0], argList ({ "stems_import.py", chosen.getFullPathName(), "aquotedrmsong", "--instruments", "original" }));

    // The same plan asks for a join, so the flag must follow whether the start succeeded and not
    // what the plan says.
    runner.job.running = true; // busy: refused, no join
    EXPECT_FALSE (startImport (runner, plan));
    EXPECT_FALSE (runner.job.joinIntoSong);
}

TEST (Importers, ConnectorIdsDispatch)
{
    for (auto* id : { "in_als", "in_flp", "in_dawproject", "in_rpp", "in_audio", "in_midi", "in_rekordbox" })
    {
        const auto d = dispatchConnector (id);
        EXPECT_EQ (d.action, ConnectorAction::chooseAndImport) << id;
        // A fatal check, because the next line reads through the pointer.
        ASSERT_NE (d.row, nullptr);
        // Compares the characters; a plain equality check on two C strings would compare their
        // addresses.
        EXPECT_STREQ (d.row->id, id);
    }
    EXPECT_EQ (dispatchConnector ("out_master").action, ConnectorAction::exportMaster);
    EXPECT_EQ (dispatchConnector ("out_midi").action, ConnectorAction::exportMidi);
    auto rpp = dispatchConnector ("out_rpp");
    EXPECT_EQ (rpp.action, ConnectorAction::exportTool);
    // Joining the three parts checks them in one go: "reaper_bridge.py", ".rpp" and "export".
    EXPECT_EQ (rpp.tool + rpp.extension + rpp.subcommand, "reaper_bridge.py.rppexport");
    EXPECT_EQ (dispatchConnector ("out_als").subcommand, "");
    EXPECT_EQ (dispatchConnector ("out_dawproject").extension, ".dawproject");
    EXPECT_EQ (dispatchConnector ("in_nothing").action, ConnectorAction::none);
    EXPECT_EQ (dispatchConnector ("sync").action, ConnectorAction::none);

    // The extension is matched without regard to case, so ".RPP" finds the same tool as ".rpp"
    // would.
    EXPECT_EQ (importerForDroppedFile (juce::File ("/x/a.RPP")), "reaper_bridge.py");
    EXPECT_EQ (importerForDroppedFile (juce::File ("/x/a.mxl")), "musicxml_import.py");
    EXPECT_EQ (importerForDroppedFile (juce::File ("/x/a.mp3")), "");
}
