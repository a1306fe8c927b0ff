/*
 * Drives the renderer both through its in-process entry points and as a separate program, then
 * judges it by exit code, printed lines and the files left on disk. Command tests go through
 * kestrun::run with captured output, while stem naming, the exchange folder, plugin scanning and
 * rendering a ready edit are called directly. A small song written to a temporary folder feeds the
 * stem and pan-law tests, and the bundled demo song feeds the full render. The pan-law test starts
 * the built program because its switch is read once per process. A plugin defined here supplies
 * the bad samples for the failure cases.
 */
#include "TestSupport.h"
#include "kestrun/Kestrun.h"
#include "song/SongFile.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
// What one in-process call left behind: the exit code, and the printed lines in the order they
// came, so a test can look at the last line as the summary.
struct Run
{
    int code = 0;
    juce::StringArray lines;
};

// The callback writes into the local result by reference, which holds because the lines are read
// only after run has returned.
Run runKestrun (juce::StringArray args)
{
    Run r;
    r.code = kestrun::run (args, [&] (const juce::String& line) { r.lines.add (line); });
    return r;
}

juce::File demoSong()
{
    return test::sourceRoot().getChildFile ("songs/demo_track.json");
}

// The released stream passes to the format, and the true flag has it deleted even when no reader
// can be made. A null result means the file is not a readable WAV, so callers check it before use.
std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& f)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (f.createInputStream().release(), true));
}

// A short song: one bar at 120 bpm (2 s).
juce::File writeShortSong (const juce::File& folder)
{
    Song s;
    s.bpm = 120.0;
    s.lengthBars = 1.0;
    SongTrack t;
    t.name = "Sine";
    t.sourceRef = "test_sine";
    // One beat at 120 bpm is 0.5 s, so the note ends well inside the 2 s bar.
    t.notes = { { 0.0, 1.0, 69, 0.8, 1.0, {} } };
    s.tracks = { t };
    SongTrack quiet;
    // The slash and dots cannot stand in a file name as they are, so a stem render of this song
    // also exercises the name cleaning. The track has no clips and must therefore come out silent.
    quiet.name = "Quiet/..";
    quiet.sourceKind = "audio";
    s.tracks.push_back (quiet);
    // Nothing is sent to this bus, so its stem exists but holds silence. With the two tracks it
    // brings the song to three stems.
    s.buses = { { "verb", 0.0, {}, {} } };
    const auto file = folder.getChildFile ("short.json");
    EXPECT_TRUE (saveSong (s, file));
    return file;
}
} // namespace

