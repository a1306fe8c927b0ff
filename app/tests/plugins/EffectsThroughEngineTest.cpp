// The built-in effects played by the engine: the demo song's master chain,
// the Lead's delay, the reverb bus, delay compensation of the look-ahead
// designs, and effect entries with hostile values.
#include "Support/FxEntries.h"
#include "TestSupport.h"
#include "audioengine/AudioEngine.h"
#include "bridge/EditBuilder.h"
#include "bridge/ProgramEngine.h"
#include "kestrun/Kestrun.h"
#include "song/SongFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace mivodaw;
using mivodaw::test::fxEntry;

namespace
{
struct EngineFixture : public ::testing::Test
{
    EngineFixture() : engine (kestrun::createRenderEngine()) {}

    Song demo()
    {
        Song song;
        EXPECT_TRUE (loadSong (test::sourceRoot().getChildFile ("songs/demo_track.json"), song));
        return song;
    }

    // The demo with its tracks of that name only (its buses and master kept).
    Song demoWithOnly (const char* trackName)
    {
        Song song = demo();
        std::vector<SongTrack> kept;
        for (const auto& t : song.tracks)
            if (t.name == trackName)
                kept.push_back (t);
        song.tracks = kept;
        return song;
    }

    // Renders the whole edit (or the listed tracks) into a buffer.
    juce::AudioBuffer<float> render (const Song& song, double seconds, double rate = 48000.0,
                                     const std::vector<juce::String>& only = {}, bool masterPlugins = true)
    {
        auto edit = buildEdit (*engine, song);
        audio::Renderer::Parameters p (*edit);
        p.time = { 0.0, seconds };
        p.sampleRateForAudio = rate;
        p.blockSizeForAudio = 512;
        p.useMasterPlugins = masterPlugins;
        for (auto* t : audio::getAudioTracks (*edit))
            for (const auto& name : only)
                if (t->getName() == name)
                    p.tracksToDo.add (t->itemID);
        juce::AudioBuffer<float> out;
        EXPECT_TRUE (audio::Renderer::renderToBuffer (p, out).wasOk());
        return out;
    }

    std::unique_ptr<audio::Engine> engine;
};

// One track of test_sine holding a note for the song's first two bars, its
// level trimmed (before any other effect) by trimDb.
Song sineSong (float trimDb = -30.0f)
{
    Song song;
    song.bpm = 120.0;
    song.lengthBars = 2.0;
    SongTrack t;
    t.name = "Sine";
    t.sourceRef = "test_sine";
    t.fx = { fxEntry ("fx_trim", "faustfx", { { "level", trimDb } }) };
    SongNote n;
    n.start = 0.0;
    n.len = 8.0;
    n.pitch = 69;
    t.notes = { n };
    song.tracks = { t };
    return song;
}

float fxPeakOf (const juce::AudioBuffer<float>& b, int from = 0, int to = -1)
{
    if (to < 0)
        to = b.getNumSamples();
    float p = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = from; i < to; ++i)
            p = std::max (p, std::fabs (b.getSample (c, i)));
    return p;
}

double fxRmsOf (const juce::AudioBuffer<float>& b, int from = 0, int to = -1)
{
    if (to < 0)
        to = b.getNumSamples();
    double s = 0.0;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = from; i < to; ++i)
            s += (double) b.getSample (c, i) * b.getSample (c, i);
    return to > from ? std::sqrt (s / (double) (b.getNumChannels() * (to - from))) : 0.0;
}

bool bufferFinite (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (c, i)))
                return false;
    return true;
}

// The lag (in samples, -range..range) at which b best matches a.
int bestLag (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from, int to, int range)
{
    int best = 0;
    double bestError = -1.0;
    for (int lag = -range; lag <= range; ++lag)
    {
        double e = 0.0;
        for (int i = from; i < to; ++i)
        {
            const double d = (double) b.getSample (0, i + lag) - a.getSample (0, i);
            e += d * d;
        }
        if (bestError < 0.0 || e < bestError)
        {
            bestError = e;
            best = lag;
        }
    }
    return best;
}
} // namespace

