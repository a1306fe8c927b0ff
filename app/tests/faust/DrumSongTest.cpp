// Drum tracks through the engine: songs whose tracks name drum designs,
// built by the bridge and rendered offline at 48 kHz.
#include "DesignProbe.h"
#include "TestSupport.h"

#include "bridge/EditBuilder.h"
#include "faust/drums/DrumDesigns.h"
#include "kestrun/Kestrun.h"
#include "song/Song.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw;

namespace
{
struct DrumSong : public ::testing::Test
{
    DrumSong() : engine (kestrun::createRenderEngine()) {}

    // Renders the song's first `seconds` (left channel of the mix).
    std::vector<float> render (const Song& song, double seconds)
    {
        auto edit = buildEdit (*engine, song);
        EXPECT_NE (edit, nullptr);
        if (edit == nullptr)
            return {};
        audio::Renderer::Parameters p (*edit);
        p.time = { 0.0, seconds };
        p.sampleRateForAudio = 48000.0;
        p.blockSizeForAudio = 512;
        juce::AudioBuffer<float> out;
        const auto result = audio::Renderer::renderToBuffer (p, out);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return std::vector<float> (out.getReadPointer (0), out.getReadPointer (0) + out.getNumSamples());
    }

    std::unique_ptr<audio::Engine> engine;
};

SongNote drumNote (double start, double length, int pitch, double velocity = 0.8)
{
    SongNote n;
    n.start = start;
    n.len = length;
    n.pitch = pitch;
    n.vel = velocity;
    return n;
}

SongTrack drumTrack (const juce::String& design, std::vector<SongNote> notes)
{
    SongTrack t;
    t.name = design;
    t.sourceKind = "faust";
    t.sourceRef = design;
    t.notes = std::move (notes);
    return t;
}

// 120 bpm: one beat is half a second.
Song songOf (std::vector<SongTrack> tracks, double bars = 4.0)
{
    Song s;
    s.bpm = 120.0;
    s.lengthBars = bars;
    s.tracks = std::move (tracks);
    return s;
}

size_t at (double seconds) { return (size_t) (seconds * 48000.0); }

double energy (const std::vector<float>& x, double from, double to)
{
    double e = 0.0;
    for (size_t i = at (from); i < at (to) && i < x.size(); ++i)
        e += (double) x[i] * x[i];
    return e;
}

std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& f)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (f.createInputStream().release(), true));
}

struct Stem
{
    std::vector<float> left;
    float peak = 0.0f;
    double rms = 0.0;
};

Stem readStem (const juce::File& f)
{
    Stem s;
    auto reader = readWav (f);
    EXPECT_NE (reader, nullptr) << f.getFullPathName();
    if (reader == nullptr)
        return s;
    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    s.left.assign (audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples());
    s.peak = audio.getMagnitude (0, 0, audio.getNumSamples());
    s.rms = audio.getRMSLevel (0, 0, audio.getNumSamples());
    return s;
}

juce::File renderStems (const char* songName)
{
    const auto folder = test::makeTempFolder ("drum stems").getChildFile (songName);
    int code = kestrun::run (
        { "render-stems",
          test::sourceRoot().getChildFile (juce::String ("songs/") + songName + ".json").getFullPathName(),
          folder.getFullPathName() },
        [] (const juce::String&) {});
    EXPECT_EQ (code, 0);
    return folder;
}
} // namespace

TEST_F (DrumSong, AKick808TrackRestsAtTheNotesPitch)
{
    // C2 and C3: 65.4 and 130.8 Hz once the 70 ms sweep is over.
    const auto out = render (songOf ({ drumTrack ("kick_808", { drumNote (0.0, 0.25, 36), drumNote (4.0, 0.25, 48) }) }), 3.0);
    EXPECT_NEAR (test::zeroCrossingFrequency (out, at (0.1), at (0.8), 48000.0), 65.406, 0.2);
    EXPECT_NEAR (test::zeroCrossingFrequency (out, at (2.1), at (2.8), 48000.0), 130.81, 0.3);
}

TEST_F (DrumSong, AOneShotNoteRingsOnPastItsNoteOff)
{
    // A quarter-beat note (125 ms): one-shot, the kick rings for its decay;
    // played as a sustained voice it fades 150 ms after the note-off.
    auto oneShot = drumTrack ("kick_808", { drumNote (0.0, 0.25, 36) });
    auto sustained = oneShot;
    sustained.oneshot = 0;
    const auto rings = render (songOf ({ oneShot }), 1.0);
    const auto cut = render (songOf ({ sustained }), 1.0);
    EXPECT_GT (energy (rings, 0.35, 0.6), 100.0 * energy (cut, 0.35, 0.6) + 1.0);
    EXPECT_EQ (test::peakAbs (cut, at (0.3), at (0.6)), 0.0f);
}

