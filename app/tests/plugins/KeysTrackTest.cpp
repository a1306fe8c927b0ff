// Song tracks on the keys, organ and mallet designs, built into an edit and
// rendered by the engine: pitch, chords, one-shot and sustained notes, and
// parameters a song gets wrong.
#include "EnginePluginSupport.h"
#include "bridge/EditBuilder.h"
#include "faust/keys/KeysDesigns.h"
#include "plugins/FaustVisitors.h"
#include "song/Song.h"

#include <faust/dsp/dsp.h>

#include <cmath>

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
// Start and length are in beats, so at the 120 BPM that songOn sets, a length of 2.0 lasts one
// second.
SongNote note (double startBeat, double lengthBeats, int pitch, double velocity = 0.8)
{
    SongNote n;
    n.start = startBeat;
    n.len = lengthBeats;
    n.pitch = pitch;
    n.vel = velocity;
    return n;
}

// A song at 120 BPM (half a second a beat) with one track on the design.
Song songOn (const juce::String& design, std::vector<SongNote> notes, ParamMap params = {})
{
    SongTrack t;
    t.name = "Keys";
    t.sourceKind = "faust";
    t.sourceRef = design;
    t.notes = std::move (notes);
    t.params = std::move (params);
    Song song;
    song.bpm = 120.0;
    song.lengthBars = 4.0;
    song.tracks = { t };
    return song;
}

// Equal temperament around A4: note 69 gives 440 Hz, 57 gives 220 Hz and 60 gives about 261.6 Hz.
double hzOf (int midiNote) { return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0); }

// Amplitude of the component at hz in [from, to) seconds (Hann-windowed DFT bin).
double amplitudeAt (const juce::AudioBuffer<float>& b, double fromSeconds, double toSeconds, double hz, double rate = 48000.0)
{
    // Only channel 0 is read, and the render has to reach toSeconds, since nothing here checks the
    // buffer's length.
    const int start = (int) (fromSeconds * rate), n = (int) ((toSeconds - fromSeconds) * rate);
    const float* x = b.getReadPointer (0, start);
    double re = 0.0, im = 0.0;
    for (int k = 0; k < n; ++k)
    {
        // The Hann window fades both ends to zero, so a strong partial that doesn't fit the window
        // in whole cycles leaks little into the bins of its neighbours.
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * k / (n - 1));
        re += w * x[k] * std::cos (2.0 * M_PI * hz * k / rate);
        im -= w * x[k] * std::sin (2.0 * M_PI * hz * k / rate);
    }
    // A sine of amplitude A correlates to A/2 times the window's sum, which is about n/2. That
    // makes A * n / 4, and the factor 4 / n turns it back into A.
    return std::sqrt (re * re + im * im) * 4.0 / n;
}

class KeysTrack : public PluginEngineFixture
{
protected:
    // Replaces the fixture's edit on each call, so one test can render several songs in turn. The
    // checks are EXPECT because gtest's ASSERT macros can't be used in a function that returns a
    // value.
    juce::AudioBuffer<float> play (const Song& song, double seconds)
    {
        juce::StringArray problems;
        edit = buildEdit (*engine, song, &problems);
        EXPECT_NE (edit, nullptr);
        EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString ("; ");
        return render (seconds, 48000.0, 512);
    }
};
} // namespace

TEST_F (KeysTrack, RhodesPlaysA3At220HzAndA4At440Hz)
{
    // At half a second a beat the notes sound from 0 to 1 s and from 2 to 3 s. Each 0.4 s reading
    // starts half a second into its note, at samples 24000 and 120000, clear of the attack and of
    // the other note.
    const auto out = play (songOn ("rhodes", { note (0.0, 2.0, 57), note (4.0, 2.0, 69) }), 3.0);
    EXPECT_NEAR (fundamentalHz (out.getReadPointer (0, 24000), 19200, 48000.0, 100.0, 1000.0), 220.0, 1.0);
    EXPECT_NEAR (fundamentalHz (out.getReadPointer (0, 120000), 19200, 48000.0, 100.0, 1000.0), 440.0, 2.0);
}

