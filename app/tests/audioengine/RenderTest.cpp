/*
 * Checks offline rendering against live playback, against the WAV files it writes, and through
 * observers that see each block and may stop the render. The tests build a small edit, fill in the
 * render parameters, run the render and examine its result together with the samples or the file.
 * For the live comparison a tap copies blocks as the device plays them, and the test polls its
 * progress before reading. The file tests share one rule: a render that fails must leave the
 * earlier file untouched and no partial file behind.
 */
#include "EngineTestSupport.h"
#include "TestSupport.h"

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

namespace
{
// Keeps what the context renders while playing, by edit sample.
struct Capture : public EditPlaybackContext::OutputTap
{
    // The buffer is allocated and cleared in advance, so the callback only has to copy into it
    // while audio is running.
    explicit Capture (int numSamples) : audio (2, numSamples) { audio.clear(); }

    void chunkRendered (const juce::AudioBuffer<float>& chunk, int numSamples, std::int64_t editSample, bool playing) noexcept override
    {
        // Chunks are placed by their position in the edit. Anything rendered while stopped, before
        // the start or past the end is dropped, which also keeps the index conversion and the
        // length below in range.
        if (! playing || editSample < 0 || editSample >= audio.getNumSamples())
            return;

        // A chunk that crosses the end is cut: with room for 44032 samples, 512 samples arriving
        // at 43776 keep only 256.
        const int n = juce::jmin (numSamples, audio.getNumSamples() - (int) editSample);

        for (int ch = 0; ch < 2; ++ch)
            audio.copyFrom (ch, (int) editSample, chunk, ch, 0, n);

        // Stored after the copy, so a thread that sees this value can read the samples up to it.
        // It is the furthest end reached and not a count, so it means a full buffer only when
        // playback runs straight through from 0.
        filled.store (juce::jmax (filled.load(), (int) editSample + n));
    }

    juce::AudioBuffer<float> audio;
    std::atomic<int> filled { 0 };
};
} // namespace

// The real-time path (null device) and the offline render produce the same
// samples when the block size is the same.
TEST_F (EngineFixture, OfflineRenderEqualsRealtimeRenderSampleForSample)
{
    testThreadCount().store (2);
    ASSERT_TRUE (engine->getDeviceManager().initialiseWithNullDevice (44100.0, 512));

    auto& e = makeEdit();
    // Here the device's callback drives the context, instead of the test rendering blocks by hand.
    e.getTransport().setContextAttachedToDevice (true);
    buildBusyEdit (*this, e, 6);

    // Whole blocks only: gain ramps run across a block, so a shorter last
    // block would differ by design.
    const int length = 86 * 512;
    Renderer::Parameters p (e);
    p.time = { 0.0, (double) length / 44100.0 };
    p.blockSizeForAudio = 512;
    p.compensateLatency = false; // compare with the device's output, which starts at the play head
    juce::AudioBuffer<float> offline;
    ASSERT_TRUE (Renderer::renderToBuffer (p, offline).wasOk());
    ASSERT_EQ (offline.getNumSamples(), length);
    // Two silent results would also be equal, so the render has to contain some sound for the
    // comparison to mean anything.
    ASSERT_GT (peakOf (offline, 0, 0, length), 0.01f);

    Capture capture (length);
    e.getTransport().ensureContextAllocated();
    // The tap is set before playback so that the first block is not missed, and removed before the
    // capture buffer goes out of scope.
    e.getCurrentPlaybackContext()->setOutputTap (&capture);
    e.getTransport().play (false);
    ASSERT_TRUE (waitUntil ([&] { return capture.filled.load() >= length; }));
    e.getTransport().stop (false, false);
    e.getCurrentPlaybackContext()->setOutputTap (nullptr);

    for (int ch = 0; ch < 2; ++ch)
    {
        int firstDifference = -1;

        // The comparison is exact, with no tolerance, and stops at the first difference so that
        // the message can show that sample from both sides.
        for (int i = 0; i < length && firstDifference < 0; ++i)
            if (offline.getSample (ch, i) != capture.audio.getSample (ch, i))
                firstDifference = i;

        EXPECT_EQ (firstDifference, -1) << "channel " << ch << " offline "
            << (firstDifference >= 0 ? offline.getSample (ch, firstDifference) : 0.0f) << " real-time "
            << (firstDifference >= 0 ? capture.audio.getSample (ch, firstDifference) : 0.0f);
    }
}

