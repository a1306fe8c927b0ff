// tools/master_report.py and tools/auto_master.py run for real: a song that
// plays a -20 dBFS sine, rendered by the project's renderer and measured.
#include "TestSupport.h"
#include "agentlink/DeliverySheetBuilder.h"
#include "agentlink/ToolJson.h"
#include "base/ChildProcess.h"
#include "song/SongFile.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
// Gives each test its own temporary root for the Python tools, so songs, renders and working
// copies stay out of the source tree. The constructor lays out the folders and the renderer link,
// sineSong fills songs/, and run starts a tool against this root and hands back its parsed JSON.
struct ToolRoot
{
    juce::File root = test::makeTempFolder ("tools_root");

    ToolRoot()
    {
        root.getChildFile ("songs").createDirectory();
        // The renderer the tools start, at the place they look for it.
        const auto renderer = test::builtRenderer();
        // createSymbolicLink makes a link at this path that points to the built renderer. The
        // parent folders must exist first, or the link cannot be created.
        const auto place = root.getChildFile ("app/build/kestrun_artefacts/Release/kestrun");
        place.getParentDirectory().createDirectory();
        renderer.createSymbolicLink (place, true);
    }

    // existsAsFile follows the link, so a link to a renderer that was never built counts as absent
    // and the test can skip.
    bool haveRenderer() const { return root.getChildFile ("app/build/kestrun_artefacts/Release/kestrun").existsAsFile(); }

    // A song of one audio track playing a 1 kHz sine at -20 dBFS peak for 8 s.
    juce::File sineSong (const juce::String& name)
    {
        const auto wav = root.getChildFile ("songs/sine.wav");
        base::ChildProcess p;
        // The two expressions split by | make two equal channels. An amplitude of 0.1 is
        // 20*log10(0.1) = -20 dBFS.
        p.start ({ "ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                   "aevalsrc=0.1*sin(2*PI*1000*t)|0.1*sin(2*PI*1000*t):s=48000:d=8", "-c:a", "pcm_s16le", wav.getFullPathName() },
                 base::ChildProcess::Output::nullDevice);
        p.waitForExit (60000);
        Song s;
        // At 120 BPM a beat lasts 0.5 s, so 4 bars of 4 beats are 16 beats or 8 s, the length of
        // the sine. The clip's lengthBeats below must agree with this, or the render would cut the
        // tone or end in silence that shifts the measurement.
        s.bpm = 120.0;
        s.lengthBars = 4;
        SongTrack t;
        t.id = t.name = "Sine";
        t.sourceKind = "audio";
        SongAudioClip clip;
        clip.file = wav.getFullPathName();
        clip.lengthBeats = 16;
        t.audioClips.push_back (clip);
        s.tracks.push_back (t);
        const auto f = root.getChildFile ("songs/" + name + ".json");
        saveSong (s, f);
        return f;
    }

    // Runs one tool to its end and returns its parsed JSON, or a void var when the process does
    // not start.
    juce::var run (const juce::String& tool, const juce::StringArray& args)
    {
        base::ChildProcess p;
        // The script comes from the source tree, but this variable points it at the temporary
        // root, where it finds the songs and the renderer.
        p.environment = { "MIVODAW_ROOT=" + root.getFullPathName() };
        juce::StringArray argv { "python3", test::sourceRoot().getChildFile ("tools/" + tool).getFullPathName() };
        argv.addArray (args);
        if (! p.start (argv))
            return {};
        // Kept in the member so that a failed check can print what the tool really said. Each run
        // that starts replaces it.
        output = p.readAll (180000);
        return parseToolJson (output);
    }
    juce::String output;
};
} // namespace

