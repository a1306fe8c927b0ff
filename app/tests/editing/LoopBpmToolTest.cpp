// The shipped tempo probe, run for real on generated clicks: tempo, bars,
// loop-likeness, the name hint, and names that must never reach a shell.
#include "TestSupport.h"
#include "base/ChildProcess.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
// Runs the tempo script on one file and returns its JSON answer; `raw`, when given, receives the
// whole text as printed. If the process cannot start, the result is a void var, whose properties
// read as 0 and false, so a test that expects those values must first check that it got an object.
juce::var runProbe (const juce::File& audio, juce::String* raw = nullptr)
{
    base::ChildProcess p;
    // The path is one element of the argument list, never pasted into a command line, so spaces
    // and quotes in a name need no escaping here.
    const juce::StringArray argv { "python3", test::sourceRoot().getChildFile ("tools/loop_bpm.py").getFullPathName(),
                                   audio.getFullPathName() };
    if (! p.start (argv, base::ChildProcess::Output::pipe, {}, false))
        return {};
    // The pipe is drained before the wait: a child blocked on a full pipe would not exit.
    const auto out = p.readAll (120000);
    p.waitForExit (5000);
    if (raw != nullptr)
        *raw = out;
    // Text printed before the first brace is skipped; with no brace at all, the parse gets an
    // empty string and gives a void var.
    return juce::JSON::parse (out.fromFirstOccurrenceOf ("{", true, false));
}

// A 1 kHz click every `period` seconds for `seconds`, as 16-bit WAV.
juce::File clicks (const juce::File& out, double period, double seconds)
{
    base::ChildProcess p;
    // With a period of 0.5 the sine sounds while mod(t,0.5) is below 0.004: four cycles at 0, 0.5,
    // 1.0 and so on, silence between.
    const auto expr = "if(lt(mod(t," + juce::String (period) + "),0.004),0.8*sin(2*PI*1000*t),0)";
    // The single quotes are for ffmpeg's filter parser, which would otherwise split the expression
    // at its commas.
    p.start ({ "ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
               "aevalsrc='" + expr + "':s=22050:d=" + juce::String (seconds), "-c:a", "pcm_s16le", out.getFullPathName() },
             base::ChildProcess::Output::nullDevice);
    p.waitForExit (120000);
    return out;
}
} // namespace

TEST (LoopBpmTool, AFourBarClickLoopReadsItsTempoAndBars)
{
    const auto dir = test::makeTempFolder ("loopbpm");
    // A click every 0.5 s is 120 bpm; 8 s hold 16 beats, which is 4 bars of four.
    const auto loop = clicks (dir.getChildFile ("loop.wav"), 0.5, 8.0);
    ASSERT_TRUE (loop.existsAsFile());
    const auto v = runProbe (loop);
    EXPECT_GE ((double) v["bpm"], 118.0);
    EXPECT_LE ((double) v["bpm"], 122.0);
    EXPECT_DOUBLE_EQ ((double) v["bars"], 4.0);
    EXPECT_TRUE ((bool) v["loop_like"]);
    EXPECT_FALSE ((bool) v["hint"]);
    EXPECT_GE ((double) v["confidence"], 0.6);

    // The same loop named for 95 bpm answers with the name's tempo.
    const auto named = dir.getChildFile ("x_95bpm.wav");
    ASSERT_TRUE (loop.copyFileTo (named));
    const auto h = runProbe (named);
    // Exact, although the clicks still come at 120 a minute: the name outranks the measurement.
    EXPECT_EQ ((double) h["bpm"], 95.0);
    EXPECT_TRUE ((bool) h["hint"]);
}

TEST (LoopBpmTool, ATenMinuteFileIsNotALoop)
{
    const auto dir = test::makeTempFolder ("loopbpm");
    const auto longFile = clicks (dir.getChildFile ("long.wav"), 0.5, 600.0);
    const auto v = runProbe (longFile);
    // Only the loop verdict changes with the length; the tempo of the 1200 clicks is still
    // measured.
    EXPECT_FALSE ((bool) v["loop_like"]);
    EXPECT_NEAR ((double) v["bpm"], 120.0, 2.0);
}

TEST (LoopBpmTool, UnreadableFilesAnswerZeroWithAnError)
{
    const auto dir = test::makeTempFolder ("loopbpm");
    const auto junk = dir.getChildFile ("junk.wav");
    junk.replaceWithText ("not audio");
    for (const auto& f : { junk, dir.getChildFile ("missing.wav") })
    {
        const auto v = runProbe (f);
        // Without this check a probe that printed nothing would pass the next two expectations.
        ASSERT_TRUE (v.isObject()) << f.getFileName();
        EXPECT_EQ ((double) v["bpm"], 0.0);
        EXPECT_FALSE ((bool) v["loop_like"]);
        EXPECT_TRUE (v["error"].toString().isNotEmpty());
    }
}

TEST (LoopBpmTool, HostileNamesAreOnlyNames)
{
    const auto dir = test::makeTempFolder ("loopbpm");
    const auto loop = clicks (dir.getChildFile ("base.wav"), 0.5, 4.0);
    const juce::String names[] = { "$(touch x).wav", "`touch x`.wav", "-rf.wav", "it's \"quoted\".wav", "a;touch x.wav",
                                   juce::String::repeatedString ("n", 200) + ".wav",
                                   juce::String::fromUTF8 ("caf\xc3\xa9 \xe2\x99\xaa.wav") };
    for (const auto& name : names)
    {
        const auto f = dir.getChildFile (name);
        ASSERT_TRUE (loop.copyFileTo (f)) << name;
        const auto v = runProbe (f);
        EXPECT_TRUE ((bool) v["loop_like"]) << name;
        EXPECT_FALSE (v.hasProperty ("error")) << name;
    }
    // A shell that ran one of the names would leave `x` in its working directory, so both likely
    // places are looked at.
    EXPECT_FALSE (dir.getChildFile ("x").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("x").exists());
}
