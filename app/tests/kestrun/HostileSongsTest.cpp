// Songs a new user makes without thinking twice, rendered by the renderer:
// notes back to back on a design without a gate.
#include "TestSupport.h"
#include "kestrun/Kestrun.h"
#include "song/SongFile.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
struct Run
{
    int code = 0;
    juce::StringArray lines;
};

Run runKestrun (juce::StringArray args)
{
    Run r;
    r.code = kestrun::run (args, [&] (const juce::String& line) { r.lines.add (line); });
    return r;
}

std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& f)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (f.createInputStream().release(), true));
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

    const auto r = runKestrun ({ "render", song.getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (r.code, 0) << r.lines.joinIntoString ("\n");
    EXPECT_TRUE (r.lines[r.lines.size() - 1].startsWith ("kestrun: rendered ")) << r.lines.joinIntoString ("\n");
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*_temp*").size(), 0);

    auto reader = readWav (out);
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    EXPECT_GT (audio.getRMSLevel (0, 48000, 24000), 0.05f); // the second note sounds
}
