// The shipped hearing and render tools: a click track at 120 BPM heard
// through the strip gives 14 equal rows, onsets on the clicks, its length and
// a tempo found unasked; a song renders whole through the project's renderer;
// a missing or broken input is one line and exit status 1.
#include "EarsTestSupport.h"
#include "base/ChildProcess.h"
#include "ears/HearStrip.h"
#include "studio/StudioTestSupport.h"
#include <gtest/gtest.h>

namespace mivodaw::test
{
namespace
{
// Runs the tools as child processes and checks what comes back. One test reaches them through
// HearStrip and reads its fields under its lock; the others start a script with runShippedTool and
// judge its exit code and text, passing hearing output on to parseHearOutput. The click track is
// synthesised so that tempo, length and onset columns are known beforehand. Each test works in a
// project root of its own, made by makeProjectRoot.
struct ToolRun
{
    juce::String output;
    int exitCode = -1;
};

// Each argument stays a separate argv entry, so spaces, quotes or $(x) in a path need no escaping.
// If the process cannot start, the result keeps exit code -1 and empty output, which fails tests
// expecting 0 or 1.
ToolRun runShippedTool (const juce::StringArray& args)
{
    base::ChildProcess p;
    juce::StringArray argv { "python3" };
    argv.addArray (args);
    ToolRun r;
    if (! p.start (argv))
        return r;
    // Read before waiting: a child that fills its output pipe stalls until someone drains it.
    r.output = p.readAll (120000);
    p.waitForExit (10000);
    r.exitCode = p.exitCode();
    return r;
}

juce::String shippedTool (const char* name) { return sourceRoot().getChildFile ("tools").getChildFile (name).getFullPathName(); }

// 20 s of 1 kHz clicks (50 ms, decaying) every half second, stereo 44.1 kHz.
juce::File clickTrack (const juce::File& file)
{
    return writeRecord (file, 44100.0, 2, 20.0, [] (int, int i)
    {
        // Time since the latest click began: sample 33075 is 0.75 s, so t is 0.25 and the sample
        // is silent.
        const double t = std::fmod (i / 44100.0, 0.5);
        // The decay brings the peak from 0.8 down to about 0.04 at 50 ms (exp(-3) is about 0.05),
        // so the cut to silence is small.
        return t < 0.05 ? (float) (0.8 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t) * std::exp (-60.0 * t)) : 0.0f;
    }, 16);
}
} // namespace

TEST (HearTools, AClickTrackHeardThroughTheStrip)
{
    const auto root = makeProjectRoot();
    const auto click = clickTrack (root.getChildFile ("songs/click.wav"));
    HearStrip strip;
    strip.request (click, "click", sourceRoot(), 0.0); // the shipped tools, the system's python
    ASSERT_TRUE (RecordedDeck::pumpUntil ([&] { return strip.hasPicture(); }));

    // Held to the end of the test, so grid, length, tempo and onsets are read as one state.
    const juce::ScopedLock hold (strip.lock);
    ASSERT_EQ (strip.grid.size(), 14u);
    for (const auto& row : strip.grid)
        EXPECT_EQ (row.size(), 80u) << "a column per quarter second";
    EXPECT_NEAR (strip.durationSeconds, 20.0, 0.05);
    // Clicks 0.5 s apart make 60 / 0.5 = 120 BPM; a half or double reading, 60 or 240, fails.
    EXPECT_GE (strip.tempo, 118.0);
    EXPECT_LE (strip.tempo, 122.0);
    // Must stop the test on a mismatch, since the loop below indexes 80 entries.
    ASSERT_EQ (strip.onsets.size(), 80u);
    // With quarter-second columns a click falls on every even one: the click at 1.5 s starts
    // column 6, and column 7 (1.75 to 2 s) is silent.
    for (std::size_t k = 0; k < 80; ++k)
        if (k % 2 == 0)
            EXPECT_GE (strip.onsets[k], 7) << "a click starts column " << k;
        else
            EXPECT_LE (strip.onsets[k], 2) << "column " << k << " holds no click";
}

