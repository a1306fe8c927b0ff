// Songs a new user makes without thinking twice, rendered by the renderer:
// notes back to back on a design without a gate, a voice that leaves its
// range, audio clips naming forged files.
#include "Support/ForgedAudio.h"
#include "TestSupport.h"
#include "kestrun/Kestrun.h"
#include "song/SongFile.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
struct HostileRun
{
    int code = 0;
    juce::StringArray lines;
};

HostileRun runHostile (juce::StringArray args)
{
    HostileRun r;
    r.code = kestrun::run (args, [&] (const juce::String& line) { r.lines.add (line); });
    return r;
}

std::unique_ptr<juce::AudioFormatReader> readHostileWav (const juce::File& f)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (f.createInputStream().release(), true));
}

juce::File renderer() { return test::builtRenderer(); }

// Runs the renderer program with the fixture project root (for run-time
// compiled sources); answers its exit code and everything it printed.
std::pair<int, juce::String> runRenderer (const juce::StringArray& args)
{
    juce::ChildProcess child;
    juce::StringArray command { "/usr/bin/env",
                                "MIVODAW_ROOT=" + test::fixturesFolder().getChildFile ("plugins/root").getFullPathName(),
                                renderer().getFullPathName() };
    command.addArray (args);
    if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, {} };
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    return { (int) child.getExitCode(), output };
}

juce::AudioBuffer<float> readAll (const juce::File& f)
{
    auto reader = readHostileWav (f);
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

SongTrack sineTrack (std::vector<SongNote> notes)
{
    SongTrack t;
    t.name = "Sine";
    t.sourceRef = "test_sine";
    t.notes = std::move (notes);
    return t;
}
} // namespace