// Both shipped songs play under the master limiter's ceiling (the self-test
// song once peaked at +3.6 dBFS without a master chain).
TEST_F (EngineFixture, TheDemoSongsMixPeaksAtTheLimitersCeiling)
{
    for (const char* name : { "songs/demo_track.json", "songs/v1_test.json" })
    {
        SCOPED_TRACE (name);
        Song song;
        ASSERT_TRUE (loadSong (test::sourceRoot().getChildFile (name), song));
        const double seconds = song.lengthBars * 4.0 * 60.0 / song.bpm + 2.0;
        const auto mixed = render (song, seconds);
        const auto bare = render (song, seconds, 48000.0, {}, false);
        ASSERT_TRUE (bufferFinite (mixed));
        const float ceiling = std::pow (10.0f, -0.05f);
        EXPECT_LE (fxPeakOf (mixed), ceiling + 1.0e-6f);
        EXPECT_GT (fxRmsOf (mixed), 0.01);
        std::printf ("%s mix: peak %.2f dBFS, rms %.2f dBFS; without its master chain: peak %.2f dBFS, rms %.2f dBFS\n", name,
                     20.0 * std::log10 (fxPeakOf (mixed)), 20.0 * std::log10 (fxRmsOf (mixed)),
                     20.0 * std::log10 (fxPeakOf (bare)), 20.0 * std::log10 (fxRmsOf (bare)));
    }
}

TEST_F (EngineFixture, TheLeadsDelayAddsAnEcho375MillisecondsAfterANote)
{
    Song song = demoWithOnly ("Lead");
    auto& lead = song.tracks;
    ASSERT_EQ (lead.size(), 1u);
    ASSERT_EQ (lead[0].fx.size(), 1u);
    EXPECT_EQ (lead[0].fx[0].id, "fx_delay");
    SongNote note;
    note.start = 0.0;
    note.len = 0.1; // about 48 ms at 124 bpm
    note.pitch = 72;
    lead[0].notes = { note };
    lead[0].sends.clear();
    song.buses.clear();
    song.master.clear();
    song.lengthBars = 1.0;

    const auto echoed = render (song, 1.5);
    song.tracks[0].fx[0].bypass = true;
    const auto dry = render (song, 1.5);

    const int echo = (int) (0.375 * 48000.0);
    EXPECT_LT (fxPeakOf (dry, echo, echo + 4800), 1.0e-4f) << "the note has ended by then";
    EXPECT_GT (fxPeakOf (echoed, echo, echo + 4800), 0.05f * fxPeakOf (dry, 0, 4800));
    EXPECT_LT (fxPeakOf (echoed, echo - 1200, echo - 50), 1.0e-4f) << "nothing between the note and its echo";
}

TEST_F (EngineFixture, TheSpaceBusRingsOnAfterTheLastSend)
{
    Song song = demoWithOnly ("Pad");
    auto& pad = song.tracks;
    ASSERT_EQ (pad.size(), 1u);
    SongNote note;
    note.start = 0.0;
    note.len = 1.0;
    note.pitch = 60;
    pad[0].notes = { note };
    song.master.clear();
    song.lengthBars = 1.0;

    const auto padStem = render (song, 4.0, 48000.0, { "Pad" });
    const auto busStem = render (song, 4.0, 48000.0, { "space" });
    // The pad and its release are over within 2 s; the bus's reverb still
    // rings, fading by about 17 dB every half second.
    EXPECT_EQ (fxPeakOf (padStem, 96000, 192000), 0.0f);
    const double during = fxRmsOf (busStem, 24000, 48000);
    EXPECT_GT (fxRmsOf (busStem, 96000, 120000), 1.0e-3 * during);
    EXPECT_GT (fxRmsOf (busStem, 168000, 192000), 1.0e-6 * during);
    EXPECT_LT (fxRmsOf (busStem, 168000, 192000), fxRmsOf (busStem, 96000, 120000));
}