TEST (HearTools, AGivenTempoIsKeptAndBadInputIsOneLine)
{
    const auto root = makeProjectRoot();
    const auto click = clickTrack (root.getChildFile ("songs/it's \"quoted\" $(x).wav"));
    const auto given = runShippedTool ({ shippedTool ("hear.py"), click.getFullPathName(), "--json", "--bpm", "93.5" });
    const auto heard = ears::parseHearOutput (given.output);
    ASSERT_TRUE (heard.has_value()) << given.output;
    // The clicks themselves run at 120, so 93.5 can only come from the argument. It is exact in
    // binary, so plain equality holds.
    EXPECT_EQ (heard->tempo, 93.5);

    root.getChildFile ("songs/noise.wav").replaceWithText ("not audio at all");
    struct Case
    {
        juce::StringArray args;
        const char* says;
    };
    for (const auto& c : { Case { { shippedTool ("hear.py"), root.getChildFile ("songs/none.wav").getFullPathName(), "--json" }, "no audio" },
                           Case { { shippedTool ("hear.py"), root.getChildFile ("songs/noise.wav").getFullPathName(), "--json" }, "could not decode" },
                           Case { { shippedTool ("hear.py"), click.getFullPathName(), "--json", "--bpm", "fast" }, "--bpm needs a number" },
                           Case { { shippedTool ("hear.py"), click.getFullPathName() }, "usage" },
                           Case { { shippedTool ("render_cache.py"), "render", root.getChildFile ("songs/none.json").getFullPathName(),
                                    root.getChildFile ("out.wav").getFullPathName() }, "no song" },
                           Case { { shippedTool ("render_cache.py"), "paint" }, "usage" } })
    {
        const auto r = runShippedTool (c.args);
        SCOPED_TRACE (c.args.joinIntoString (" "));
        EXPECT_EQ (r.exitCode, 1);
        // A Python traceback would span several lines and fail here; so would no output at all,
        // which counts as zero lines.
        EXPECT_EQ (juce::StringArray::fromLines (r.output.trim()).size(), 1) << r.output;
        EXPECT_TRUE (r.output.contains (c.says)) << r.output;
        EXPECT_FALSE (ears::parseHearOutput (r.output).has_value());
    }
}

TEST (HearTools, ASongRendersWholeThroughTheRenderer)
{
    const auto kestrun = test::builtRenderer();
    ASSERT_TRUE (kestrun.existsAsFile());
    // Set before the tool starts, because a child takes its environment at launch, and kept in a
    // named object so it lasts until the test ends.
    ScopedEnv renderer ("MIVODAW_KESTRUN", kestrun.getFullPathName().toRawUTF8());
    const auto root = makeProjectRoot();
    const auto song = root.getChildFile ("songs/beat.json");
    song.replaceWithText (R"({"version": 1, "bpm": 120, "lengthBars": 2, "tracks": [{"name": "kick",
        "source": {"kind": "faust", "id": "kick_808"}, "notes": [{"start": 0, "len": 0.25, "pitch": 36, "vel": 0.9},
        {"start": 4, "len": 0.25, "pitch": 36, "vel": 0.9}]}]})");
    const auto out = root.getChildFile ("renders/beat.wav");
    const auto r = runShippedTool ({ shippedTool ("render_cache.py"), "render", song.getFullPathName(), out.getFullPathName() });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (out));
    ASSERT_NE (reader, nullptr) << r.output;
    // Eight beats of 0.5 s make 4.0 s; 3.9 leaves a little slack, while a render cut after one bar
    // (2 s) fails.
    EXPECT_GE (reader->lengthInSamples / reader->sampleRate, 3.9) << "two bars at 120 BPM";
    EXPECT_EQ (out.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "no part file left beside it";
}
} // namespace mivodaw::test