TEST_F (DrumSong, RideHitsOverlapWhileHatHitsCutEachOther)
{
    // The energy after a second hit, with and without a first hit half a
    // second (ride) or a quarter second (hat) before it. The ride takes a new
    // voice and the first keeps ringing; the hat's one voice restarts.
    auto ratio = [&] (const char* design, float decay, double second, double windowEnd)
    {
        auto both = drumTrack (design, { drumNote (0.0, 0.25, 60), drumNote (second * 2.0, 0.25, 60) });
        auto alone = drumTrack (design, { drumNote (second * 2.0, 0.25, 60) });
        both.params = { { "decay", decay }, { "drift", 0.0f } };
        alone.params = { { "decay", decay }, { "drift", 0.0f } };
        const auto a = render (songOf ({ both }), windowEnd);
        const auto b = render (songOf ({ alone }), windowEnd);
        return energy (a, second + 0.01, windowEnd) / energy (b, second + 0.01, windowEnd);
    };
    EXPECT_GT (ratio ("ride_cymbal", 2.2f, 0.5, 1.5), 1.3);
    EXPECT_NEAR (ratio ("hat", 0.6f, 0.25, 0.6), 1.0, 0.2);
}

TEST_F (DrumSong, EveryDesignPlaysFromASongWithOutOfRangeAndUnknownParameters)
{
    // Every control far outside its range (the engine parameter clamps it),
    // an unknown label (ignored), and notes across the keyboard.
    std::vector<SongTrack> tracks;
    for (const auto& entry : faust::drumDesigns())
    {
        auto t =
            drumTrack (entry.name, { drumNote (0.0, 0.5, 36, 1.0), drumNote (1.0, 0.25, 60, 0.3), drumNote (2.0, 1.0, 84, 0.7) });
        test::RecordingUI ui;
        std::unique_ptr<dsp> d (entry.create());
        d->buildUserInterface (&ui);
        int i = 0;
        for (const auto& c : ui.controls)
            if (!c.isButton && c.label != "freq" && c.label != "gain")
                t.params[c.label] = (i++ % 2 == 0) ? c.max * 100.0f + 1000.0f : c.min - 1000.0f;
        t.params["no_such_control"] = 5.0f;
        tracks.push_back (t);
    }
    for (const auto& t : tracks)
    {
        const auto out = render (songOf ({ t }, 2.0), 4.0);
        ASSERT_EQ (out.size(), at (4.0));
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_TRUE (std::isfinite (out[i])) << t.name << " " << i;
        EXPECT_GT (test::peakAbs (out, 0, out.size()), 0.001f) << t.name;
    }
}

TEST (DrumSongs, TheDemoSongsDrumsSoundInTheirStems)
{
    const auto folder = renderStems ("demo_track");
    const auto kick = readStem (folder.getChildFile ("01 Kick.wav"));
    const auto snare = readStem (folder.getChildFile ("02 Snare.wav"));
    const auto hats = readStem (folder.getChildFile ("03 Hats.wav"));
    EXPECT_GT (kick.peak, 0.3f);
    EXPECT_GT (snare.peak, 0.1f);
    EXPECT_GT (hats.peak, 0.05f);
    EXPECT_GT (kick.rms, 0.05);
    EXPECT_GT (snare.rms, 0.005);
    EXPECT_GT (hats.rms, 0.002);

    // The kick pattern's first note is song beat 16: 7.742 s at 124 bpm.
    size_t first = 0;
    while (first < kick.left.size() && std::fabs (kick.left[first]) < 1e-4f)
        ++first;
    EXPECT_NEAR ((double) first / 48000.0, 16.0 * 60.0 / 124.0, 0.001);
}

TEST (DrumSongs, TheTestSongsDrumsSoundInTheirStems)
{
    const auto folder = renderStems ("v1_test");
    for (const char* stem : { "01 kick.wav", "02 snare.wav", "03 hat.wav" })
    {
        const auto s = readStem (folder.getChildFile (stem));
        EXPECT_GT (s.peak, 0.05f) << stem;
        EXPECT_GT (s.rms, 0.002) << stem;
    }
}