// The test tone has no gate: a note-off and the next note-on at one sample
// used to write through its missing gate and end the renderer.
TEST (KestrunHostileSongs, NotesBackToBackOnADesignWithoutAGateRender)
{
    const auto folder = test::makeTempFolder ("b2b");
    Song s;
    s.bpm = 120.0;
    s.lengthBars = 1.0;
    s.tracks = { sineTrack ({ { 0.0, 1.0, 60, 0.8, 1.0, {} }, { 1.0, 1.0, 62, 0.8, 1.0, {} } }) };
    const auto song = folder.getChildFile ("b2b.json");
    ASSERT_TRUE (saveSong (s, song));
    const auto out = folder.getChildFile ("b2b.wav");

    const auto r = runHostile ({ "render", song.getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (r.code, 0) << r.lines.joinIntoString ("\n");
    EXPECT_TRUE (r.lines[r.lines.size() - 1].startsWith ("kestrun: rendered ")) << r.lines.joinIntoString ("\n");
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*_temp*").size(), 0);

    auto reader = readHostileWav (out);
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    EXPECT_GT (audio.getRMSLevel (0, 48000, 24000), 0.05f); // the second note sounds
}

// A voice that turns non-finite (a run-time compiled design whose state blows
// up once a note is held for 0.3 s) beside a clean track: the mix renders and
// stays finite, the clean track's stem is bit-identical to the stem of a song
// without the faulty track, and the renderer prints the guard's line once.
TEST (KestrunHostileSongs, AVoiceThatTurnsNonFiniteIsSilencedNotSpread)
{
    if (! renderer().existsAsFile())
        GTEST_SKIP() << "the renderer is not built";

    const auto folder = test::makeTempFolder ("blowup");
    auto songWith = [&] (bool faulty, const juce::String& name)
    {
        Song s;
        s.bpm = 120.0;
        s.lengthBars = 1.0;
        SongTrack first;
        first.name = "Blowup";
        if (faulty)
        {
            first.sourceRef = "jit_blowup";
            first.notes = { { 0.0, 1.5, 60, 0.8, 1.0, {} }, { 0.0, 0.25, 64, 0.8, 1.0, {} }, { 2.0, 0.5, 67, 0.8, 1.0, {} } };
        }
        else
            first.sourceKind = "audio"; // the track keeps its place, and so the clean track's noise seed
        SongTrack clean;
        clean.name = "Clean";
        clean.sourceRef = "pad_warm";
        clean.notes = { { 0.0, 4.0, 48, 0.8, 1.0, {} }, { 1.0, 2.0, 55, 0.7, 1.0, {} } };
        s.tracks = { first, clean };
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (saveSong (s, file));
        return file;
    };
    const auto faultySong = songWith (true, "faulty.json");
    const auto cleanSong = songWith (false, "clean.json");
    const juce::String line = "[faust] jit_blowup: voice produced non-finite or runaway samples - silenced and reset";

    const auto mixFile = folder.getChildFile ("mix.wav");
    const auto [mixCode, mixOutput] = runRenderer ({ "render", faultySong.getFullPathName(), mixFile.getFullPathName() });
    ASSERT_EQ (mixCode, 0) << mixOutput;
    EXPECT_FALSE (mixOutput.contains ("non-finite at")) << mixOutput;
    int lines = 0;
    for (const auto& l : juce::StringArray::fromLines (mixOutput))
        lines += l == line ? 1 : 0;
    EXPECT_EQ (lines, 1) << mixOutput;
    const auto mix = readAll (mixFile);
    ASSERT_GT (mix.getNumSamples(), 96000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < mix.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (mix.getSample (c, i)));
    EXPECT_GT (mix.getRMSLevel (0, 0, 96000), 0.01f);

    const auto faultyStems = folder.getChildFile ("faulty stems"), cleanStems = folder.getChildFile ("clean stems");
    const auto [faultyCode, faultyOutput] = runRenderer ({ "render-stems", faultySong.getFullPathName(), faultyStems.getFullPathName() });
    ASSERT_EQ (faultyCode, 0) << faultyOutput;
    const auto [cleanCode, cleanOutput] = runRenderer ({ "render-stems", cleanSong.getFullPathName(), cleanStems.getFullPathName() });
    ASSERT_EQ (cleanCode, 0) << cleanOutput;
    EXPECT_FALSE (cleanOutput.contains ("non-finite"));

    const auto withFault = readAll (faultyStems.getChildFile ("02 Clean.wav"));
    const auto alone = readAll (cleanStems.getChildFile ("02 Clean.wav"));
    ASSERT_EQ (withFault.getNumSamples(), alone.getNumSamples());
    ASSERT_GT (alone.getRMSLevel (0, 0, alone.getNumSamples()), 0.01f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < alone.getNumSamples(); ++i)
            ASSERT_EQ (withFault.getSample (c, i), alone.getSample (c, i)) << "channel " << c << " sample " << i;

    // the faulty track's own stem: finite, and its later note sounds
    const auto faultyStem = readAll (faultyStems.getChildFile ("01 Blowup.wav"));
    ASSERT_GT (faultyStem.getNumSamples(), 60000);
    for (int i = 0; i < faultyStem.getNumSamples(); ++i)
        ASSERT_TRUE (std::isfinite (faultyStem.getSample (0, i)));
    EXPECT_GT (faultyStem.getRMSLevel (0, 48000, 12000), 0.02f); // the third note, 1.0 .. 1.25 s
}

// A song whose audio track names every forged file of the opener's table
// renders the rest: each file is refused (or read within its bytes) and the
// synth track sounds. A reader that never returned would end this test by
// the time-out.
TEST (KestrunHostileSongs, ASongNamingForgedAudioFilesRendersTheRest)
{
    const auto folder = test::makeTempFolder ("forged-song");
    Song s;
    s.bpm = 120.0;
    s.lengthBars = 1.0;
    SongTrack audioTrack;
    audioTrack.name = "Forged";
    audioTrack.sourceKind = "audio";
    int k = 0;
    for (const auto& f : test::forged::forgedFiles())
    {
        const juce::String name (f.name);
        const auto file = folder.getChildFile ("f" + juce::String (k++) + (name.contains ("aiff") ? ".aiff" : ".wav"));
        ASSERT_TRUE (test::forged::writeForged (file, f.bytes));
        SongAudioClip clip;
        clip.file = file.getFullPathName();
        clip.startBeat = 0.25 * k;
        clip.lengthBeats = 1.0;
        audioTrack.audioClips.push_back (clip);
    }
    s.tracks = { audioTrack, sineTrack ({ { 0.0, 4.0, 69, 0.8, 1.0, {} } }) };
    const auto song = folder.getChildFile ("forged.json");
    ASSERT_TRUE (saveSong (s, song));
    const auto out = folder.getChildFile ("forged.wav");

    const auto r = runHostile ({ "render", song.getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (r.code, 0) << r.lines.joinIntoString ("\n");
    auto reader = readHostileWav (out);
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    ASSERT_GT (audio.getNumSamples(), 48000);
    EXPECT_GT (audio.getRMSLevel (0, 24000, 24000), 0.05f); // the synth track sounds
    for (int i = 0; i < audio.getNumSamples(); ++i)
        ASSERT_TRUE (std::isfinite (audio.getSample (0, i)));
}

// A song that reaches past 100,000 bars (a billion bars, a note a trillion
// beats in, a clip as long as a number gets) is refused by the renderer
// program before it renders: it exits with 1, says which file and which
// value in one line, and writes nothing, neither the WAV nor its part file.
TEST (KestrunHostileSongs, ASongPastTheLimitIsRefusedAtOnceAndWritesNothing)
{
    if (! renderer().existsAsFile())
        GTEST_SKIP() << "the renderer is not built";

    struct Case
    {
        const char* what;
        const char* text;
        const char* value;
    };
    const Case cases[] {
        { "a billion bars", R"({ "lengthBars": 1e9, "tracks": [ { "name": "Sine", "notes": [ { "start": 0, "len": 1 } ] } ] })",
          "lengthBars 1000000000" },
        { "a note a trillion beats in",
          R"({ "lengthBars": 4, "tracks": [ { "name": "Sine", "notes": [ { "start": 1e12, "len": 1 } ] } ] })",
          "track 'Sine' note 1 start 1e+12 beats" },
        { "a clip as long as a number gets",
          R"({ "lengthBars": 4, "tracks": [ { "name": "Vox", "audioClips": [ { "file": "a.wav", "lengthBeats": 1e999 } ] } ] })",
          "track 'Vox' audio clip 1 length 1.797693135e+308 beats" },
    };
    for (const auto& c : cases)
        for (const char* command : { "render", "render-stems" })
        {
            SCOPED_TRACE (juce::String (c.what) + ", " + command);
            const auto folder = test::makeTempFolder ("far");
            const auto song = folder.getChildFile ("far.json");
            ASSERT_TRUE (song.replaceWithText (c.text));
            const auto out = folder.getChildFile (juce::String (command) == "render" ? "far.wav" : "stems");
            const auto [code, output] = runRenderer ({ command, song.getFullPathName(), out.getFullPathName() });
            EXPECT_EQ (code, 1);
            EXPECT_TRUE (output.contains ("kestrun: render failed: refused the song " + song.getFullPathName() + ": " + c.value
                                          + " is past the limit of 100000 bars"))
                << output;
            EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1) << "wrote something";
            EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);
        }
}

// The voices that once ran away, as a song writes them: the erhu's lowest
// notes held for seconds (+318.9 dBFS), a harpsichord whose stored "freq" is
// 1e6 (+130 dBFS on every note), the hand drums' top notes, and a run-time
// design that runs away with finite values, at a velocity of 0.8. Each
// renders at the voice's own level, unclipped, with no "CLIPPED" in the
// renderer's summary.
TEST (KestrunHostileSongs, VoicesThatRanAwayRenderUnclipped)
{
    const test::ScopedEnv root ("MIVODAW_ROOT", test::fixturesFolder().getChildFile ("plugins/root").getFullPathName().toRawUTF8());
    const auto folder = test::makeTempFolder ("runaway");
    struct Row
    {
        const char* design;
        std::vector<SongNote> notes;
        ParamMap params;
    };
    const Row rows[] = {
        { "erhu", { { 0.0, 14.0, 9, 0.8, 1.0, {} } }, {} },
        { "erhu", { { 0.0, 14.0, 0, 0.8, 1.0, {} } }, {} },
        { "harpsichord", { { 0.0, 1.0, 60, 0.8, 1.0, {} }, { 2.0, 1.0, 64, 0.8, 1.0, {} } }, { { "freq", 1.0e6f }, { "gain", 1.0e6f } } },
        { "darbuka", { { 0.0, 1.0, 120, 0.8, 1.0, {} }, { 2.0, 1.0, 127, 0.8, 1.0, {} } }, {} },
        { "conga", { { 0.0, 1.0, 127, 0.8, 1.0, {} } }, {} },
        { "tabla", { { 0.0, 1.0, 127, 0.8, 1.0, {} } }, {} },
        { "jit_runaway", { { 0.0, 4.0, 60, 0.8, 1.0, {} } }, {} },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.design);
        Song s;
        s.bpm = 120.0;
        s.lengthBars = 4.0;
        SongTrack t;
        t.name = r.design;
        t.sourceRef = r.design;
        t.notes = r.notes;
        t.params = r.params;
        s.tracks = { t };
        const auto song = folder.getChildFile ("runaway.json");
        ASSERT_TRUE (saveSong (s, song));
        const auto out = folder.getChildFile ("runaway.wav");
        const auto run = runHostile ({ "render", song.getFullPathName(), out.getFullPathName() });
        ASSERT_EQ (run.code, 0) << run.lines.joinIntoString ("\n");
        const auto summary = run.lines[run.lines.size() - 1];
        EXPECT_TRUE (summary.startsWith ("kestrun: rendered ")) << summary;
        EXPECT_FALSE (summary.contains ("CLIPPED")) << summary;
        const auto audio = readAll (out);
        ASSERT_GT (audio.getNumSamples(), 0);
        EXPECT_LE (audio.getMagnitude (0, audio.getNumSamples()), 1.0f);
    }
}
