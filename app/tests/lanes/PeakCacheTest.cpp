// The waveform peak cache over WAV files the tests write into a temp folder:
// bins, failures (forged headers end at once), versions, waiters, threads.
#include "../Support/ForgedAudio.h"
#include "../studio/StudioTestSupport.h"
#include "lanes/PeakCache.h"
#include "lanes/TrackLane.h"

using namespace mivodaw;
using namespace mivodaw::lanes;
using test::ScopedEnv;

namespace
{
// A float WAV whose channel c, sample i is f (c, i).
juce::File writeWav (const juce::File& file, int channels, int samples, std::function<float (int, int)> f)
{
    // A JUCE file output stream appends to a file that exists, so without this the second write of
    // a name would land behind the first WAV instead of replacing it.
    file.deleteFile();
    juce::WavAudioFormat wav;
    // The stream's ownership moves in two steps: the writer deletes the stream it was made with,
    // so out lets go of it below once the writer exists. Without that release both would delete
    // it.
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream().release());
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (out.get(), 44100.0, (unsigned) channels, 32, {}, 0));
    EXPECT_NE (writer, nullptr);
    out.release();
    // The buffer gets at least one sample of room, while the write below still passes the real
    // count.
    juce::AudioBuffer<float> b (channels, juce::jmax (1, samples));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, f (c, i));
    writer->writeFromAudioSampleBuffer (b, 0, samples);
    return file;
}

// Runs the message loop until the entry leaves the pending state (or a
// generous number of rounds passed: a stuck decode fails the test, it does
// not hang it).
bool settle (const std::shared_ptr<Peaks>& p)
{
    // State 0 is pending, 1 ready and -1 failed. At about 5 ms a round, 3,000 rounds give a decode
    // roughly 15 seconds.
    for (int i = 0; i < 3000 && p->state == 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return p->state != 0;
}

// Each test gets its own fixture, and TearDown deletes the singleton, so the next test starts on a
// new cache. The reference is dead after that, so nothing may use it once the test body has ended.
struct PeakFixture : ::testing::Test
{
    juce::File dir = test::makeTempFolder ("peaks");
    PeakCache& cache = *PeakCache::getInstance();
    void TearDown() override { PeakCache::deleteInstance(); }
};
} // namespace

TEST_F (PeakFixture, BinsFollowTheSamplesOfTheLeftChannel)
{
    // 1,024 samples: one sample per bin.
    const auto ramp = writeWav (dir.getChildFile ("ramp.wav"), 1, 1024, [] (int, int i) { return (float) i / 2048.0f; });
    auto p = cache.peaksFor (ramp, nullptr);
    // No message loop has run since the call, so the entry must still be pending here.
    EXPECT_EQ (p->state, 0);
    ASSERT_TRUE (settle (p));
    ASSERT_EQ (p->state, 1);
    ASSERT_EQ (p->bins.size(), 1024u);
    // With one sample a bin, bin i holds i / 2048: bin 511 is about 0.2495 and bin 1023 about
    // 0.4995.
    for (int i : { 0, 1, 511, 1023 })
        EXPECT_NEAR (p->bins[(size_t) i], i / 2048.0f, 1.0e-6f) << i;
    EXPECT_NEAR (p->lengthSeconds, 1024.0 / 44100.0, 1.0e-9);

    // Stereo: only the left channel counts (the right one is loud).
    const auto stereo = writeWav (dir.getChildFile ("stereo.wav"), 2, 70000,
                                  [] (int c, int i) { return c == 0 ? (i % 2 ? 0.25f : -0.25f) : 0.9f; });
    // The left samples swing between -0.25 and 0.25, yet each bin must read 0.25, so bins hold
    // magnitudes. A peak over both channels would read 0.9 instead.
    auto s = cache.peaksFor (stereo, nullptr);
    ASSERT_TRUE (settle (s));
    ASSERT_EQ (s->state, 1);
    for (float v : s->bins)
        ASSERT_NEAR (v, 0.25f, 1.0e-6f);
    EXPECT_EQ (cache.decodesOnMessageThread(), 0);
}

