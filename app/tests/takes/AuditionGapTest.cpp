// Audition measured offline: the edit's playback context is detached from the
// device and rendered block by block, so the switch from song to take is
// heard exactly as the audio thread renders it, with no clock involved.
#include "TakeTestSupport.h"
#include <cmath>

using namespace mivodaw;

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

struct Chunk
{
    std::int64_t editSample = 0;
    int numSamples = 0;
    bool playing = false;
};

// Logs every rendered chunk into room reserved beforehand.
struct Tap : audio::EditPlaybackContext::OutputTap
{
    Tap() { chunks.reserve (4096); }
    void chunkRendered (const juce::AudioBuffer<float>&, int n, std::int64_t editSample, bool playing) noexcept override
    {
        if (chunks.size() < chunks.capacity())
            chunks.push_back ({ editSample, n, playing });
    }
    std::vector<Chunk> chunks;
};

struct GapFixture : TakeFixture
{
    Tap tap;
    audio::EditPlaybackContext* context = nullptr;
    std::vector<double> blockDb;

    GapFixture()
    {
        studio.engine.createEngine (studio.paths, false); // no device: blocks come from the test
    }

    ~GapFixture() override
    {
        // A switch without a delta rebuilds the edit, and with it the context.
        if (auto* edit = studio.engine.getEdit(); context != nullptr && edit != nullptr && edit->getCurrentPlaybackContext() == context)
            context->setOutputTap (nullptr);
    }

    // A held sine through the whole song, and a quiet track the take moves.
    static Song droneSong()
    {
        Song s;
        s.lengthBars = 16;
        SongTrack drone;
        drone.id = drone.name = "Drone";
        drone.sourceRef = "test_sine";
        SongNote held;
        held.start = 0;
        held.len = 64;
        held.pitch = 57;
        drone.notes.push_back (held);
        SongTrack bass;
        bass.id = bass.name = "Bass";
        bass.sourceRef = "test_sine";
        bass.gainDb = -30;
        for (int b = 0; b < 64; ++b)
        {
            SongNote n;
            n.start = b;
            n.len = 0.5;
            n.pitch = 40;
            bass.notes.push_back (n);
        }
        s.tracks = { drone, bass };
        return s;
    }

    void detach()
    {
        auto& transport = studio.engine.getEdit()->getTransport();
        transport.setContextAttachedToDevice (false);
        transport.ensureContextAllocated (true);
        context = studio.engine.getEdit()->getCurrentPlaybackContext();
        ASSERT_NE (context, nullptr);
        context->deviceSettingsChanged (sampleRate, blockSize);
        context->setOutputTap (&tap);
    }

    void render (int blocks)
    {
        juce::AudioBuffer<float> out (2, blockSize);
        for (int i = 0; i < blocks; ++i)
        {
            out.clear();
            context->renderManually (out, 0, blockSize);
            blockDb.push_back (juce::Decibels::gainToDecibels ((double) out.getRMSLevel (0, 0, blockSize), -200.0));
        }
    }

    void playTheSongThenAudition (bool matching)
    {
        openSong (droneSong());
        auto take = droneSong();
        for (auto& n : take.tracks[1].notes)
            n.start += 0.25;
        take.masterGainDb = 6.0;
        loadTake (take);
        measured (-14.0, -8.0);
        studio.takes.levelMatch = matching;
        detach();
        studio.engine.startPlayback();
        render (40);
        const auto serial = context->getGraphSerial();
        review.setListenLive();
        // The take's graph is in place before the next block, not a loop turn later.
        EXPECT_NE (context->getGraphSerial(), serial);
        render (40);
    }

    // Every chunk from the switch on plays and continues the one before it.
    void expectNoGap() const
    {
        ASSERT_EQ (tap.chunks.size(), 80u); // one chunk per block: no loop wrap, no split
        for (size_t i = 41; i < tap.chunks.size(); ++i)
        {
            const auto& c = tap.chunks[i];
            const auto& p = tap.chunks[i - 1];
            EXPECT_TRUE (c.playing) << i;
            EXPECT_EQ (c.editSample, p.editSample + p.numSamples) << i;
        }
        for (size_t i = 20; i < blockDb.size(); ++i)
            EXPECT_GT (blockDb[i], -60.0) << i;
    }
};
} // namespace

TEST_F (GapFixture, MatchedAuditionNeverStopsAndKeepsTheLevel)
{
    playTheSongThenAudition (true);
    EXPECT_EQ (lastLogStartingWith ("[ui] transport"),
               "[ui] transport + canvas -> PROPOSAL (preview, read-only) - gapless, the music never stopped");
    expectNoGap();
    for (int i = 40; i < 44; ++i)
        EXPECT_NEAR (blockDb[(size_t) i], blockDb[39], 0.5) << i;
    EXPECT_NEAR (studio.engine.getEdit()->getMasterVolumePlugin()->getVolumeDb(), 6.0f - 6.0f, 1e-4f);
}

TEST_F (GapFixture, RawAuditionIsSixDecibelsUpByTheSecondBlock)
{
    playTheSongThenAudition (false);
    expectNoGap();
    EXPECT_NEAR (blockDb[41] - blockDb[39], 6.0, 0.5);
    EXPECT_NEAR (blockDb[60] - blockDb[39], 6.0, 0.5);
}

TEST_F (GapFixture, WithoutDeltasTheSwitchStops)
{
    test::ScopedEnv off { "MIVODAW_NO_DELTA", "1" };
    openSong (droneSong());
    auto take = droneSong();
    take.tracks[1].notes[0].pitch = 41;
    loadTake (take);
    detach();
    studio.engine.startPlayback();
    render (10);
    review.setListenLive();
    EXPECT_FALSE (studio.engine.isPlaying());
    EXPECT_EQ (lastLogStartingWith ("[ui] transport"), "[ui] transport + canvas -> PROPOSAL (preview, read-only)");
}