TEST_F (EngineFixture, RenderToFileWritesAWholeWavWithBroadcastMetadata)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (1);
    auto* t = getAudioTracks (e)[0];
    insert<TestSynth> (t->pluginList, 0);
    // At 120 bpm the note starts at beat 1.5, which is 0.75 s, and ends at 1.25 s. It lies wholly
    // inside the rendered range of 0.5 to 1.5 s.
    t->insertMIDIClip ({ 0.0, 2.0 })->getSequence().addNote (69, 1.5, 1.0, 127, 0, nullptr);

    const auto epoch = juce::Time (2021, 2, 3, 4, 5, 6);
    setBWAVOriginationTimeProvider ([epoch] { return epoch; });

    auto folder = mivodaw::test::makeTempFolder ("render");
    Renderer::Parameters p (e);
    p.destFile = folder.getChildFile ("mix.wav");
    p.time = { 0.5, 1.5 };
    auto result = Renderer::renderToFile (p);
    // Cleared before the first assertion, so a failure below cannot leave the fixed time in place
    // for other tests.
    setBWAVOriginationTimeProvider (nullptr);

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (result.numSamples, 44100);
    EXPECT_FALSE (folder.getChildFile ("mix.wav.part").exists());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (p.destFile.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 44100);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->metadataValues[juce::WavAudioFormat::bwavOriginationDate], epoch.formatted ("%Y-%m-%d"));
    EXPECT_EQ (reader->metadataValues[juce::WavAudioFormat::bwavOriginationTime], epoch.formatted ("%H:%M:%S"));
    // The time reference is where the range starts in the edit, 0.5 s * 44100, and not the start
    // of the file.
    EXPECT_EQ (reader->metadataValues[juce::WavAudioFormat::bwavTimeReference], "22050");

    juce::AudioBuffer<float> samples (2, 44100);
    reader->read (&samples, 0, 44100, 0, true, true);
    EXPECT_GT (peakOf (samples, 0, 0, 44100), 0.2f);
}

TEST_F (EngineFixture, RenderFailuresAreReportedAndLeaveTheOldFile)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (1);
    insert<ConstantSource> (getAudioTracks (e)[0]->pluginList, 0);
    auto folder = mivodaw::test::makeTempFolder ("renderfail");

    // A folder that cannot exist (its parent is a file).
    auto blocker = folder.getChildFile ("blocker");
    // A path below a plain file cannot be created on any system, so the failure does not depend on
    // permissions.
    blocker.replaceWithText ("x");
    Renderer::Parameters p (e);
    p.destFile = blocker.getChildFile ("out.wav");
    p.time = { 0.0, 0.1 };
    auto result = Renderer::renderToFile (p);
    EXPECT_FALSE (result.wasOk());
    EXPECT_FALSE (result.getErrorMessage().isEmpty());

    // A cancelled render keeps the previous file as it was.
    auto dest = folder.getChildFile ("keep.wav");
    dest.replaceWithText ("previous");
    // The flag is already set when the render starts, so it is cancelled at the outset. The
    // parameters hold only a pointer to it, so it must outlive the render.
    std::atomic<bool> cancel { true };
    p.destFile = dest;
    p.shouldCancel = &cancel;
    result = Renderer::renderToFile (p);
    EXPECT_FALSE (result.wasOk());
    EXPECT_EQ (dest.loadFileAsString(), "previous");
    EXPECT_FALSE (folder.getChildFile ("keep.wav.part").exists());

    // Nothing to render: no range given and no clips.
    Renderer::Parameters empty (e);
    juce::AudioBuffer<float> out;
    // The track's source could sound for ever, but a plug-in gives no length. With no range and no
    // clips the render has to report an error instead of an empty success.
    result = Renderer::renderToBuffer (empty, out);
    EXPECT_FALSE (result.wasOk());
    EXPECT_TRUE (result.getErrorMessage().contains ("nothing to render"));
}

namespace
{
// Returns the length in samples, or -1 if the file cannot be read as a WAV, which keeps a broken
// file apart from an empty one. The reader is closed on return, so the next render can replace the
// file.
juce::int64 wavLength (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    return reader != nullptr ? reader->lengthInSamples : -1;
}
} // namespace

