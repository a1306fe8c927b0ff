// Dropped media decoded by ffmpeg to its work file, the plug-in rescan and
// the preset probe's poll.
#include "FakeTools.h"
#include "agentlink/ConnectorJob.h"
#include "agentlink/MediaDecode.h"
#include "agentlink/PluginJobs.h"
#include "agentlink/SongExports.h"
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
// A short sine as an MP3, made by ffmpeg itself.
juce::File makeMp3 (const juce::File& file, double seconds = 1.0)
{
    // A 22050 Hz mono source differs from the 44100 Hz stereo target in both rate and channels, so
    // the decode test can tell a real conversion from a plain copy. The exit code is not looked at
    // here; the caller checks that the file exists.
    base::ChildProcess p;
    p.start ({ "ffmpeg", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
               "sine=frequency=440:sample_rate=22050:duration=" + juce::String (seconds), "-ac", "1", file.getFullPathName() },
             base::ChildProcess::Output::nullDevice);
    p.waitForExit (60000);
    return file;
}

// One track at index 0, so index 5 and index -1 both fall outside the song.
Song oneTrack()
{
    Song s;
    SongTrack t;
    t.name = "Vox";
    s.tracks.push_back (t);
    return s;
}
} // namespace

TEST (MediaDecode, NamesKeepOnlyPlainLettersAndChangeWithTheFile)
{
    struct Case { const char* name; const char* base; };
    // Letters are lower-cased, while spaces, brackets, dots and accented letters are dropped
    // rather than turned into plain ones: "Café Tëst" becomes "caftst". Digits, "-" and "_" stay.
    // A name with nothing left over becomes "audio".
    const Case cases[] = {
        { "My Song (Live) [2019] - Café Tëst.mp3", "mysonglive2019-caftst" },
        { "ÄÖÜ ().m4a", "audio" },
        { "take_01-B.flac", "take_01-b" },
    };
    // The names hold UTF-8 bytes, and juce expects plain ASCII from a bare char pointer, hence the
    // explicit CharPointer_UTF8.
    for (auto& c : cases)
        EXPECT_EQ (decodedBaseName (juce::File ("/x").getChildFile (juce::CharPointer_UTF8 (c.name))), c.base);

    EXPECT_EQ (textHash32 ("a"), 97u);
    // Each step multiplies the running hash by 31 and adds the next character: 97 * 31 + 98 =
    // 3105.
    EXPECT_EQ (textHash32 ("ab"), 97u * 31u + 98u);
    // hashCode() returns a signed int, so the cast compares the same 32 bits as an unsigned
    // number.
    EXPECT_EQ (textHash32 (juce::String ("/x/song.mp3") + "0"), (juce::uint32) juce::String ("/x/song.mp30").hashCode());

    FakeRoot f;
    const auto src = f.root.getChildFile ("In.mp3");
    src.replaceWithText ("x");
    // A fixed time in whole seconds (1000000 ms) also survives a file system that stores no
    // fractions of a second. The expected name below depends on getting exactly this value back.
    src.setLastModificationTime (juce::Time (1000000));
    const auto first = decodedTargetFor (f.root, src);
    EXPECT_EQ (first.getParentDirectory(), f.root.getChildFile ("songs/media"));
    // The hash covers the full path followed directly by the modification time in milliseconds.
    // Widening the unsigned hash to int64 keeps it positive, so the hex text has no sign-extended
    // leading digits.
    EXPECT_EQ (first.getFileName(), "in_" + juce::String::toHexString ((juce::int64) textHash32 (src.getFullPathName() + "1000000")) + ".wav");
    EXPECT_EQ (decodedTargetFor (f.root, src), first);
    // Path and content stay the same here; the new time alone must lead to another target, so an
    // edited file is not mistaken for its older decode.
    src.setLastModificationTime (juce::Time (2000000));
    EXPECT_NE (decodedTargetFor (f.root, src), first);
    // The work name still ends in .wav, which matters because ffmpeg picks the output format from
    // the extension.
    EXPECT_EQ (decodeWorkFile (first).getFileName(), first.getFileNameWithoutExtension() + ".part.wav");
}

