// Song tracks on the string designs, built by the bridge and rendered by the
// engine: pitch, the ring after the note, the release of the bowed voice, a
// chord on the ensemble, and song text with bad parameter values.
#include "PluginTestSupport.h"

#include "base/AppRoot.h"
#include "audioengine/AudioEngine.h"
#include "bridge/EditBuilder.h"
#include "bridge/EngineBehaviour.h"
#include "plugins/PluginTypes.h"
#include "song/Song.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw;

namespace
{
struct StringTrackBehaviour : public MivodawEngineBehaviour
{
    StringTrackBehaviour() : MivodawEngineBehaviour ({}) {}
    base::ProjectPaths getProjectPaths() override { return { appRoot() }; }
    bool autoInitialiseDeviceManager() override { return false; }
};

class StringTracks : public ::testing::Test
{
protected:
    StringTracks()
    {
        engine = std::make_unique<audio::Engine> ("mivodaw", nullptr, std::make_unique<StringTrackBehaviour>());
        registerPluginTypes (engine->getPluginManager());
    }

    ~StringTracks() override
    {
        built.reset();
        engine.reset();
    }

    // One song track on the design with the notes (start and length in
    // beats at 120 bpm), built and rendered offline at 48 kHz.
    juce::AudioBuffer<float> play (const char* design, std::vector<SongNote> notes, double seconds, ParamMap params = {})
    {
        Song song;
        song.bpm = 120.0;
        song.lengthBars = std::ceil (seconds / 2.0) + 1.0;
        SongTrack t;
        t.name = "Strings";
        t.sourceKind = "faust";
        t.sourceRef = design;
        t.params = std::move (params);
        t.notes = std::move (notes);
        song.tracks = { t };
        built = buildEdit (*engine, song);
        EXPECT_NE (built, nullptr);
        audio::Renderer::Parameters p (*built);
        p.time = { 0.0, seconds };
        p.sampleRateForAudio = 48000.0;
        p.blockSizeForAudio = 512;
        juce::AudioBuffer<float> out;
        EXPECT_TRUE (audio::Renderer::renderToBuffer (p, out).wasOk());
        return out;
    }

    static SongNote note (double start, double length, int pitch, double velocity = 0.8)
    {
        SongNote n;
        n.start = start;
        n.len = length;
        n.pitch = pitch;
        n.vel = velocity;
        return n;
    }

    std::unique_ptr<audio::Engine> engine;
    std::unique_ptr<audio::Edit> built;
};

// The pitch by autocorrelation of a window of the left channel, the best lag
// between 1 kHz and 40 Hz refined by a parabola through its neighbours.
double stringPitchOf (const juce::AudioBuffer<float>& out, int from, int window)
{
    const float* x = out.getReadPointer (0);
    auto corr = [&] (int lag) {
        double r = 0.0;
        for (int i = from; i < from + window; ++i)
            r += (double) x[i] * x[i + lag];
        return r;
    };
    int bestLag = 0;
    double best = -1.0;
    for (int lag = 48000 / 1000; lag <= 48000 / 40; ++lag)
        if (const double r = corr (lag); r > best)
        {
            best = r;
            bestLag = lag;
        }
    const double a = corr (bestLag - 1), b = corr (bestLag), c = corr (bestLag + 1);
    return 48000.0 / (bestLag + 0.5 * (a - c) / (a - 2.0 * b + c));
}

float stringPeakOf (const juce::AudioBuffer<float>& out, int from, int to)
{
    float peak = 0.0f;
    for (int c = 0; c < out.getNumChannels(); ++c)
        for (int i = from; i < to; ++i)
            peak = std::max (peak, std::abs (out.getSample (c, i)));
    return peak;
}

// The last sample of the render that is not exactly 0 on either channel.
int lastSound (const juce::AudioBuffer<float>& out)
{
    for (int i = out.getNumSamples() - 1; i >= 0; --i)
        if (out.getSample (0, i) != 0.0f || out.getSample (1, i) != 0.0f)
            return i;
    return -1;
}

// The amplitude of the component at hz over [from, to) of the left channel
// (a Hann-windowed single-bin DFT, corrected for the window's gain).
double levelAt (const juce::AudioBuffer<float>& out, int from, int to, double hz)
{
    const float* x = out.getReadPointer (0);
    const int n = to - from;
    double re = 0.0, im = 0.0;
    for (int k = 0; k < n; ++k)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * k / (n - 1));
        const double phase = 2.0 * M_PI * hz * k / 48000.0;
        re += w * x[from + k] * std::cos (phase);
        im -= w * x[from + k] * std::sin (phase);
    }
    return std::sqrt (re * re + im * im) * 4.0 / n;
}
} // namespace