TEST_F (KeysTrack, AJazzPianoChordSoundsThreeVoices)
{
    const auto out = play (songOn ("jazz_piano", { note (0.0, 4.0, 60), note (0.0, 4.0, 64), note (0.0, 4.0, 67) }), 1.5);
    // The levels are judged against the strongest of the three, so the test doesn't depend on how
    // loud the design is.
    const double loudest = std::max ({ amplitudeAt (out, 0.1, 1.1, hzOf (60)), amplitudeAt (out, 0.1, 1.1, hzOf (64)),
                                       amplitudeAt (out, 0.1, 1.1, hzOf (67)) });
    for (int pitch : { 60, 64, 67 })
        EXPECT_GT (amplitudeAt (out, 0.1, 1.1, hzOf (pitch)), 0.3 * loudest) << pitch;
    // These two pitches were not played. The nearest, 65 at 349 Hz, lies about 20 Hz from note 64,
    // while a one-second Hann window spreads a steady partial only about 2 Hz to each side, so a
    // level here would be real sound and not leakage.
    for (int pitch : { 62, 65 })
        EXPECT_LT (amplitudeAt (out, 0.1, 1.1, hzOf (pitch)), 0.02 * loudest) << pitch;
}

// The host plays marimba as a one-shot: its note-off changes nothing. A
// sustained design (kalimba) is cut by its note-off.
TEST_F (KeysTrack, AMarimbaNoteRingsOnPastItsNoteOff)
{
    for (const char* design : { "marimba", "kalimba" })
    {
        SCOPED_TRACE (design);
        // 0.1 beats puts this note-off at 0.05 s, while the 4-beat note below ends at 2 s, after
        // the render. The two renders therefore differ only in whether a note-off arrives.
        const auto shortNote = play (songOn (design, { note (0.0, 0.1, 69) }), 1.0);
        const auto longNote = play (songOn (design, { note (0.0, 4.0, 69) }), 1.0);
        float difference = 0.0f;
        for (int i = 0; i < shortNote.getNumSamples(); ++i)
            difference = std::max (difference, std::fabs (shortNote.getSample (0, i) - longNote.getSample (0, i)));
        const float lateLevel = shortNote.getRMSLevel (0, 14400, 4800); // 0.3 .. 0.4 s
        if (std::string (design) == "marimba")
        {
            EXPECT_LT (difference, 1.0e-6f);
            EXPECT_GT (lateLevel, 0.01f);
        }
        else
        {
            // The kalimba is the counter-check: it shows that the note-off does reach the voice,
            // without which the marimba's match would prove nothing.
            EXPECT_GT (difference, 0.01f);
            EXPECT_LT (lateLevel, 1.0e-5f);
        }
    }
}

TEST_F (KeysTrack, AHeldVibraphoneNoteStillSoundsAfterFourSeconds)
{
    // 11 beats last 5.5 s, longer than the 5 s render, so the note is still held throughout the
    // window read from 4 s on.
    const auto out = play (songOn ("vibraphone", { note (0.0, 11.0, 69) }), 5.0);
    EXPECT_GT (out.getRMSLevel (0, 4 * 48000, 24000), 0.02f);
    EXPECT_NEAR (fundamentalHz (out.getReadPointer (0, 4 * 48000), 19200, 48000.0, 100.0, 1000.0), 440.0, 2.0);
}

// Values outside a control's range arrive clamped and unknown labels are
// ignored: every keys design renders finite.
TEST_F (KeysTrack, OutOfRangeAndUnknownParametersRenderFinite)
{
    for (const auto& entry : faust::keysDesigns())
        for (float beyond : { 1.0e6f, -1.0e6f })
        {
            SCOPED_TRACE (std::string (entry.name) + (beyond > 0 ? " high" : " low"));
            // This instance is never played; it is built only to list the design's control labels,
            // so a control added later is covered without editing the test.
            std::unique_ptr<::dsp> d (entry.create());
            d->init (48000);
            FaustZoneUI ui;
            d->buildUserInterface (&ui);
            // "nonsense" matches no control and "Gain" differs from the note-driven "gain" in
            // case. Since play expects an empty problem list, such labels must not be reported as
            // build problems either.
            ParamMap params { { "nonsense", 3.0f }, { "Gain", 5.0f } };
            for (const auto& [label, range] : ui.rangeMap)
                if (label != "gate" && label != "freq" && label != "gain")
                    params[juce::String (label)] = beyond;
            // The notes all end at 0.5 s, so the second half of the render also covers the release
            // with the extreme values.
            const auto out = play (songOn (entry.name, { note (0.0, 1.0, 48), note (0.0, 1.0, 76), note (0.5, 0.5, 108) }, params), 1.0);
            bool finite = true;
            // Gathered into one flag so that a broken design gives one failure, not one for each
            // bad sample.
            for (int c = 0; c < out.getNumChannels(); ++c)
                for (int i = 0; i < out.getNumSamples(); ++i)
                    finite = finite && std::isfinite (out.getSample (c, i));
            EXPECT_TRUE (finite);
            EXPECT_LT (out.getMagnitude (0, 0, out.getNumSamples()), 8.0f);
        }
}
