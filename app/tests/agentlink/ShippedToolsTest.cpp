// The tools the project ships, run for real on generated material.
#include "FakeTools.h"
#include "agentlink/ToolJson.h"
#include "base/ChildProcess.h"
#include "song/SongFile.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
// Runs the Python tools as child processes in a throwaway project root and judges them by exit
// code, printed text and the files they leave. runTool() points a tool at that root through its
// environment and returns this result, and ffmpegMake() synthesises the audio some tests need.
// Tools that write songs are checked by loading the result with the program's own reader. The last
// test also runs the speech tool as a server, which trades request and answer files with its
// caller through the exchange folder.
struct Run
{
    // Stays -1 when the process could not be started, so a check for 0 or for 1 fails.
    int code = -1;
    juce::String output;
};

// python3 tools/<tool> <args...> with MIVODAW_ROOT (and the exchange folder) in `root`.
Run runTool (const juce::File& root, const juce::String& tool, const juce::StringArray& args)
{
    base::ChildProcess p;
    p.environment = { "MIVODAW_ROOT=" + root.getFullPathName(), "MIVODAW_IPC=" + root.getChildFile ("agent/ipc").getFullPathName() };
    juce::StringArray argv { "python3", sourceRoot().getChildFile ("tools").getChildFile (tool).getFullPathName() };
    argv.addArray (args);
    Run r;
    if (! p.start (argv))
        return r;
    // The output is drained before waiting for the exit: a child that fills its pipe would block
    // on writing and never end. Reading may take 120 s, the exit after it 5 s more.
    r.output = p.readAll (120000);
    p.waitForExit (5000);
    r.code = p.exitCode();
    return r;
}

// Returns the file whether or not ffmpeg succeeded, so callers check that it exists. The extra
// options are split at spaces, whereas the output path is one argument and may contain them.
juce::File ffmpegMake (const juce::File& out, const juce::String& source, const juce::String& extra = {})
{
    base::ChildProcess p;
    juce::StringArray argv { "ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source };
    argv.addTokens (extra, " ", {});
    argv.add (out.getFullPathName());
    // Nobody reads this output, so it goes to the null device, where it cannot fill a pipe and
    // stall the wait.
    p.start (argv, base::ChildProcess::Output::nullDevice);
    p.waitForExit (120000);
    return out;
}
} // namespace

TEST (ShippedTools, Analyze2MeasuresTheReferenceSine)
{
    FakeRoot f;
    // 0.0707946 is 10^(-23/20), a peak of -23 dB. Each channel's mean power lies about 3 dB lower,
    // and summing two equal channels adds those 3 dB back, so a 1 kHz tone should measure -23 LUFS
    // as well.
    const auto wav = ffmpegMake (f.root.getChildFile ("ref.wav"),
                                 "aevalsrc=0.0707946*sin(2*PI*1000*t)|0.0707946*sin(2*PI*1000*t):s=48000:d=20", "-c:a pcm_s24le");
    ASSERT_TRUE (wav.existsAsFile());
    const auto r = runTool (f.root, "analyze2.py", { wav.getFullPathName() });
    ASSERT_EQ (r.code, 0) << r.output;
    const auto v = parseToolJson (r.output);
    ASSERT_TRUE (isJsonObject (v)) << r.output;
    EXPECT_NEAR ((double) v["lufs_integrated"], -23.0, 0.05);
    EXPECT_NEAR ((double) v["true_peak_db"], -23.0, 0.3);

    // A missing input has to end with code 1 and a readable message, not a Python traceback.
    const auto missing = runTool (f.root, "analyze2.py", { f.root.getChildFile ("none.wav").getFullPathName() });
    EXPECT_EQ (missing.code, 1);
    EXPECT_TRUE (missing.output.trim().startsWith ("error: no such file")) << missing.output;
}