// One hit on a track that sends to the reverb bus, beside the demo's pad,
// under the demo's master chain, against the same song without the hit: the
// darbuka's top notes (whose modes once passed half the sample rate and rang
// without bound) and a voice that runs away with finite values past the
// guard's bound (silent but for that). Neither reaches the send, the reverb
// or the master's compressor in a way that changes the rest of the song.
TEST_F (EngineFixture, AHitNeverWrecksTheReverbOrTheRestOfTheSong)
{
    const test::ScopedEnv root ("MIVODAW_ROOT", test::fixturesFolder().getChildFile ("plugins/root").getFullPathName().toRawUTF8());
    struct Row
    {
        const char* design;
        int pitch;
        double identicalFrom; // seconds after which the mixes differ by under 1 dB each second
    };
    const Row rows[] = { { "darbuka", 120, 2.0 }, { "darbuka", 127, 2.0 }, { "jit_runaway", 60, 0.0 } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.design) + " " + juce::String (row.pitch));
        Song song = demoWithOnly ("Pad");
        ASSERT_EQ (song.tracks.size(), 1u);
        song.lengthBars = 4.0; // 7.74 s at 124 bpm
        ASSERT_EQ (song.master.size(), 2u);
        ASSERT_EQ (song.buses.size(), 1u);

        SongTrack drum;
        drum.name = "Hit";
        drum.sourceRef = row.design;
        drum.sends = { SongSend { "space", -6.0, false } };
        SongNote hit;
        hit.start = 2.0; // 0.97 s
        hit.len = 1.0;
        hit.pitch = row.pitch;
        hit.vel = 0.9;
        drum.notes = { hit };
        Song withHit = song;
        withHit.tracks.push_back (drum);
        drum.notes.clear();
        song.tracks.push_back (drum); // the same song, the hit left out

        const double seconds = 4.0 * 4.0 * 60.0 / 124.0 + 2.0;
        const auto plain = render (song, seconds);
        const auto hitMix = render (withHit, seconds);
        ASSERT_TRUE (bufferFinite (hitMix));
        EXPECT_LE (fxPeakOf (hitMix), 1.0f);
        const int from = (int) (0.97 * 48000.0), to = plain.getNumSamples();
        const double plainDb = 20.0 * std::log10 (fxRmsOf (plain, from, to));
        EXPECT_GT (plainDb, -40.0);
        EXPECT_NEAR (20.0 * std::log10 (fxRmsOf (hitMix, from, to)), plainDb, 1.0) << "from the hit on";
        for (double second = 0.97 + row.identicalFrom; second + 1.0 < seconds; second += 1.0)
        {
            const int a = (int) (second * 48000.0), b = a + 48000;
            EXPECT_NEAR (20.0 * std::log10 (fxRmsOf (hitMix, a, b)), 20.0 * std::log10 (fxRmsOf (plain, a, b)), 1.0)
                << "at " << second << " s";
        }
    }
}

TEST_F (EngineFixture, LookAheadDesignsBelowThresholdGiveTheDryStemAt48kHz)
{
    const Song dry = sineSong();
    const auto reference = render (dry, 2.0);
    for (const char* id : { "fx_comp", "fx_brickwall", "fx_truepeak" })
    {
        Song song = dry;
        song.tracks[0].fx.push_back (fxEntry (id));
        const auto out = render (song, 2.0);
        float worst = 0.0f;
        for (int i = 24000; i < 72000; ++i)
            worst = std::max (worst, std::fabs (out.getSample (0, i) - reference.getSample (0, i)));
        EXPECT_LT (worst, 1.0e-4f * fxPeakOf (reference)) << id;
        EXPECT_EQ (bestLag (reference, out, 24000, 28800, 4), 0) << id;
    }
}

TEST_F (EngineFixture, At44100TheDeclaredFiveMillisecondsRoundTo221WhileTheDesignsDelay220)
{
    const Song dry = sineSong();
    const auto reference = render (dry, 2.0, 44100.0);
    for (const char* id : { "fx_comp", "fx_brickwall" })
    {
        Song song = dry;
        song.tracks[0].fx.push_back (fxEntry (id));
        const auto out = render (song, 2.0, 44100.0);
        // The engine compensates round(220.5) = 221 samples: the stem comes
        // out one sample early.
        const int lag = bestLag (reference, out, 22050, 26460, 4);
        std::printf ("%s at 44100 Hz: stem against the dry track %+d sample(s)\n", id, lag);
        EXPECT_EQ (lag, -1) << id;
    }
}

TEST_F (EngineFixture, EntriesWithOutOfRangeValuesAndUnknownLabelsRenderFinite)
{
    Song song = sineSong (0.0f);
    song.tracks[0].fx.push_back (fxEntry ("fx_comp", "faustfx", { { "ratio", 0.0f }, { "bogus", 3.0f } }));
    song.tracks[0].fx.push_back (fxEntry ("fx_crush", "faustfx", { { "srate", 0.0f }, { "unknown label", 1.0f } }));
    song.tracks[0].fx.push_back (fxEntry ("fx_reverb", "faustfx", { { "size", 0.0f }, { "damp", -1.0e9f } }));
    const auto out = render (song, 2.0);
    EXPECT_TRUE (bufferFinite (out));
    EXPECT_GT (fxPeakOf (out), 0.01f);
}
