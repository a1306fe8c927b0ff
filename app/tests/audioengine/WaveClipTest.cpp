// Audio clips: placement to the sample, gain, fades, offset, loops, missing
// files, resampling, time-stretching to the edit's tempo, and real-time
// playback equal to offline renders.
#include "EngineTestSupport.h"
#include "TestSupport.h"

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

namespace
{
constexpr double waveSr = 44100.0;

struct WaveClipFixture : public EngineFixture
{
    WaveClipFixture() { folder = mivodaw::test::makeTempFolder ("wave"); }

    // A track whose volume and pan leave the signal as it is.
    AudioTrack* track (int index = 0)
    {
        edit->ensureNumberOfAudioTracks (index + 1);
        return getAudioTracks (*edit)[index];
    }

    juce::File constantFile (float value, double seconds, double rate = waveSr)
    {
        return writeTestWav (folder.getChildFile ("dc" + juce::String (value) + "_" + juce::String (rate) + ".wav"), rate, 1,
                             (int) (seconds * rate), [value] (int, int) { return value; });
    }

    // Sample i holds i / 100000 (so every sample says where it came from).
    juce::File rampFile (double seconds)
    {
        return writeTestWav (folder.getChildFile ("ramp.wav"), waveSr, 1, (int) (seconds * waveSr),
                             [] (int, int i) { return (float) i / 100000.0f; });
    }

    juce::File sineFile (const juce::String& name, double freq, double seconds, double rate = waveSr, double silenceAfter = 0.0)
    {
        const int sounding = (int) (seconds * rate);
        return writeTestWav (folder.getChildFile (name), rate, 2, (int) ((seconds + silenceAfter) * rate),
                             [=] (int, int i) { return i < sounding ? (float) (0.5 * std::cos (juce::MathConstants<double>::twoPi * freq * i / rate)) : 0.0f; });
    }

    juce::File folder;
};
} // namespace

TEST_F (WaveClipFixture, ClipAtBeatFourStartsOnItsExactSample)
{
    auto& e = makeEdit();
    auto file = sineFile ("1k.wav", 1000.0, 1.0);
    const double start = e.tempoSequence.toTime (4.0); // 2 s at 120 bpm
    auto clip = track()->insertWaveClip ("tone", file, { { start, start + 0.5 }, 0.0 });
    ASSERT_NE (clip, nullptr);
    EXPECT_TRUE (clip->getError().isEmpty());
    EXPECT_NEAR (clip->getSourceLength(), 1.0, 1.0e-9);

    auto out = render (3.0);
    const int at = (int) timeToSample (start, waveSr);
    EXPECT_EQ (firstNonZeroSample (out), at);

    // Every sample of the clip is the file's (unity gain, centre pan).
    float worst = 0.0f;

    for (int i = 0; i < (int) (0.5 * waveSr); ++i)
        worst = juce::jmax (worst, std::abs (out.getSample (0, at + i) - (float) (0.5 * std::cos (juce::MathConstants<double>::twoPi * 1000.0 * i / waveSr))));

    EXPECT_LT (worst, 1.0e-6f);
    EXPECT_EQ (lastSampleAbove (out, 0, 0.0f), at + (int) (0.5 * waveSr) - 1);
}

TEST_F (WaveClipFixture, GainOffsetAndOverlappingClips)
{
    auto& e = makeEdit();
    auto ramp = rampFile (2.0);
    auto* t = track();

    auto a = t->insertWaveClip ("a", ramp, { { 0.0, 1.0 }, 0.25 }); // starts 0.25 s into the file
    a->setGainDB (-6.0f);
    auto b = t->insertWaveClip ("b", constantFile (0.125f, 2.0), { { 0.5, 1.5 }, 0.0 });
    ASSERT_NE (b, nullptr);
    EXPECT_EQ (t->getNumClips(), 2);

    auto out = render (1.5);
    const float g = juce::Decibels::decibelsToGain (-6.0f);

    EXPECT_NEAR (out.getSample (0, 100), g * (11025 + 100) / 100000.0f, 1.0e-6f);
    EXPECT_NEAR (out.getSample (1, 100), g * (11025 + 100) / 100000.0f, 1.0e-6f); // mono reaches both sides
    EXPECT_NEAR (out.getSample (0, 30000), g * (11025 + 30000) / 100000.0f + 0.125f, 1.0e-6f); // both sound
    EXPECT_NEAR (out.getSample (0, 50000), 0.125f, 1.0e-6f);
    juce::ignoreUnused (e);

    // Inserting with deleteExistingClips replaces what overlaps.
    t->insertWaveClip ("c", ramp, { { 0.2, 0.4 }, 0.0 }, true);
    EXPECT_EQ (t->getNumClips(), 2);
    EXPECT_EQ (a->getTrack(), nullptr);
    EXPECT_EQ (b->getTrack(), t);
}

