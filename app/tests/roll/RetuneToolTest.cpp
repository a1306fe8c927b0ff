// tools/retune.py, the stand-in tune tool, run for real on the repository's
// vocal take with the project's renderer: a playable WAV as long as the
// source and a report with the keys the tune lab reads; without the
// renderer one line and no files.
#include "TestSupport.h"
#include "agentlink/ToolJson.h"
#include "base/ChildProcess.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
// Outcome of one run of the tool. A code of -1 with empty output means the process never started,
// which keeps that case apart from the tool's own exit codes 0 and 1.
struct RetuneRun
{
    int code = -1;
    juce::String output;
};

// Runs the script from the source tree to its end, blocking the test. The root and the renderer
// reach it through the environment, so a caller can point it at a renderer that does not exist
// without touching the arguments.
RetuneRun runRetune (const juce::File& root, const juce::String& renderer, const juce::StringArray& args)
{
    base::ChildProcess p;
    p.environment = { "MIVODAW_ROOT=" + root.getFullPathName(), "MIVODAW_KESTRUN=" + renderer };
    juce::StringArray argv { "python3", test::sourceRoot().getChildFile ("tools/retune.py").getFullPathName() };
    argv.addArray (args);
    RetuneRun r;
    if (! p.start (argv))
        return r;
    // The exit code is asked for last, after the output has been read and the process waited for.
    r.output = p.readAll (600000);
    p.waitForExit (5000);
    r.code = p.exitCode();
    return r;
}

// Length from the WAV header's sample count and rate, or -1 when the file does not open as a WAV.
// The reader owns the stream; the true flag has JUCE delete it when no reader can be made.
double wavSeconds (const juce::File& f)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (f), true));
    return reader == nullptr ? -1.0 : (double) reader->lengthInSamples / reader->sampleRate;
}
} // namespace

TEST (RetuneTool, TheStandInRendersThroughTheRetunerAndReports)
{
    const auto root = test::makeTempFolder ("retune");
    const auto songs = root.getChildFile ("songs");
    songs.createDirectory();
    // The space in the name checks that paths survive as single arguments.
    const auto source = songs.getChildFile ("vox take.wav");
    ASSERT_TRUE (test::sourceRoot().getChildFile ("songs/v1_vox.wav").copyFileTo (source));
    const auto song = test::sourceRoot().getChildFile ("songs/v1_test.json");
    const auto tuned = songs.getChildFile ("_tuned_voxtake_hard.wav");
    const auto report = songs.getChildFile ("_tuned_voxtake_hard.report.json");
    const juce::StringArray args { source.getFullPathName(), tuned.getFullPathName(), "--song", song.getFullPathName(),
                                   "--track", "vox", "--style", "hard", "--strength", "1.00", "--report", report.getFullPathName(),
                                   "--f0", "fcpe", "--region", "16.000", "32.000" };

    const auto kestrun = test::builtRenderer();
    ASSERT_TRUE (kestrun.existsAsFile()) << "the renderer is built with everything else";
    const auto r = runRetune (root, kestrun.getFullPathName(), args);
    ASSERT_EQ (r.code, 0) << r.output;
    EXPECT_TRUE (r.output.contains ("--f0, --region unused by this stand-in")) << r.output;
    // The 0.01 s tolerance would be 441 samples at 44.1 kHz.
    EXPECT_NEAR (wavSeconds (tuned), wavSeconds (source), 0.01);
    const auto doc = parseToolJson (report.loadFileAsString());
    ASSERT_TRUE (isJsonObject (doc));
    const auto stats = doc["stats"];
    for (const char* key : { "corrected", "events", "median_abs_cents_off" })
        EXPECT_EQ ((int) stats[key], 0) << key;
    EXPECT_EQ ((int) stats["resynth_pct"], 100);
    EXPECT_TRUE (doc["notes"].isArray());
    EXPECT_EQ (doc["notes"].size(), 0);
    EXPECT_TRUE ((bool) doc["stand_in"]);
    EXPECT_EQ (songs.findChildFiles (juce::File::findFiles, false, "*.tmp*").size(), 0) << "no staging file left";

    // Without the renderer: one line, neither file.
    tuned.deleteFile();
    // Both results of the first run must go, or the exists checks below would find them instead of
    // judging the second run.
    report.deleteFile();
    const auto none = runRetune (root, root.getChildFile ("no-renderer").getFullPathName(), args);
    EXPECT_EQ (none.code, 1);
    EXPECT_TRUE (none.output.contains ("retune: no renderer here")) << none.output;
    EXPECT_FALSE (tuned.exists());
    EXPECT_FALSE (report.exists());
}