TEST (ShippedTools, MidiRoundTripKeepsPitchesAndStarts)
{
    FakeRoot f;
    const auto song = f.root.getChildFile ("songs/demo.json");
    ASSERT_TRUE (sourceRoot().getChildFile ("songs/demo_track.json").copyFileTo (song));
    const auto mid = f.root.getChildFile ("songs/demo.mid"), back = f.root.getChildFile ("songs/back.json");
    auto r = runTool (f.root, "midi_bridge.py", { "export", song.getFullPathName(), mid.getFullPathName(), "--portable" });
    ASSERT_EQ (r.code, 0) << r.output;
    r = runTool (f.root, "midi_bridge.py", { "import", mid.getFullPathName(), back.getFullPathName() });
    ASSERT_EQ (r.code, 0) << r.output;

    Song a, b;
    ASSERT_TRUE (loadSong (song, a));
    ASSERT_TRUE (loadSong (back, b));
    EXPECT_DOUBLE_EQ (b.bpm, a.bpm);
    // Notes per track as (start, pitch); the reader has expanded the pattern clips already.
    auto expanded = [] (const Song&, const SongTrack& t)
    {
        std::vector<std::pair<double, int>> out;
        for (auto& n : t.notes)
            out.push_back ({ n.start, n.pitch });
        // Sorted by start and then pitch, so a different note order within a track does not count
        // as a difference.
        std::sort (out.begin(), out.end());
        return out;
    };
    size_t compared = 0;
    for (auto& t : a.tracks)
    {
        const auto want = expanded (a, t);
        // Tracks without notes are not required to come back from the MIDI file.
        if (want.empty())
            continue;
        const auto it = std::find_if (b.tracks.begin(), b.tracks.end(), [&] (const SongTrack& x) { return x.name == t.name; });
        // Has to stop the test here, because the iterator is dereferenced next.
        ASSERT_NE (it, b.tracks.end()) << t.name;
        const auto got = expanded (b, *it);
        ASSERT_EQ (got.size(), want.size()) << t.name;
        for (size_t i = 0; i < got.size(); ++i)
        {
            // A start may move by up to 1/480, about 0.002, while the pitch must match exactly.
            EXPECT_NEAR (got[i].first, want[i].first, 1.0 / 480);
            EXPECT_EQ (got[i].second, want[i].second);
        }
        ++compared;
    }
    // Without this the loop could pass having compared nothing; at least two tracks with notes
    // must have matched.
    EXPECT_GT (compared, 1u);

    const auto junk = f.root.getChildFile ("junk.mid");
    // The text opens with the MIDI header tag, so a check of the first four bytes alone would let
    // it through.
    junk.replaceWithText ("MThd but not really");
    r = runTool (f.root, "midi_bridge.py", { "import", junk.getFullPathName(), back.getFullPathName() });
    EXPECT_EQ (r.code, 1);
    EXPECT_TRUE (r.output.startsWith ("error: ")) << r.output;
}

TEST (ShippedTools, RollKernelIsSeeded)
{
    FakeRoot f;
    const auto song = f.root.getChildFile ("songs/k.json");
    song.replaceWithText (R"({"tracks": [{"name": "a", "notes": [{"start": 1, "len": 1, "pitch": 60, "vel": 0.5}, {"start": 2, "len": 1, "pitch": 62, "vel": 0.9}]}]})");
    // The first two calls are identical and must print the same text; the third passes 43 in place
    // of 42 and must print something else.
    const auto a = runTool (f.root, "roll_kernel.py", { "humanize", song.getFullPathName(), "0", "42", "0", "1", "7" });
    const auto b = runTool (f.root, "roll_kernel.py", { "humanize", song.getFullPathName(), "0", "42", "0", "1", "7" });
    const auto c = runTool (f.root, "roll_kernel.py", { "humanize", song.getFullPathName(), "0", "43", "0", "1" });
    EXPECT_EQ (a.output, b.output);
    EXPECT_NE (a.output, c.output);
    const auto v = parseToolJson (a.output);
    const auto notes = v["notes"];
    ASSERT_EQ (notes.size(), 2);
    EXPECT_NEAR ((double) notes[0]["start"], 1.0, 0.02);
    // Velocity may move by 8 percent of its value: 0.9 * 0.08 is 0.072, so 0.828 to 0.972 passes.
    // The 1e-9 absorbs rounding at the edges.
    EXPECT_NEAR ((double) notes[1]["vel"], 0.9, 0.9 * 0.08 + 1e-9);
    // An unknown operation and an unreadable song both have to answer with JSON holding "error",
    // so a caller can parse failures like results.
    EXPECT_TRUE (parseToolJson (runTool (f.root, "roll_kernel.py", { "shuffle", song.getFullPathName(), "0", "1", "0" }).output).hasProperty ("error"));
    EXPECT_TRUE (parseToolJson (runTool (f.root, "roll_kernel.py", { "humanize", "/nonexistent.json", "0", "1", "0" }).output).hasProperty ("error"));
}

TEST (ShippedTools, StemsImportWritesASongTheReaderLoads)
{
    FakeRoot f;
    // The space in the name checks that the path reaches both ffmpeg and the importer as one
    // argument.
    const auto mp3 = ffmpegMake (f.root.getChildFile ("in song.mp3"), "sine=frequency=330:sample_rate=44100:duration=3");
    ASSERT_TRUE (mp3.existsAsFile());
    const auto r = runTool (f.root, "stems_import.py", { mp3.getFullPathName(), "insong", "--instruments", "original" });
    ASSERT_EQ (r.code, 0) << r.output;
    EXPECT_TRUE (r.output.contains ("stand-in importer: no stem separation on this machine"));
    Song s;
    ASSERT_TRUE (loadSong (f.root.getChildFile ("songs/insong.json"), s));
    ASSERT_EQ (s.tracks.size(), 1u);
    ASSERT_EQ (s.tracks[0].audioClips.size(), 1u);
    // The clip's path is stored relative to the project root, so it is resolved from there.
    EXPECT_TRUE (f.root.getChildFile (s.tracks[0].audioClips[0].file).existsAsFile());
    // Three seconds giving 6 beats means 120 beats a minute. The 0.2 beats allow 0.1 s, as MP3
    // encoding can pad the length a little.
    EXPECT_NEAR (s.tracks[0].audioClips[0].lengthBeats, 6.0, 0.2);
    const auto progress = juce::JSON::parse (f.root.getChildFile ("agent/ipc/import_progress.json").loadFileAsString());
    EXPECT_DOUBLE_EQ ((double) progress["pct"], 1.0);

    // Joined to the songs folder, this name would climb out to escape.json in the root, which is
    // where the last check looks.
    const auto bad = runTool (f.root, "stems_import.py", { mp3.getFullPathName(), "../escape" });
    EXPECT_EQ (bad.code, 1);
    EXPECT_FALSE (f.root.getChildFile ("escape.json").exists());
}