TEST (ShippedMasterTools, AQuietSineFailsOnLoudnessAndTheAutoMasterBringsALimiter)
{
    ToolRoot t;
    if (! t.haveRenderer())
        GTEST_SKIP() << "no renderer built";
    t.sineSong ("sine");
    const auto report = t.run ("master_report.py", { "sine" });
    ASSERT_TRUE (isJsonObject (report)) << t.output;
    EXPECT_FALSE ((bool) report["pass"]) << t.output;
    EXPECT_EQ (report["fix_first"].toString(), "loudness") << t.output;
    EXPECT_EQ (report["target"].toString(), "generic");
    // A 1 kHz sine at -20 dBFS peak in both channels measures about -20 LUFS, which leaves 2 LU of
    // room below this limit.
    EXPECT_LT ((double) report["metrics"]["lufs"], -18.0);
    const auto* checks = report["checks"].getArray();
    ASSERT_NE (checks, nullptr);
    EXPECT_EQ (checks->size(), 3);

    // Only the first 20 characters are compared, so the rest of the message may change freely. The
    // name tries to climb out of songs/ and must be refused.
    EXPECT_EQ (t.run ("master_report.py", { "../etc" })["error"].toString().substring (0, 20), "refused the song nam");
    EXPECT_TRUE (t.run ("master_report.py", { "nosuch", "--genre", "techno" }).hasProperty ("error"));

    // The working copy beside its render, as the window stages it.
    const auto work = t.root.getChildFile ("work/mivodaw_am_sine.json");
    work.getParentDirectory().createDirectory();
    ASSERT_TRUE (t.root.getChildFile ("songs/sine.json").copyFileTo (work));
    const auto am = t.run ("auto_master.py", { work.getFullPathName(), "--genre", "techno" });
    ASSERT_TRUE (isJsonObject (am)) << t.output;
    EXPECT_LE ((int) am["iterations"], 8);
    EXPECT_GE ((int) am["iterations"], 1);
    // Stays false when master is missing, is not an array or holds no limiter, so each of those
    // cases fails the check below.
    bool limiter = false;
    if (const auto* master = am["master"].getArray())
        for (const auto& e : *master)
            limiter = limiter || e["type"].toString() == "limiter";
    EXPECT_TRUE (limiter) << t.output;
    // Compares the tool's own two measurements, so the test does not depend on the exact loudness
    // reached.
    EXPECT_GT ((double) am["after"]["lufs"], (double) am["before"]["lufs"]) << "louder after";
    EXPECT_TRUE (work.withFileExtension (".wav").existsAsFile()) << "the render beside the copy";
}

// The delivery sheet's form measures an exported file as it is, once per
// platform, and the sheet is built from the shipped tool's rows.
TEST (ShippedMasterTools, AnExportedFileIsMeasuredPerPlatformForTheDeliverySheet)
{
    // No renderer check here: with --wav the tool measures the given file, and only the sine from
    // ffmpeg is needed.
    ToolRoot t;
    t.sineSong ("sine");
    const auto wav = t.root.getChildFile ("songs/sine.wav");
    ASSERT_TRUE (wav.existsAsFile());

    const auto report = t.run ("master_report.py", { "--wav", wav.getFullPathName(), "--platform", "spotify" });
    ASSERT_TRUE (isJsonObject (report)) << t.output;
    EXPECT_FALSE ((bool) report["pass"]) << t.output;
    const auto* checks = report["checks"].getArray();
    ASSERT_NE (checks, nullptr);
    // An assertion, because the lines below index both entries.
    ASSERT_EQ (checks->size(), 2);
    EXPECT_EQ ((*checks)[0]["name"].toString(), "lufs");
    EXPECT_FALSE ((bool) (*checks)[0]["ok"]);
    EXPECT_LT ((double) (*checks)[0]["got"], -18.0);
    EXPECT_EQ ((*checks)[1]["name"].toString(), "true_peak");
    EXPECT_TRUE ((bool) (*checks)[1]["ok"]);
    // The tone peaks at -20 dBFS, so -20.6 to -19.4 dBTP passes.
    EXPECT_NEAR ((double) (*checks)[1]["got"], -20.0, 0.6);

    // An unknown platform, a missing file and a missing --platform must each come back as JSON
    // with an error, not as a measurement.
    EXPECT_TRUE (t.run ("master_report.py", { "--wav", wav.getFullPathName(), "--platform", "radio" }).hasProperty ("error"));
    EXPECT_TRUE (t.run ("master_report.py", { "--wav", t.root.getChildFile ("songs/gone.wav").getFullPathName(), "--platform", "apple" })
                     .hasProperty ("error"));
    EXPECT_TRUE (t.run ("master_report.py", { "--wav", wav.getFullPathName() }).hasProperty ("error"));

    // buildDeliverySheet gets only this root, so the shipped tools are linked in beneath it.
    test::sourceRoot().getChildFile ("tools").createSymbolicLink (t.root.getChildFile ("tools"), true);
    const auto lines = juce::StringArray::fromLines (buildDeliverySheet (t.root, wav, *systemCommandRunner()));
    // One heading and five platform rows. The count is asserted first because the loop below reads
    // rows 1 to 5.
    ASSERT_EQ (lines.size(), 6) << lines.joinIntoString ("\n");
    EXPECT_EQ (lines[0], "DELIVERY SHEET - sine.wav");
    EXPECT_TRUE (lines[2].startsWith ("apple   ")) << lines[2];
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE (lines[i].contains (" LUFS -1") && lines[i].contains (" dBTP <= -") && lines[i].contains ("FIX: lufs "))
            << lines[i];
}