// The value of each fade curve half-way through a fade in and a fade out.
TEST_F (WaveClipFixture, FadesFollowTheirCurves)
{
    struct Case
    {
        AudioFadeCurve::Type type;
        float midpoint;
    };

    const Case cases[] = { { AudioFadeCurve::linear, 0.5f },
                           { AudioFadeCurve::convex, 0.70710678f },
                           { AudioFadeCurve::concave, 0.29289322f },
                           { AudioFadeCurve::sCurve, 0.5f } };

    for (auto c : cases)
    {
        auto& e = makeEdit();
        juce::ignoreUnused (e);
        auto clip = track()->insertWaveClip ("dc", constantFile (1.0f, 2.0), { { 0.0, 1.0 }, 0.0 });
        clip->setFadeIn (0.1);
        clip->setFadeOut (0.2);
        clip->setFadeInType (c.type);
        clip->setFadeOutType (c.type);

        auto out = render (1.0);
        const int fadeIn = 4410, fadeOut = 8820, end = 44100;

        EXPECT_NEAR (out.getSample (0, 0), 0.0f, 1.0e-6f) << c.type;
        EXPECT_NEAR (out.getSample (0, fadeIn / 2), c.midpoint, 1.0e-5f) << c.type;
        EXPECT_NEAR (out.getSample (0, fadeIn + 10), 1.0f, 1.0e-6f) << c.type;
        EXPECT_NEAR (out.getSample (0, end - fadeOut / 2), c.midpoint, 1.0e-5f) << c.type;
        EXPECT_NEAR (out.getSample (0, end - fadeOut - 10), 1.0f, 1.0e-6f) << c.type;
        EXPECT_LT (out.getSample (0, end - 1), 0.01f) << c.type;
    }

    EXPECT_EQ (AudioFadeCurve::typeForNumber (9), AudioFadeCurve::linear);
}

TEST_F (WaveClipFixture, LoopRangeRepeatsItsPartOfTheFile)
{
    auto& e = makeEdit();
    juce::ignoreUnused (e);
    auto clip = track()->insertWaveClip ("ramp", rampFile (2.0), { { 0.0, 1.6 }, 0.0 });
    clip->setLoopRangeBeats ({ 0.0, 1.0 }); // one beat at 120 bpm: the file's first 0.5 s

    auto out = render (1.6);
    EXPECT_NEAR (out.getSample (0, 22049), 22049 / 100000.0f, 1.0e-6f);
    EXPECT_NEAR (out.getSample (0, 22050), 0.0f, 1.0e-6f);
    EXPECT_NEAR (out.getSample (0, 22050 * 3 + 7), 7 / 100000.0f, 1.0e-6f);
}

TEST_F (WaveClipFixture, MissingFileGivesSilenceAndAnErrorText)
{
    auto& e = makeEdit();
    auto missing = folder.getChildFile ("nowhere.wav");
    auto clip = track()->insertWaveClip ("gone", missing, { { 0.0, 1.0 }, 0.0 });
    ASSERT_NE (clip, nullptr);
    EXPECT_TRUE (clip->getError().contains ("not found")) << clip->getError();
    EXPECT_EQ (clip->getSourceLength(), 0.0);

    auto garbage = folder.getChildFile ("garbage.wav");
    garbage.replaceWithText ("this is not audio");
    auto bad = track (1)->insertWaveClip ("bad", garbage, { { 0.0, 1.0 }, 0.0 });
    EXPECT_TRUE (bad->getError().contains ("cannot read")) << bad->getError();

    auto out = render (1.0);
    EXPECT_EQ (peakOf (out, 0, 0, out.getNumSamples()), 0.0f);

    // Real-time too.
    e.getTransport().play (false);
    juce::AudioBuffer<float> live;
    pump (e, 20, &live);
    EXPECT_EQ (peakOf (live, 0, 0, live.getNumSamples()), 0.0f);
}

// A 48 kHz file in a 44.1 kHz edit plays at its own pitch and length, from a
// resampled copy made in the background, at every quality.
TEST_F (WaveClipFixture, FileAtAnotherRatePlaysAtItsOwnPitch)
{
    for (int q = 0; q <= 3; ++q)
    {
        auto& e = makeEdit();
        juce::ignoreUnused (e);
        auto file = sineFile ("48k_" + juce::String (q) + ".wav", 1000.0, 1.0, 48000.0);
        auto clip = track()->insertWaveClip ("48k", file, { { 0.0, 1.5 }, 0.0 });
        clip->setResamplingQuality ((ResamplingQuality) q);

        auto out = render (1.5);
        EXPECT_NEAR (measureFrequency (out, 0, 4410, 30000, waveSr), 1000.0, 0.5) << q;
        EXPECT_NEAR (lastSampleAbove (out, 0, 0.01f), 44100, 60) << q;
        EXPECT_NEAR (peakOf (out, 0, 4410, 30000), 0.5f, 0.01f) << q;
    }

    EXPECT_GE (engine->getAudioFileManager().getProxyFolder().getNumberOfChildFiles (juce::File::findFiles, "*.wav"), 4);
}

