// Song tracks on the wind designs, built into an engine edit and rendered
// offline: pitch, the trumpet's one legato voice, the accordion's chords, and
// hostile parameter values.
#include "TestSupport.h"
#include "audioengine/AudioEngine.h"
#include "base/AppRoot.h"
#include "bridge/EditBuilder.h"
#include "bridge/EngineBehaviour.h"
#include "plugins/PluginTypes.h"
#include "song/Song.h"

#include "faust/winds/WindDesigns.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw;

namespace
{
// Lets the engine run without a sound card: it does not open an audio device by itself, and its
// project paths start at the app root.
struct QuietBehaviour : public MivodawEngineBehaviour
{
    QuietBehaviour() : MivodawEngineBehaviour ({}) {}
    base::ProjectPaths getProjectPaths() override { return { appRoot() }; }
    bool autoInitialiseDeviceManager() override { return false; }
};

// The renderer and the measuring helpers must share this rate; if they differed, every measured
// frequency would be off by their ratio.
constexpr double windRate = 48000.0;

struct WindTracks : public ::testing::Test
{
    WindTracks()
    {
        engine = std::make_unique<audio::Engine> ("mivodaw", nullptr, std::make_unique<QuietBehaviour>());
        // Registered in the constructor so that the plugin types are known before a test builds
        // its first edit.
        registerPluginTypes (engine->getPluginManager());
    }

    ~WindTracks() override { engine.reset(); }

    static SongTrack track (const juce::String& design, std::vector<SongNote> notes)
    {
        SongTrack t;
        t.name = design;
        t.sourceKind = "faust";
        t.sourceRef = design;
        t.notes = std::move (notes);
        return t;
    }

    // Start and length are in beats, pitch is a MIDI note number. At 120 bpm a note with start 1
    // and length 3 sounds from 0.5 s to 2.0 s.
    static SongNote note (double start, double len, int pitch, double vel = 0.8)
    {
        SongNote n;
        n.start = start;
        n.len = len;
        n.pitch = pitch;
        n.vel = vel;
        return n;
    }

    // Builds the song into an edit, renders it offline from 0 to the given seconds and returns a
    // copy of the first channel. If the edit can't be built the result is empty, so callers assert
    // the size before they index into it.
    std::vector<float> render (const Song& song, double seconds)
    {
        auto edit = buildEdit (*engine, song);
        // A fatal gtest assertion needs a function returning void, hence the expectation followed
        // by an explicit early return.
        EXPECT_NE (edit, nullptr);
        if (edit == nullptr)
            return {};
        audio::Renderer::Parameters p (*edit);
        p.time = { 0.0, seconds };
        p.sampleRateForAudio = windRate;
        p.blockSizeForAudio = 512;
        juce::AudioBuffer<float> out;
        EXPECT_TRUE (audio::Renderer::renderToBuffer (p, out).wasOk());
        return std::vector<float> (out.getReadPointer (0), out.getReadPointer (0) + out.getNumSamples());
    }

    std::unique_ptr<audio::Engine> engine;
};

// Rounds instead of truncating, so a product that lands just under a whole sample does not lose
// one.
size_t at (double seconds) { return (size_t) std::lround (seconds * windRate); }

// Amplitude of the component at hz over [from, to) (Hann-windowed DFT bin).
double amplitude (const std::vector<float>& x, size_t from, size_t to, double hz)
{
    double re = 0.0, im = 0.0;
    const double n = (double) (to - from);
    for (size_t i = from; i < to; ++i)
    {
        // The window fades both ends of the range to zero, which keeps a strong partial from
        // leaking into the bins of distant frequencies. The range must not be empty, as its length
        // is a divisor.
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) (i - from) / n);
        re += w * x[i] * std::cos (2.0 * M_PI * hz * (double) i / windRate);
        im += w * x[i] * std::sin (2.0 * M_PI * hz * (double) i / windRate);
    }
    // A sine of amplitude A correlates to A * n / 2, and the window's mean of 0.5 halves that to A
    // * n / 4; multiplying by 4 / n gives back A.
    return 4.0 * std::sqrt (re * re + im * im) / n;
}

// The strongest component between lo and hi, refined to 0.01 Hz.
double strongest (const std::vector<float>& x, size_t from, size_t to, double lo, double hi)
{
    // Below any real amplitude, so the first candidate is always taken, even in silence.
    double best = lo, bestA = -1.0;
    // Each pass searches one step either side of the last best. With a peak at 440, the passes
    // cover 420 to 460, then 439 to 441, then 439.9 to 440.1, which costs far fewer bins than 0.01
    // Hz steps throughout.
    for (double step : { 1.0, 0.1, 0.01 })
    {
        for (double hz = lo; hz <= hi; hz += step)
        {
            const double a = amplitude (x, from, to, hz);
            if (a > bestA)
            {
                bestA = a;
                best = hz;
            }
        }
        lo = best - step;
        hi = best + step;
    }
    return best;
}

double windRmsOf (const std::vector<float>& x, size_t from, size_t to)
{
    double s = 0.0;
    for (size_t i = from; i < to; ++i)
        s += (double) x[i] * x[i];
    return std::sqrt (s / (double) (to - from));
}
} // namespace

TEST_F (WindTracks, AFluteLeadTrackPlaysA4At440Hz)
{
    Song song;
    song.bpm = 120.0;
    song.lengthBars = 1.0;
    song.tracks = { track ("flute_lead", { note (0.0, 3.0, 69) }) };
    const auto out = render (song, 1.5);
    ASSERT_GE (out.size(), at (1.4));
    // Starting at 0.4 s leaves the attack out, and a full second of steady tone makes the peak
    // narrow enough for the 0.1 Hz tolerance.
    EXPECT_NEAR (strongest (out, at (0.4), at (1.4), 420.0, 460.0), 440.0, 0.1);
    EXPECT_GT (amplitude (out, at (0.4), at (1.4), 440.0), 0.05);
}