TEST_F (PeakFixture, BadFilesEndFailedAtOnceAndMissingFilesAreNeverQueued)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    // The length of 29 counts the letters without the closing zero.
    juce::MemoryBlock text ("not a wave at all, just words", 29);
    const auto cut = test::forged::head (test::forged::wav (1, 44100, 1000, 1000), 30);
    // The cast has to come before the shift: 1 << 40 does not fit a 32-bit int.
    const std::vector<Case> cases {
        { "text named .wav", text },
        { "cut inside its header", cut },
        { "2,000 channels", test::forged::wav (2000, 44100, 100, 100) },
        { "forged RF64 length", test::forged::rf64 ((juce::uint64) 1 << 40, 4096) },
    };
    for (const auto& c : cases)
    {
        // The row's name becomes the file name, so "text named .wav" is written as
        // text_named_.wav.wav and each row has a file of its own.
        const auto f = dir.getChildFile (juce::String (c.name).replaceCharacter (' ', '_') + ".wav");
        ASSERT_TRUE (test::forged::writeForged (f, c.bytes));
        auto p = cache.peaksFor (f, nullptr);
        ASSERT_TRUE (settle (p)) << c.name;
        EXPECT_EQ (p->state, -1) << c.name;
        EXPECT_TRUE (p->bins.empty()) << c.name;
    }
    // One sample is not a waveform.
    auto one = cache.peaksFor (writeWav (dir.getChildFile ("one.wav"), 1, 1, [] (int, int) { return 0.5f; }), nullptr);
    // This file is well formed, so it goes through the decode like the others and only its length
    // makes it fail.
    ASSERT_TRUE (settle (one));
    EXPECT_EQ (one->state, -1);

    // There is no settle here: a missing file comes back failed from the call itself, with -1 as
    // its stamp. The entries above have all settled, so a pending count of 0 shows that this one
    // was not queued.
    auto missing = cache.peaksFor (dir.getChildFile ("gone.wav"), nullptr);
    EXPECT_EQ (missing->state, -1);
    EXPECT_EQ (missing->stamp, -1);
    EXPECT_EQ (cache.pendingDecodes(), 0);
}

TEST_F (PeakFixture, AWavWhoseDataIsCutShortShowsThePartThatIsThere)
{
    // The header claims 4,000 frames; 1,000 are there, all loud.
    auto bytes = test::forged::wav (1, 44100, 4000, 1000);
    const auto f = dir.getChildFile ("short.wav");
    ASSERT_TRUE (test::forged::writeForged (f, bytes));
    auto p = cache.peaksFor (f, nullptr);
    ASSERT_TRUE (settle (p));
    // Either outcome passes, as long as the entry settled. A ready one must not be silent, though,
    // since the frames present are loud.
    if (p->state == 1)
    {
        // Whatever length the reader settled on, the data that is there shows.
        float loudest = 0.0f;
        for (float v : p->bins)
            loudest = juce::jmax (loudest, v);
        EXPECT_GT (loudest, 0.0f);
    }
    else
        SUCCEED() << "the guarded reader refused the short file";
}

TEST_F (PeakFixture, ATouchedFileDecodesAgainWhileTheOldHolderKeepsItsEntry)
{
    const auto f = writeWav (dir.getChildFile ("v.wav"), 1, 2048, [] (int, int) { return 0.5f; });
    auto first = cache.peaksFor (f, nullptr);
    ASSERT_TRUE (settle (first));
    // An unchanged file gives back the very same entry, not an equal copy.
    EXPECT_EQ (cache.peaksFor (f, nullptr), first);

    writeWav (f, 1, 4096, [] (int, int) { return 0.25f; });
    // Five seconds ahead keeps the new modification time apart from the old one, even where both
    // writes fall within one tick of the file system's clock.
    f.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));
    auto second = cache.peaksFor (f, nullptr);
    EXPECT_NE (second, first);
    ASSERT_TRUE (settle (second));
    EXPECT_NEAR (second->bins[0], 0.25f, 1.0e-6f);
    // The holder of the old entry still reads 0.5: the new decode fills an entry of its own and
    // leaves this one alone.
    EXPECT_NEAR (first->bins[0], 0.5f, 1.0e-6f);
    EXPECT_EQ (second->stamp, PeakCache::stampOf (f));
}