TEST (ShippedTools, SongPackLeavesOutNamesOutsideTheRoot)
{
    FakeRoot f;
    f.root.getChildFile ("songs/media/a.wav").create();
    // Two parents up from songs/media is the root itself, so x is created beside the root, outside
    // the project.
    f.root.getChildFile ("songs/media").getParentDirectory().getParentDirectory().getSiblingFile ("x").replaceWithText ("secret");
    f.root.getChildFile ("songs/p.json").replaceWithText (
        R"({"tracks": [{"name": "t", "audioClips": [{"file": "songs/media/a.wav"}, {"file": "../../x"}, {"file": "songs/none.wav"}]}]})");
    const auto zip = f.root.getChildFile ("songs/p_pack.zip");
    const auto r = runTool (f.root, "song_pack.py", { "pack", "p", zip.getFullPathName() });
    // Leaving clips out is no failure: the pack still ends with 0 and names each omission with its
    // reason.
    ASSERT_EQ (r.code, 0) << r.output;
    EXPECT_TRUE (r.output.contains ("left out ../../x: it leads outside the project"));
    EXPECT_TRUE (r.output.contains ("left out songs/none.wav: no such file"));
    juce::ZipFile z (zip);
    juce::StringArray names;
    for (int i = 0; i < z.getNumEntries(); ++i)
        names.add (z.getEntry (i)->filename);
    // The order of entries in the zip does not matter, so the names are sorted before comparing.
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "songs/media/a.wav", "songs/p.json" }));

    // The song's own name is held to the same limit, but here the whole run is refused.
    EXPECT_EQ (runTool (f.root, "song_pack.py", { "pack", "../p", zip.getFullPathName() }).code, 1);
}

TEST (ShippedTools, EnergyCurveAndTheSpeechStandIn)
{
    FakeRoot f;
    ASSERT_TRUE (sourceRoot().getChildFile ("songs/demo_track.json").copyFileTo (f.root.getChildFile ("songs/demo.json")));
    const auto r = runTool (f.root, "energy_curve.py", { "demo" });
    ASSERT_EQ (r.code, 0) << r.output;
    ASSERT_TRUE (r.output.startsWith ("ENERGY_JSON "));
    // "ENERGY_JSON " is 12 characters long, space included, so the JSON starts at index 12.
    const auto curve = parseToolJson (r.output.substring (12))["curve"];
    EXPECT_EQ (curve.size(), 16);
    double peak = 0;
    for (auto& v : *curve.getArray())
        peak = std::max (peak, (double) v);
    // The curve is scaled to its own maximum, so the loudest value is exactly 1.
    EXPECT_DOUBLE_EQ (peak, 1.0);

    const auto raw = runTool (f.root, "voice_dictate.py", { "--raw", "/nowhere.raw" });
    EXPECT_EQ (raw.output.trim(), "{\"error\": \"speech-to-text is not installed\"}");

    const auto ipc = f.root.getChildFile ("agent/ipc");
    // Written before the server starts, so the server has to pick up a request that is already
    // waiting.
    ipc.getChildFile ("voice_req.json").replaceWithText (R"({"raw": "x", "rate": 16000, "gen": 4, "beam": 5})");
    base::ChildProcess server;
    // Shortens the idle limit so that the server ends by itself within the test.
    server.environment = { "MIVODAW_STT_IDLE_S=2" };
    ASSERT_TRUE (server.start ({ "python3", sourceRoot().getChildFile ("tools/voice_dictate.py").getFullPathName(), "--serve", "--dir", ipc.getFullPathName() },
                               base::ChildProcess::Output::nullDevice));
    // Allows up to 20 s for the interpreter to start and answer; reading the file earlier would
    // find nothing.
    ASSERT_TRUE (waitUntil ([&] { return ipc.getChildFile ("voice_res.json").existsAsFile(); }, 20000));
    const auto answer = juce::JSON::parse (ipc.getChildFile ("voice_res.json").loadFileAsString());
    // The answer repeats the request's gen, which lets a caller match the two.
    EXPECT_EQ ((int) answer["gen"], 4);
    EXPECT_EQ (answer["error"].toString(), "speech-to-text is not installed");
    EXPECT_TRUE (server.waitForExit (30000)); // idle for 2 s: it ends
}