TEST_F (WindTracks, TheTrumpetPlaysOverlappingNotesAsOneGlidingVoice)
{
    Song song;
    song.bpm = 120.0; // a beat is 0.5 s
    song.lengthBars = 2.0;
    // A4 lasts from 0 to 1.0 s and C5 from 0.5 to 2.0 s, so the two overlap for half a second.
    auto trumpet = track ("trumpet_lead", { note (0.0, 2.0, 69), note (1.0, 3.0, 72) });
    // Vibrato would move the pitch inside the short windows measured below.
    trumpet.params = { { "vibrato", 0.0f } };
    song.tracks = { trumpet };
    const auto out = render (song, 2.2);
    ASSERT_GE (out.size(), at (2.1));
    // Three semitones above A4, about 523.25 Hz.
    const double c5 = 440.0 * std::pow (2.0, 3.0 / 12.0);

    // One voice: after the glide only C5 sounds, A4 is gone though its note still holds.
    EXPECT_NEAR (strongest (out, at (0.8), at (0.95), 400.0, 600.0), c5, 3.0);
    // A4 is held until 1.0 s, so a second voice would still show at 440 Hz in this window.
    EXPECT_LT (amplitude (out, at (0.8), at (0.95), 440.0), 0.05 * amplitude (out, at (0.8), at (0.95), c5));
    // No new attack at the second note: the level carries on through the change.
    EXPECT_GT (windRmsOf (out, at (0.5), at (0.51)), 0.6 * windRmsOf (out, at (0.45), at (0.5)));
    // A glide, not a jump: 10 ms after the change the pitch is still on its way.
    const double early = strongest (out, at (0.5), at (0.53), 400.0, 600.0);
    // The pitch must have left 440 Hz but still be below about 520 Hz, so both a late change and
    // an instant one fail.
    EXPECT_GT (early, 442.0);
    EXPECT_LT (early, c5 - 3.0);
}

TEST_F (WindTracks, AnAccordionChordSoundsThreeVoices)
{
    Song song;
    song.bpm = 120.0;
    song.lengthBars = 1.0;
    song.tracks = { track ("accordion", { note (0.0, 3.0, 57), note (0.0, 3.0, 61), note (0.0, 3.0, 64) }) };
    const auto out = render (song, 1.5);
    ASSERT_GE (out.size(), at (1.4));
    for (int pitch : { 57, 61, 64 })
    {
        // Equal temperament from A4: pitch 57 is twelve semitones down, which gives 220 Hz.
        const double hz = 440.0 * std::pow (2.0, (pitch - 69) / 12.0);
        EXPECT_GT (amplitude (out, at (0.3), at (1.4), hz), 0.01) << pitch;
    }
    // Pitch 59, about 247 Hz, lies between two chord notes and is not played. Its low level shows
    // that the checks above found real notes and not broadband sound.
    EXPECT_LT (amplitude (out, at (0.3), at (1.4), 440.0 * std::pow (2.0, (59 - 69) / 12.0)), 0.003);
}

TEST_F (WindTracks, OutOfRangeAndUnknownParametersStillRenderFinite)
{
    // Counts the designs. It varies the pitches from one to the next, and its parity picks whether
    // the parameters are pushed far up or far down.
    int k = 0;
    for (const auto& e : faust::windDesigns())
    {
        Song song;
        song.bpm = 120.0;
        song.lengthBars = 2.0;
        // The first pitch stays within 24 to 113 and the second within 45 to 100, so both remain
        // valid MIDI notes for any k. For k = 13, 7 * 13 = 91 wraps to 1 and gives 25.
        auto t = track (e.name, { note (0.0, 1.5, 24 + (7 * k) % 90), note (2.0, 1.5, 100 - (5 * k) % 60, 1.0) });
        // Every label a wind design has, far outside any range, and a label none has.
        for (const char* label : { "attack", "air", "bark", "beat", "bellows", "bellowsrate", "bend", "bite", "bloom",
                                   "breath", "bright", "buzz", "chiff", "cry", "cryrate", "cup", "dark", "decay",
                                   "drift", "drone", "dronelevel", "glide", "grace", "grit", "growl", "muraiki",
                                   "musette", "nasal", "odd", "press", "reed", "release", "scoop", "swell", "tone",
                                   "vibrate", "vibrato", "warmth" })
            t.params[label] = (k % 2 == 0) ? 1.0e6f : -1.0e6f;
        t.params["no_such_control"] = 3.0f;
        // The second track names a design that does not exist; the song must still build and
        // render with it.
        song.tracks = { t, track ("no_such_wind", { note (0.0, 2.0, 60) }) };
        const auto out = render (song, 4.0);
        ASSERT_GE (out.size(), at (3.9)) << e.name;
        double energy = 0.0;
        for (size_t i = 0; i < out.size(); ++i)
        {
            // Fatal, so one bad sample ends the test with its design and position instead of
            // reporting thousands.
            ASSERT_TRUE (std::isfinite (out[i])) << e.name << " sample " << i;
            energy += (double) out[i] * out[i];
        }
        // Silence is finite too, so this keeps an output of nothing but zeros from passing.
        EXPECT_GT (energy, 0.0) << e.name;
        ++k;
    }
}