TEST_F (PeakFixture, WaitingLanesAreRepaintedAndDeletedOnesSkipped)
{
    // The variables must be set before the studio below is built, and as locals declared earlier
    // they also outlast it.
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    ScopedEnv proof { "MIVODAW_SNAP_WAVEPROOF", "1" };
    test::FakeClock clock;
    studio::Studio studio { base::ProjectPaths { test::makeProjectRoot() } };
    const auto f = writeWav (dir.getChildFile ("shared.wav"), 1, 300000, [] (int, int i) { return (i % 100) / 200.0f; });

    auto a = std::make_unique<TrackLane> (studio), b = std::make_unique<TrackLane> (studio);
    auto gone = std::make_unique<TrackLane> (studio);
    // Cleared first, so that finding the flags set after the decode shows that the delivery set
    // them.
    a->pictureStale = b->pictureStale = false;
    auto p = TrackLane::peaksFor (f, a.get());
    EXPECT_EQ (TrackLane::peaksFor (f, b.get()), p);
    TrackLane::peaksFor (f, gone.get());
    // The lane goes while it is still on the waiting list. No message loop has run yet, so the
    // delivery comes after its deletion and has to pass it over.
    gone.reset();
    ASSERT_TRUE (settle (p));
    EXPECT_EQ (p->state, 1);
    EXPECT_TRUE (a->pictureStale);
    EXPECT_TRUE (b->pictureStale);
    EXPECT_TRUE (p->waiters.empty());
    // A ready entry takes no more waiters.
    TrackLane::peaksFor (f, a.get());
    EXPECT_TRUE (p->waiters.empty());
}

TEST_F (PeakFixture, StoppingDropsWorkInFlightAndDeliversNothing)
{
    const auto f = writeWav (dir.getChildFile ("long.wav"), 1, 200000, [] (int, int) { return 0.5f; });
    auto p = cache.peaksFor (f, nullptr);
    // Stopped before a message loop could deliver anything. The 20 short rounds below give a late
    // result about 40 ms to turn up; the entry stays pending for good, so a holder must not wait
    // on it after a stop.
    cache.stop();
    for (int i = 0; i < 20; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    EXPECT_EQ (p->state, 0);
}

TEST (PeakDecode, DecodesOffTheCallerAndStopsBetweenBlocks)
{
    const auto dir = test::makeTempFolder ("decode");
    // Exactly three blocks, with only the last one loud. The last bin reads 1.0 only if the decode
    // got through to the third block.
    const auto f = writeWav (dir.getChildFile ("blocks.wav"), 1, PeakCache::blockSamples * 3,
                             [] (int, int i) { return i >= PeakCache::blockSamples * 2 ? 1.0f : 0.1f; });
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    int asked = 0;
    const auto whole = PeakCache::decode (f, formats, [&] { ++asked; return false; });
    EXPECT_EQ (whole.state, 1);
    // The stop question is put once for each block, so three blocks ask three times.
    EXPECT_EQ (asked, 3);
    EXPECT_NEAR (whole.bins.back(), 1.0f, 1.0e-6f);
    EXPECT_NEAR (whole.bins.front(), 0.1f, 1.0e-6f);
    int calls = 0;
    // The first question is answered no and the second yes, so one block is read before the stop.
    // Its bins are dropped and the result reads -1, like a failure.
    const auto stopped = PeakCache::decode (f, formats, [&] { return ++calls > 1; });
    EXPECT_EQ (stopped.state, -1);
    EXPECT_TRUE (stopped.bins.empty());
}