// A3 (note 57) on "nylon_guitar": 220 Hz, ringing on after its note-off
// until it is silent and its voice is freed.
TEST_F (StringTracks, ANylonGuitarPlaysItsNoteAndRingsOnUntilItsVoiceIsFreed)
{
    const auto out = play ("nylon_guitar", { note (0.0, 1.0, 57, 0.9) }, 24.0);
    EXPECT_NEAR (stringPitchOf (out, 6000, 12000), 220.0, 1.0);

    const float held = stringPeakOf (out, 0, 24000);
    EXPECT_GT (held, 0.05f);
    EXPECT_LT (held, 1.0f);
    // The note ends at 0.5 s: the string rings on through it at its pitch.
    EXPECT_GT (stringPeakOf (out, 24000, 26400), 0.6f * stringPeakOf (out, 21600, 24000));
    EXPECT_NEAR (stringPitchOf (out, 48000, 12000), 220.0, 1.0);

    // Once the tail has fallen under the host's silence threshold the voice
    // is freed: from then on nothing computes it and the track is exactly 0
    // (the string alone would ring on at ever smaller levels for a minute).
    const int last = lastSound (out);
    EXPECT_GT (last, 48000 * 3);
    EXPECT_LT (last, out.getNumSamples() - 48000);
    EXPECT_LT (stringPeakOf (out, last - 4800, last + 1), 1.0e-4f);
    EXPECT_GT (stringPeakOf (out, last - 4800, last + 1), 0.0f);
}

// An "erhu" note releases at its note-off: 0.2 s later the voice is exactly
// silent.
TEST_F (StringTracks, AnErhuNoteReleasesAtItsNoteOff)
{
    const auto out = play ("erhu", { note (0.0, 1.0, 62) }, 2.0);
    EXPECT_NEAR (stringPitchOf (out, 9600, 9600), 293.66, 4.0); // D4, under a vibrato that is fading in
    EXPECT_GT (stringPeakOf (out, 19200, 24000), 0.05f);
    const int last = lastSound (out);
    EXPECT_GT (last, 24000);
    EXPECT_LE (last, 24000 + (int) (0.2 * 48000) + 512);
}

// A three-note chord on "strings_disco" sounds three voices.
TEST_F (StringTracks, AChordOnTheDiscoStringsSoundsThreeVoices)
{
    const auto out = play ("strings_disco", { note (0.0, 4.0, 57), note (0.0, 4.0, 61), note (0.0, 4.0, 64) }, 1.5);
    auto hz = [] (int midi) { return 440.0 * std::pow (2.0, (midi - 69) / 12.0); };
    double quietest = 1.0;
    for (int midi : { 57, 61, 64 })
        quietest = std::min (quietest, levelAt (out, 24000, 72000, hz (midi)));
    EXPECT_GT (quietest, 0.005);
    EXPECT_LT (levelAt (out, 24000, 72000, hz (59)), 0.1 * quietest);

}

// Song text may carry any number under a design's labels and labels no
// design has: every string design renders finite sound, notes at both ends
// of the keyboard included. (The note's frequency is the host's to write.)
TEST_F (StringTracks, OutOfRangeAndUnknownParametersRenderFinite)
{
    const ParamMap wild { { "sustain", 50.0f }, { "buzz", -3.0f },   { "drive", 1.0e9f },   { "lush", 4.0f },
                          { "decay", -1.0f },   { "tone", -500.0f }, { "damp", 1.0e7f },    { "vibrato", 100.0f },
                          { "attack", -2.0f },  { "pick", 7.0f },    { "no_such", 1.0f },   { "", 3.0f } };
    for (const auto& row : { "banjo", "clean_chime_guitar", "erhu", "fiddle", "fuzz_guitar", "guitar_grit", "harp",
                             "harpsichord", "highgain_guitar", "nylon_guitar", "oud", "pluck", "pluck2", "pm_string", "saz",
                             "sitar", "strings_disco", "strings_stacc", "tanpura_drone", "tumbi", "upright_bass" })
    {
        const auto out = play (row, { note (0.0, 1.0, 48), note (0.5, 1.0, 96), note (1.0, 1.0, 24) }, 1.5, wild);
        bool finite = true;
        for (int c = 0; c < out.getNumChannels(); ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                finite = finite && std::isfinite (out.getSample (c, i));
        EXPECT_TRUE (finite) << row;
        EXPECT_GT (stringPeakOf (out, 0, out.getNumSamples()), 0.0f) << row;
    }
}