TEST (MediaDecode, TheFfmpegProgramIsChosenInOrder)
{
    // The space in the source path shows that it travels as one argument, with no quoting added.
    const juce::File src ("/in/a b.mp3"), work ("/m/a.part.wav");
    const juce::StringArray tail { "-loglevel", "error", "-nostats", "-y", "-i", "/in/a b.mp3", "-ar", "44100", "-ac", "2", "/m/a.part.wav" };
    struct Case { juce::StringArray present; juce::StringArray head; };
    // "present" is the set of files that exist in a case and "head" is how the command must then
    // begin. /usr/bin wins over /usr/local/bin, and a Homebrew copy wins over env. With env alone,
    // ffmpeg becomes its argument and is looked up on the PATH. With nothing present the program
    // is an empty string, yet the tail is still complete.
    const Case cases[] = {
        { { "/usr/bin/ffmpeg", "/usr/local/bin/ffmpeg", "/usr/bin/env" }, { "/usr/bin/ffmpeg" } },
        { { "/usr/local/bin/ffmpeg" }, { "/usr/local/bin/ffmpeg" } },
        { { "/opt/homebrew/bin/ffmpeg", "/usr/bin/env" }, { "/opt/homebrew/bin/ffmpeg" } },
        { { "/usr/bin/env" }, { "/usr/bin/env", "ffmpeg" } },
        { {}, { "" } },
    };
    for (auto& c : cases)
    {
        // The existence check is passed in, so the result does not depend on what is installed on
        // the machine running the test.
        auto argv = ffmpegDecodeCommand (src, work, [&] (const juce::File& f) { return c.present.contains (f.getFullPathName()); });
        auto want = c.head;
        want.addArray (tail);
        EXPECT_EQ (argv, want) << c.present.joinIntoString (",");
    }
}

TEST (MediaDecode, AnMp3BecomesA44100StereoWorkFileAndASecondDropIsRefused)
{
    FakeRoot f;
    const auto mp3 = makeMp3 (f.root.getChildFile ("drop me.mp3"));
    ASSERT_TRUE (mp3.existsAsFile());

    MediaDecoder decoder;
    juce::StringArray status, notices;
    int clocks = 0;
    decoder.showStatus = [&] (const juce::String& s) { status.add (s); };
    decoder.notify = [&] (int l, const juce::String& s) { notices.add (juce::String (l) + s); };
    decoder.startDropClock = [&] { ++clocks; };

    decoder.decodeMedia (f.root, oneTrack(), mp3, 0, 8.0);
    ASSERT_EQ (decoder.jobs.size(), 1u);
    auto& job = decoder.jobs[0];
    EXPECT_EQ (job.trackName, "Vox");
    EXPECT_EQ (job.beat, 8.0);
    EXPECT_EQ (job.kind, 0);
    EXPECT_EQ (status, juce::StringArray ({ "decoding drop me.mp3 in the background - keep playing" }));
    EXPECT_EQ (clocks, 1);

    // Another track and beat do not make this a new job: the same unchanged file is refused while
    // its first decode is listed, and the status line says so.
    decoder.decodeMedia (f.root, oneTrack(), mp3, 5, 0.0);
    EXPECT_EQ (decoder.jobs.size(), 1u);
    EXPECT_EQ (status[1], "already decoding drop me.mp3 ...");

    // The work file is complete only after ffmpeg has exited, so the wait must come before the
    // reader is opened.
    ASSERT_TRUE (job.process->waitForExit (60000));
    EXPECT_EQ (job.process->exitCode(), 0);
    juce::AudioFormatManager fm;
    fm.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> r (fm.createReaderFor (job.part));
    ASSERT_TRUE (r != nullptr);
    EXPECT_EQ (r->sampleRate, 44100.0);
    EXPECT_EQ (r->numChannels, 2u);
    // One second at 44100 Hz is about 44100 samples; the lower bound leaves room for what MP3
    // coding adds or trims at the ends.
    EXPECT_GT (r->lengthInSamples, 40000);
    EXPECT_FALSE (job.target.exists()); // moving it into place is the drop clock's
    EXPECT_TRUE (notices.isEmpty());

    // A drop outside every track keeps no track name; a touched file is a new target.
    mp3.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));
    decoder.decodeMedia (f.root, oneTrack(), mp3, -1, 0.0);
    ASSERT_EQ (decoder.jobs.size(), 2u);
    EXPECT_EQ (decoder.jobs[1].trackName, "");
    // Both jobs are looked up by index, since adding the second one may have moved the first and
    // left the reference "job" dangling.
    EXPECT_NE (decoder.jobs[1].target, decoder.jobs[0].target);
    // Waiting here keeps ffmpeg from still writing under the root when the test ends.
    decoder.jobs[1].process->waitForExit (60000);
}