TEST (Kestrun, RendersTheDemoSongToA48kHz24BitStereoWav)
{
    const auto out = test::makeTempFolder ("render").getChildFile ("demo.wav");
    // Pins the time stamped into the WAV, in seconds, so the origination date and time can be
    // compared exactly further down.
    test::ScopedEnv epoch ("MIVODAW_RENDER_EPOCH", "1700000000");
    const auto r = runKestrun ({ "render", demoSong().getFullPathName(), out.getFullPathName() });

    ASSERT_EQ (r.code, 0) << r.lines.joinIntoString ("\n");
    EXPECT_TRUE (r.lines[r.lines.size() - 1].startsWith ("kestrun: rendered ")) << r.lines.joinIntoString ("\n");

    int progressLines = 0;

    for (const auto& l : r.lines)
        if (l.startsWith ("kestrun: render ") && l.endsWith ("%"))
            ++progressLines;

    // The trailing space in the prefix keeps the closing "kestrun: rendered" line out of this
    // count. Ten lines for the whole song means progress is reported in coarse steps and not per
    // block.
    EXPECT_EQ (progressLines, 10);

    auto reader = readWav (out);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->numChannels, 2u);

    // 16 bars at 124 bpm, plus a tail of at most 4 s.
    const double songSeconds = 16 * 4 * 60.0 / 124.0;
    // 64 beats at 124 bpm last about 30.97 s, so at least 1,486,451 samples are due. The upper
    // bound adds the 4 s tail and 512 samples of slack.
    EXPECT_GE (reader->lengthInSamples, (juce::int64) (songSeconds * 48000.0));
    EXPECT_LE (reader->lengthInSamples, (juce::int64) ((songSeconds + 4.0) * 48000.0) + 512);

    // juce::Time counts milliseconds, hence the same epoch times 1000. Both sides format it in
    // local time, so the check does not depend on the machine's time zone.
    const auto when = juce::Time (1700000000000LL);
    EXPECT_EQ (reader->metadataValues[juce::WavAudioFormat::bwavOriginationDate], when.formatted ("%Y-%m-%d"));
    EXPECT_EQ (reader->metadataValues[juce::WavAudioFormat::bwavOriginationTime], when.formatted ("%H:%M:%S"));

    // It sounds: not silent, not clipped, finite.
    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    ASSERT_TRUE (reader->read (&audio, 0, audio.getNumSamples(), 0, true, true));
    const float peak = juce::jmax (audio.getMagnitude (0, 0, audio.getNumSamples()), audio.getMagnitude (1, 0, audio.getNumSamples()));
    EXPECT_GT (peak, 0.1f);
    EXPECT_LT (peak, 1.0f);
    EXPECT_GT (audio.getRMSLevel (0, 0, audio.getNumSamples()), 0.01f);

    // Nothing but the WAV is left in the folder (the temporary file is gone).
    EXPECT_EQ (out.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// Failure must be decided before the destination is touched. The existing output is plain text and
// not a WAV, so a write of even a partial render would show up in the comparison.
TEST (Kestrun, ABrokenSongFailsWithOneLineAndKeepsThePreviousFile)
{
    const auto folder = test::makeTempFolder ("broken");
    const auto song = folder.getChildFile ("broken.json");
    song.replaceWithText ("{ \"tracks\": [ ");
    const auto out = folder.getChildFile ("out.wav");
    out.replaceWithText ("previous render");

    const auto r = runKestrun ({ "render", song.getFullPathName(), out.getFullPathName() });
    EXPECT_EQ (r.code, 1);
    // Exactly one line: no progress may be printed before the song has been parsed.
    ASSERT_EQ (r.lines.size(), 1);
    EXPECT_TRUE (r.lines[0].contains ("render failed")) << r.lines[0];
    EXPECT_EQ (out.loadFileAsString(), "previous render");

    const auto missing = runKestrun ({ "render", folder.getChildFile ("none.json").getFullPathName(), out.getFullPathName() });
    EXPECT_EQ (missing.code, 1);
    EXPECT_TRUE (missing.lines.joinIntoString ("\n").contains ("render failed"));

    // Command line mistakes share exit code 1 with failed renders: a missing output path, an
    // unknown command and an empty argument list.
    EXPECT_EQ (runKestrun ({ "render", song.getFullPathName() }).code, 1);
    EXPECT_EQ (runKestrun ({ "explode" }).code, 1);
    EXPECT_EQ (runKestrun ({}).code, 1);
}

TEST (Kestrun, RenderStemsWritesOneFilePerTrackAndBus)
{
    const auto folder = test::makeTempFolder ("stems");
    const auto song = writeShortSong (folder);
    const auto stems = folder.getChildFile ("stems out");

    const auto r = runKestrun ({ "render-stems", song.getFullPathName(), stems.getFullPathName() });
    ASSERT_EQ (r.code, 0) << r.lines.joinIntoString ("\n");
    EXPECT_TRUE (r.lines[r.lines.size() - 1].startsWith ("kestrun: wrote 3 stems")) << r.lines.joinIntoString ("\n");

    const auto files = stems.findChildFiles (juce::File::findFiles, false);
    ASSERT_EQ (files.size(), 3);
    EXPECT_TRUE (stems.getChildFile ("01 Sine.wav").existsAsFile());
    // Buses are numbered on from the tracks, so after two tracks the first bus is 03.
    EXPECT_TRUE (stems.getChildFile ("03 bus verb.wav").existsAsFile());

    for (const auto& f : files)
    {
        auto reader = readWav (f);
        ASSERT_NE (reader, nullptr) << f.getFileName();
        EXPECT_GE (reader->lengthInSamples, 2 * 48000) << f.getFileName();
        juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        const float peak = audio.getMagnitude (0, 0, audio.getNumSamples());

        // Only the sine track may sound. The others must be exactly zero, so even a faint leak of
        // the sine into another stem fails.
        if (f.getFileName().startsWith ("01"))
            EXPECT_GT (peak, 0.05f) << "the sine track sounds in its stem";
        else
            EXPECT_EQ (peak, 0.0f) << f.getFileName() << " holds nothing";
    }
}

TEST (Kestrun, StemNamesAreSafeFileNames)
{
    // The index counts from zero and the printed number from one, padded to two digits.
    EXPECT_EQ (kestrun::stemFileName (0, "Kick"), "01 Kick.wav");
    EXPECT_EQ (kestrun::stemFileName (11, "bus:verb"), "12 bus verb.wav");
    EXPECT_FALSE (kestrun::stemFileName (1, "../../etc/x").contains ("/"));
    // Nothing usable is left of this name once it is cleaned, so the fallback word stands in for
    // it.
    EXPECT_EQ (kestrun::stemFileName (2, ".."), "03 track.wav");
}

TEST (Kestrun, TheExchangeFolderIsAScratchFolderUnlessTheCallerSetOne)
{
    // The first half needs the variable to be set already: the function then returns an empty File
    // and leaves the value alone. The value is kept so the end of the test can put it back for
    // tests that run later in this process.
    const auto callers = juce::SystemStats::getEnvironmentVariable ("MIVODAW_IPC", {});
    EXPECT_EQ (kestrun::useScratchExchangeFolderUnlessSet(), juce::File());
    EXPECT_EQ (juce::SystemStats::getEnvironmentVariable ("MIVODAW_IPC", {}), callers);

    ::unsetenv ("MIVODAW_IPC");
    // The checks from here on use EXPECT, which does not leave the test, so the clean-up and the
    // restored variable are reached even when one fails.
    const auto scratch = kestrun::useScratchExchangeFolderUnlessSet();
    EXPECT_TRUE (scratch.isDirectory());
    EXPECT_EQ (juce::SystemStats::getEnvironmentVariable ("MIVODAW_IPC", {}), scratch.getFullPathName());
    EXPECT_FALSE (scratch.isAChildOf (test::sourceRoot()));
    scratch.deleteRecursively();
    ::setenv ("MIVODAW_IPC", callers.toRawUTF8(), 1);
}

TEST (Kestrun, ScanWritesTheKnownPluginListAndSkipsWhatCrashedLastTime)
{
    const auto folder = test::makeTempFolder ("scan");
    const auto plugins = folder.getChildFile ("vst3");
    // Two different failures: Broken has a file in the library's place that cannot be loaded,
    // while Crasher is only an empty bundle that the pedal file will name.
    plugins.getChildFile ("Broken.vst3").createDirectory();
    plugins.getChildFile ("Broken.vst3/Contents/x86_64-linux/Broken.so").replaceWithText ("not a library");
    plugins.getChildFile ("Crasher.vst3").createDirectory();
    const auto cache = folder.getChildFile ("app/plugins_cache.xml");
    const auto pedal = folder.getChildFile ("app/pedal.txt");

    // A scan that died inside Crasher left its name on the pedal.
    pedal.getParentDirectory().createDirectory();
    // The pedal file holds the path of the plugin being scanned. Finding a path there at the start
    // means the last scan never got past it, so it is blacklisted and not tried again.
    pedal.replaceWithText (plugins.getChildFile ("Crasher.vst3").getFullPathName());

    kestrun::ScanSummary summary;
    std::vector<double> progress;
    const auto scanned = kestrun::scanPlugins (juce::FileSearchPath (plugins.getFullPathName()), cache, pedal,
                                               [&] (double p) { progress.push_back (p); }, summary);
    ASSERT_TRUE (scanned.wasOk()) << scanned.getErrorMessage();
    EXPECT_EQ (summary.numTypes, 0);
    // Only Crasher counts. A plugin that merely fails to load yields no types but is not
    // blacklisted.
    EXPECT_EQ (summary.numBlacklisted, 1);

    auto xml = juce::parseXML (cache);
    ASSERT_NE (xml, nullptr);
    juce::KnownPluginList list;
    list.recreateFromXml (*xml);
    EXPECT_TRUE (list.getBlacklistedFiles().contains (plugins.getChildFile ("Crasher.vst3").getFullPathName()));

    // A second scan keeps the blacklist from the cache.
    pedal.deleteFile();
    // With the pedal gone, the one blacklisted entry can only come from the cache. The summary is
    // reused, so a count that was added to instead of set would read 2. The empty progress
    // callback must be accepted too.
    ASSERT_TRUE (kestrun::scanPlugins (juce::FileSearchPath (plugins.getFullPathName()), cache, pedal, {}, summary).wasOk());
    EXPECT_EQ (summary.numBlacklisted, 1);
}

namespace
{
// The RMS of the left channel of a render of a centred sine track by the
// renderer program itself (the pan-law switch is read once per process).
double renderedLeftRms (const juce::File& song, const juce::String& panLaw)
{
    const auto program = test::builtRenderer();
    const auto out = song.getSiblingFile ("panlaw_" + panLaw + ".wav");
    juce::ChildProcess child;
    juce::StringArray command { "/usr/bin/env" };

    // env -u removes a value inherited from the test's own environment, so the plain render really
    // runs without the switch.
    if (panLaw.isNotEmpty())
        command.add ("MIVODAW_PANLAW=" + panLaw);
    else
        command.add ("-u"), command.add ("MIVODAW_PANLAW");

    command.addArray ({ program.getFullPathName(), "render", song.getFullPathName(), out.getFullPathName() });

    if (! child.start (command))
        return -1.0;

    // Reads until the program closes its output, which keeps a full pipe from blocking it and puts
    // the exit code query after its work is done.
    child.readAllProcessOutput();

    if (child.getExitCode() != 0)
        return -1.0;

    auto reader = readWav (out);

    if (reader == nullptr)
        return -1.0;

    // Takes one second starting at 0.5 s. Both renders are measured over the same window, so only
    // the gain differs between them.
    juce::AudioBuffer<float> audio (2, 48000);
    reader->read (&audio, 0, 48000, 24000, true, true);
    return audio.getRMSLevel (0, 0, 48000);
}
} // namespace

TEST (Kestrun, AttenuateTakesTheCentreCompensationOut)
{
    const auto program = test::builtRenderer();

    if (! program.existsAsFile())
        GTEST_SKIP() << "the renderer is not built";

    const auto song = writeShortSong (test::makeTempFolder ("panlaw"));
    const double normal = renderedLeftRms (song, {});
    const double attenuated = renderedLeftRms (song, "attenuate");
    // Guards the division below and also catches the -1 of a failed normal render. A failed
    // attenuated render gives a negative ratio, which the comparison rejects.
    ASSERT_GT (normal, 0.01);
    // Two centred pan stages, the track's fader and the master volume, each
    // 0.7071 under "attenuate".
    EXPECT_NEAR (attenuated / normal, 0.7071 * 0.7071, 0.001);
}

namespace
{
// Puts out a steady level of 0.25, then `brokenValue` from 1 s on.
class BrokenSource : public audio::Plugin
{
public:
    static const char* xmlTypeName;
    // Static because the plugin manager builds the instance from its type name, leaving no way to
    // pass a value in. Set it before rendering.
    static inline float brokenValue = std::numeric_limits<float>::quiet_NaN();
    explicit BrokenSource (const audio::PluginCreationInfo& info) : Plugin (info) {}
    // Tracktion wants this call in the destructor of the most derived class, while the object is
    // still whole for its listeners.
    ~BrokenSource() override { notifyListenersOfDeletion(); }
    juce::String getName() const override { return "Broken"; }
    juce::String getPluginType() override { return xmlTypeName; }
    bool takesAudioInput() override { return false; }
    // Tells the engine that this plugin sounds by itself, as it sits on a track without clips.
    bool producesAudioWhenNoAudioInput() override { return true; }

    void applyToBuffer (const audio::PluginRenderContext& rc) override
    {
        if (rc.destBuffer == nullptr)
            return;

        // The position comes from the edit time and not from a running counter, so block sizes do
        // not matter. A block starting at sample 47872 switches at i = 128. The fixed 48000 has to
        // match the render's sample rate.
        const auto start = audio::timeToSample (rc.editTime.start, 48000.0);

        for (int i = 0; i < rc.bufferNumSamples; ++i)
            for (int ch = 0; ch < rc.destBuffer->getNumChannels(); ++ch)
                rc.destBuffer->setSample (ch, rc.bufferStartSample + i, start + i >= 48000 ? brokenValue : 0.25f);
    }
};

// The same string registers the type and is passed to createNewPlugin below, so the two must stay
// equal.
const char* BrokenSource::xmlTypeName = "testBroken";
} // namespace

// A mix that goes non-finite, or past +60 dBFS, fails the render with the
// reason and the time, and leaves the file that was there; a loud mix below
// the bound renders.
TEST (Kestrun, AMixThatGoesNonFiniteOrRunsAwayFailsAndLeavesTheDestinationAlone)
{
    struct Row
    {
        float value;
        const char* failure; // null: the render succeeds
    };
    // +60 dBFS is a linear level of 1000. The row of -1000.5 lies just past it on the negative
    // side, so the bound must be tested on the absolute value, and 999 lies just under it. The
    // messages end in "1.0" because the level switches at 1 s, and they are compared as prefixes
    // so further digits may follow.
    const Row rows[] = { { std::numeric_limits<float>::quiet_NaN(), "the mix went non-finite at 1.0" },
                         { std::numeric_limits<float>::infinity(), "the mix went non-finite at 1.0" },
                         { 1.0e5f, "the mix went past +60 dBFS at 1.0" },
                         { -1000.5f, "the mix went past +60 dBFS at 1.0" },
                         { 999.0f, nullptr } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.value);
        BrokenSource::brokenValue = r.value;
        // Declared before the edit so that it is destroyed after it, since the edit refers to the
        // engine. Each row gets a fresh one.
        auto engine = kestrun::createRenderEngine();
        // The type has to be registered before the plugin cache can create it by name.
        engine->getPluginManager().createBuiltInType<BrokenSource>();
        audio::Edit edit (*engine);
        edit.ensureNumberOfAudioTracks (1);
        audio::getAudioTracks (edit)[0]->pluginList.insertPlugin (edit.getPluginCache().createNewPlugin ("testBroken", {}), 0);

        const auto folder = test::makeTempFolder ("nan");
        const auto out = folder.getChildFile ("mix.wav");
        out.replaceWithText ("the good render");
        kestrun::RenderSummary summary;
        const auto rendered = kestrun::renderEditToWav (edit, 2.0, out, {}, true, {}, summary);

        if (r.failure == nullptr)
        {
            EXPECT_TRUE (rendered.wasOk()) << rendered.getErrorMessage();
            // The summary reports the true linear peak, far above full scale, and not a value
            // clipped to 1.
            EXPECT_NEAR (summary.peak, 999.0f, 1.0f);
            continue;
        }
        EXPECT_TRUE (rendered.failed());
        EXPECT_TRUE (rendered.getErrorMessage().startsWith (r.failure)) << rendered.getErrorMessage();
        // The failure comes halfway through the 2 s render, when audio has already been produced,
        // yet the old file must still be intact.
        EXPECT_EQ (out.loadFileAsString(), "the good render");
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1); // no temporary file left
    }
}