// A clip recorded at 100 bpm in a 120 bpm edit follows the tempo: it lasts
// 5/6 as long and keeps its pitch, with either stretcher.
TEST_F (WaveClipFixture, AutoTempoClipFollowsTheEditTempoAndKeepsItsPitch)
{
    for (auto mode : { TimeStretcher::soundtouchBetter, TimeStretcher::rubberband })
    {
        auto& e = makeEdit();
        juce::ignoreUnused (e);
        // Four beats at 100 bpm (2.4 s) of a 440 Hz tone, then a second of silence.
        auto file = sineFile ("440_" + juce::String ((int) mode) + ".wav", 440.0, 2.4, waveSr, 1.0);
        auto clip = track()->insertWaveClip ("loop", file, { { 0.5, 4.0 }, 0.0 });
        clip->getLoopInfo().setNumBeats (3.4 * 100.0 / 60.0);
        clip->setTimeStretchMode (mode);
        clip->setAutoTempo (true);
        EXPECT_TRUE (clip->isStretched());
        EXPECT_NEAR (clip->getLoopInfo().getBpm (clip->getAudioFile().getInfo()), 100.0, 1.0e-9);

        auto out = render (4.0);
        const double expectedEnd = 0.5 + 2.4 * 100.0 / 120.0; // 2.5 s
        EXPECT_NEAR (lastSampleAbove (out, 0, 0.05f) / waveSr, expectedEnd, 0.03) << TimeStretcher::getNameOfMode (mode);
        // It starts on its sample: nothing before it (the stretcher's start
        // delay was run off ahead of the clip), the tone within a few ms.
        EXPECT_EQ (firstNonZeroSample (out, 0, 0.0f), (int) timeToSample (0.5, waveSr)) << TimeStretcher::getNameOfMode (mode);
        EXPECT_NEAR (firstNonZeroSample (out, 0, 0.05f) / waveSr, 0.5, 0.005) << TimeStretcher::getNameOfMode (mode);
        EXPECT_NEAR (measureFrequency (out, 0, (int) (0.8 * waveSr), (int) (1.2 * waveSr), waveSr), 440.0, 1.0) << TimeStretcher::getNameOfMode (mode);
    }
}

// Rendered with one thread and with four, and through the real-time path, a
// set of plain and stretched clips comes out the same, sample for sample.
TEST_F (WaveClipFixture, RealtimeEqualsOfflineAndThreadCountsAgree)
{
    auto& e = makeEdit();
    e.tempoSequence.getTempo (0)->setBpm (110.0);

    for (int i = 0; i < 6; ++i)
    {
        auto file = sineFile ("t" + juce::String (i) + ".wav", 300.0 + 70.0 * i, 0.6);
        const double start = 0.1 + 0.05 * i;
        auto clip = track (i)->insertWaveClip ("c", file, { { start, start + 0.55 }, 0.01 * i });
        clip->setFadeIn (0.05);

        if (i % 2 == 1)
        {
            clip->getLoopInfo().setNumBeats (1.2);
            clip->setTimeStretchMode (i == 3 ? TimeStretcher::soundtouchBetter : TimeStretcher::rubberband);
            clip->setAutoTempo (true);
        }
    }

    const int length = 90 * 512;
    testThreadCount().store (1);
    auto one = render ((double) length / waveSr);
    testThreadCount().store (4);
    auto four = render ((double) length / waveSr);

    // Real-time: the detached context, once the clips' starts are loaded.
    e.getTransport().ensureContextAllocated();
    e.compileGraphNow();

    for (auto* t : getAudioTracks (e))
        for (auto* c : t->getClips())
            ASSERT_TRUE (waitUntil ([c] { return dynamic_cast<AudioClipBase*> (c)->isReadyToPlay(); }));

    // and once the stretched clips' proxies are made: until then a clip the
    // playhead reaches plays through the preview stretcher (its own tests),
    // not the exact copy the offline render gives.
    auto& proxies = engine->getAudioFileManager().getStretchProxies();
    ASSERT_TRUE (waitUntil ([&proxies] { return proxies.getNumPending() == 0; }));

    e.getTransport().play (false);
    juce::AudioBuffer<float> live;
    pump (e, 90, &live);

    ASSERT_GT (peakOf (one, 0, 0, length), 0.1f);

    for (int ch = 0; ch < 2; ++ch)
    {
        int firstFour = -1, firstLive = -1;

        for (int i = 0; i < length; ++i)
        {
            if (firstFour < 0 && one.getSample (ch, i) != four.getSample (ch, i))
                firstFour = i;

            if (firstLive < 0 && one.getSample (ch, i) != live.getSample (ch, i))
                firstLive = i;
        }

        EXPECT_EQ (firstFour, -1) << "channel " << ch;
        EXPECT_EQ (firstLive, -1) << "channel " << ch;
    }
}