TEST (PluginJobs, TheRescanIsAConnectorJobThatReloadsTheList)
{
    FakeRoot f;
    EXPECT_EQ (pluginRescanCommand (f.root), argList ({ f.root.getChildFile ("app/build/kestrun_artefacts/Release/kestrun").getFullPathName(), "scan-plugins" }));
    base::ChildProcess p;
    PipeDrain d;
    // The process and the drain are declared before the runner built on them, so they are
    // destroyed after it.
    ConnectorRunner runner (p, d);
    juce::StringArray log;
    int reloads = 0;
    runner.hooks.logLine = [&] (const juce::String& l) { log.add (l); };
    juce::StringArray statuses;
    runner.hooks.showStatus = [&] (const juce::String& s) { statuses.add (s); };
    runner.hooks.reloadPlugins = [&] { ++reloads; };
    // The renderer is missing: the scan says so and starts nothing.
    EXPECT_FALSE (startPluginRescan (runner, f.root));
    EXPECT_EQ (log.strings.getLast(), "ERROR: plugin scan needs the renderer (app/build/kestrun_artefacts/Release/kestrun), which is not built here");
    EXPECT_EQ (reloads, 0);

    // A renderer that writes the list: the scan is done and the list reloaded.
    const auto renderer = rendererProgram (f.root);
    renderer.getParentDirectory().createDirectory();
    // JSON quoting turns the path into a valid Python string literal. The last arguments ask for
    // no UTF-16, no byte order mark and bare "\n" line ends, because a mark or a carriage return
    // would spoil the "#!" line.
    renderer.replaceWithText ("#!/usr/bin/env python3\nopen(" + juce::JSON::toString (f.root.getChildFile ("app/plugins_cache.xml").getFullPathName())
                              + ", 'w').write('<KNOWNPLUGINS/>')\n", false, false, "\n");
    renderer.setExecutePermission (true);
    ASSERT_TRUE (startPluginRescan (runner, f.root));
    EXPECT_TRUE (runner.job.reloadPluginsAfter);
    // The job is driven by poll(), so the wait has to call it on each pass instead of just
    // watching the flag.
    ASSERT_TRUE (waitUntil ([&] { runner.poll(); return ! runner.job.running; }, 60000));
    EXPECT_EQ (log.strings.getLast(), "[connector] plugin scan done");
    EXPECT_EQ (reloads, 1);
    // The status line ends on the reload, not on the plain end of a job.
    EXPECT_EQ (statuses.strings.getLast(), "plugin list reloaded") << statuses.joinIntoString (" | ");
    EXPECT_FALSE (runner.job.reloadPluginsAfter);
}

TEST (PluginJobs, TheProbesLastLineNamesTheFileToHear)
{
    FakeRoot f;
    const auto wav = f.root.getChildFile ("songs/probe out.wav");
    // The content need not be real audio: the lookup is tested on whether the named file exists.
    wav.replaceWithText ("RIFF");
    EXPECT_EQ (probeOutputFile ("rendering...\n50%\n" + wav.getFullPathName() + "\n"), wav);
    EXPECT_EQ (probeOutputFile (wav.getFullPathName()), wav);
    // A last line naming a file that does not exist gives an empty File, the same as no output at
    // all.
    EXPECT_EQ (probeOutputFile ("rendering...\n/nowhere.wav"), juce::File());
    EXPECT_EQ (probeOutputFile (""), juce::File());

    // The tool prints 50,000 characters before the path, so the file must be found behind a long
    // output.
    f.writeTool ("preset_probe.py", "print('rendering ' * 5000)\nprint(" + juce::JSON::toString (wav.getFullPathName()) + ")");
    PresetProbe probe;
    EXPECT_EQ (probe.start (f.root, "Surge", "Warm Pad"), "auditioning 'Warm Pad'...");
    // The second start replaces the first and moves the generation on, so a poll still holding the
    // old number learns that it is stale.
    const int first = probe.generation;
    EXPECT_EQ (probe.start (f.root, "Surge|X", "Lead"), "auditioning 'Lead'...");
    EXPECT_EQ (probe.poll (first).state, PresetProbe::Poll::State::stale);

    PresetProbe::Poll p;
    ASSERT_TRUE (waitUntil ([&] { p = probe.poll (probe.generation); return p.state != PresetProbe::Poll::State::running; }));
    EXPECT_EQ (p.state, PresetProbe::Poll::State::heard);
    EXPECT_EQ (p.file, wav);
    // The part of the plug-in name before the bar is left out of the status: "Surge|X" with "Lead"
    // reads 'X|Lead'. The script itself gets the full name, as the recorded call shows.
    EXPECT_EQ (p.status, "hearing 'X|Lead' - double-click to keep it");
    EXPECT_EQ (f.calls().getLast(), argList ({ "preset_probe.py", "Surge|X", "Lead" }));

    // A probe that ends without naming an existing file counts as failed, even though it printed a
    // last line.
    f.writeTool ("preset_probe.py", "print('no file here')");
    probe.start (f.root, "A", "B");
    ASSERT_TRUE (waitUntil ([&] { p = probe.poll (probe.generation); return p.state != PresetProbe::Poll::State::running; }));
    EXPECT_EQ (p.state, PresetProbe::Poll::State::failed);
}