TEST_F (EngineFixture, TheFileRendersObserverSeesEveryBlockAndCanFailOrFinishEarly)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (1);
    auto* t = getAudioTracks (e)[0];
    insert<ConstantSource> (t->pluginList, 0);
    // Its latency is rendered but never observed (the first block observed starts part-way).
    insert<LatencyDelay> (t->pluginList, 1, [] (juce::ValueTree& s) { s.setProperty ("latency", 300, nullptr); });
    auto folder = mivodaw::test::makeTempFolder ("renderobserver");

    Renderer::Parameters p (e);
    p.time = { 0.0, 0.25 };
    // 0.25 s is 11025 samples, which is not a multiple of 500, so a short piece at the end has to
    // be handled too.
    p.blockSizeForAudio = 500;
    juce::AudioBuffer<float> reference;
    ASSERT_TRUE (Renderer::renderToBuffer (p, reference).wasOk());
    const int total = reference.getNumSamples();
    ASSERT_EQ (total, 11025);

    // Every block, in order, as the buffer render gets it.
    p.destFile = folder.getChildFile ("seen.wav");
    juce::AudioBuffer<float> seen (2, total);
    int numSeen = 0, numBlocks = 0;
    auto result = Renderer::renderToFile (p, [&] (const juce::AudioBuffer<float>& block, int start, int num)
    {
        ++numBlocks;

        // The samples to take begin at start, not at the head of the block. The bounds check only
        // protects the copy: the count still rises, so surplus samples show up in the total below.
        for (int ch = 0; ch < 2 && numSeen + num <= total; ++ch)
            seen.copyFrom (ch, numSeen, block, ch, start, num);

        numSeen += num;
        return Renderer::BlockVerdict::carryOn();
    });

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (numSeen, total);
    EXPECT_EQ (result.numSamples, total);
    EXPECT_GE (numBlocks, total / 500);
    EXPECT_EQ (wavLength (p.destFile), total);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < total; i += 97)
            ASSERT_EQ (seen.getSample (ch, i), reference.getSample (ch, i)) << ch << " " << i;

    // A failing observer fails the render; the previous file stays whole.
    juce::MemoryBlock previous, after;
    ASSERT_TRUE (p.destFile.loadFileAsData (previous));
    numBlocks = 0;
    result = Renderer::renderToFile (p, [&] (const juce::AudioBuffer<float>&, int, int)
    {
        // The third block fails the render. The count must still be 3 afterwards, so the observer
        // is not called again once it has failed.
        return ++numBlocks == 3 ? Renderer::BlockVerdict::fail ("too loud") : Renderer::BlockVerdict::carryOn();
    });

    EXPECT_TRUE (result.failed());
    EXPECT_EQ (result.getErrorMessage(), "too loud");
    EXPECT_EQ (numBlocks, 3);
    ASSERT_TRUE (p.destFile.loadFileAsData (after));
    EXPECT_TRUE (after == previous);
    EXPECT_FALSE (folder.getChildFile ("seen.wav.part").exists());

    // Finishing early is a success: the file ends with the block that finished.
    p.destFile = folder.getChildFile ("short.wav");
    numSeen = 0;
    result = Renderer::renderToFile (p, [&] (const juce::AudioBuffer<float>&, int, int num)
    {
        numSeen += num;
        // The block that reaches 2000 is still written, so the file may run past that number. It
        // is compared with the count actually seen, not with 2000.
        return numSeen >= 2000 ? Renderer::BlockVerdict::finish() : Renderer::BlockVerdict::carryOn();
    });

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (result.numSamples, numSeen);
    EXPECT_LT (numSeen, total);
    EXPECT_EQ (wavLength (p.destFile), numSeen);
    EXPECT_FALSE (folder.getChildFile ("short.wav.part").exists());

    // The plain render: a finishing observer succeeds, a false one fails.
    result = Renderer::render (p, [] (const juce::AudioBuffer<float>&, int, int) { return Renderer::BlockVerdict::finish(); });
    EXPECT_TRUE (result.wasOk());
    EXPECT_GT (result.numSamples, 0);
    // An observer may also return a plain bool. False counts as a failure with a default message,
    // and a failed render reports no samples.
    result = Renderer::render (p, [] (const juce::AudioBuffer<float>&, int, int) { return false; });
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (result.numSamples, 0);
    EXPECT_TRUE (result.getErrorMessage().contains ("stopped"));
}
