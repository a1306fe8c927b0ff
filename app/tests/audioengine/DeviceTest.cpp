/*
 * Tests the null device, which calls back block by block without a sound card, at two levels. The
 * first tests open the device directly and give it a small callback whose sound and resting they
 * control; those on the Devices fixture go through the engine's device manager with an edit
 * attached to it. What callbacks and plug-ins do reaches the test through atomics and counters
 * that waitUntil polls, so a test starts something, waits for a count to move and then checks. A
 * callback on a test's stack has to be stopped or removed before it goes out of scope.
 */
#include "EngineTestSupport.h"
#include "audioengine/NullAudioDevice.h"

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

namespace
{
// A second listener beside the engine: it counts the blocks it gets and adds nothing to the sound.
struct CountingCallback : public juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        // JUCE leaves the contents of the output buffers undefined, so a callback with nothing to
        // play must still clear them. Entries for channels not in use may be null.
        for (int ch = 0; ch < numOutputs; ++ch)
            if (outputs[ch] != nullptr)
                juce::FloatVectorOperations::clear (outputs[ch], numSamples);

        ++calls;
    }

    // JUCE calls this before the first block, also for a callback added while the device is
    // already running.
    void audioDeviceAboutToStart (juce::AudioIODevice* d) override { rate = d->getCurrentSampleRate(); }
    void audioDeviceStopped() override {}

    std::atomic<int> calls { 0 };
    std::atomic<double> rate { 0.0 };
};

// Says of each block what the engine's callback says: whether it rested;
// and writes silence or a level.
struct RestingCallback : public juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        for (int ch = 0; ch < numOutputs; ++ch)
            if (outputs[ch] != nullptr)
                juce::FloatVectorOperations::fill (outputs[ch], sound.load() ? 0.25f : 0.0f, numSamples);
        noteBlockRested (rests.load());
        // The count goes up last, so a test that sees a new count knows the block has been written
        // and its rest reported.
        calls.fetch_add (1);
    }
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    // By default the callback rests in silence, which is what the long doze at the end of the test
    // below relies on.
    std::atomic<bool> rests { true }, sound { false };
    std::atomic<int> calls { 0 };
};
} // namespace

// While every callback rests and the output is silent, the null device
// sleeps through several periods at a time and then works the blocks off
// (no underrun for them); anything that sounds or does not rest keeps it on
// its period; a live change ends a doze at once, and so does a stop.
TEST (NullDevice, DozesOnlyWhileEverythingRestsInSilenceUntilAChange)
{
    // The first flag is what the callback reports, the second whether it writes a level, the third
    // whether dozes are expected. Each of the two conditions is broken once while the other is
    // looked at.
    struct Case
    {
        const char* what;
        bool rests, sound, dozes;
    };
    for (const auto& c : std::vector<Case> { { "resting in silence", true, false, true },
                                             { "not resting", false, false, false },
                                             { "resting, but sounding", true, true, false } })
    {
        SCOPED_TRACE (c.what);
        NullAudioIODevice device;
        // The number 3 is a bit mask with the two lowest bits set, so channels 0 and 1 are opened
        // each way. An empty string from open means success.
        ASSERT_EQ (device.open (juce::BigInteger (3), juce::BigInteger (3), 44100.0, 128), juce::String());
        device.setDozeSeconds (0.05); // 17 blocks of 2.9 ms
        RestingCallback cb;
        // Both flags are set before the start so that the very first block already follows the
        // case.
        cb.rests = c.rests;
        cb.sound = c.sound;
        device.start (&cb);
        // 300 blocks take about 0.9 seconds. At 17 blocks a doze that leaves time for some 17
        // dozes, well over the five asked for below.
        EXPECT_TRUE (waitUntil ([&] { return cb.calls.load() > 300; }));
        if (c.dozes)
        {
            EXPECT_GT (device.getDozeCount(), 5);
            // One doze skips many periods, so counting its blocks as underruns would push this
            // number far above the dozes. A few real underruns on a busy machine are tolerated.
            EXPECT_LT (device.getXRunCount(), device.getDozeCount()) << "the blocks a doze owes are no underruns";
        }
        else
        {
            EXPECT_EQ (device.getDozeCount(), 0);
        }
        // The callback was declared after the device and is destroyed first, so the device has to
        // stop calling it here.
        device.stop();
    }

    NullAudioIODevice device;
    ASSERT_EQ (device.open (juce::BigInteger (3), juce::BigInteger (3), 44100.0, 128), juce::String());
    // With an hour to sleep, a further block within the ten seconds of waitUntil can come only
    // from being woken.
    device.setDozeSeconds (3600.0);
    RestingCallback cb;
    device.start (&cb);
    // The count must rise when a doze begins, not when it ends, or this wait would time out.
    ASSERT_TRUE (waitUntil ([&] { return device.getDozeCount() > 0; }));
    // Read once the doze has begun, when no block is due, so any increase after the change comes
    // from the wake-up.
    const int before = cb.calls.load();
    noteLiveChange();
    EXPECT_TRUE (waitUntil ([&] { return cb.calls.load() > before; })) << "the change ends the hour's doze";
    ASSERT_TRUE (waitUntil ([&] { return device.getDozeCount() > 1; }));
    device.stop(); // wakes the second doze, or the test would wait an hour
}

TEST (NullDevice, DozesForWholeBlocksOfItsTime)
{
    // The time is turned into blocks and rounded: 0.1 s is 4410 samples or 8.6 blocks of 512,
    // giving 9, and 4800 samples or 37.5 blocks of 128, giving 38. With 4096 samples it is 1.08
    // blocks, giving 1.
    EXPECT_EQ (NullAudioIODevice::dozeBlocksFor (0.1, 512, 44100.0), 9);
    EXPECT_EQ (NullAudioIODevice::dozeBlocksFor (0.1, 128, 48000.0), 38);
    EXPECT_EQ (NullAudioIODevice::dozeBlocksFor (0.1, 4096, 44100.0), 1) << "a block longer than the doze: none";
    // No doze time, or no valid rate, still gives one block, so a caller never gets zero or a
    // division by zero.
    EXPECT_EQ (NullAudioIODevice::dozeBlocksFor (0.0, 512, 44100.0), 1);
    EXPECT_EQ (NullAudioIODevice::dozeBlocksFor (0.1, 512, 0.0), 1);

    juce::AudioBuffer<float> b (2, 64);
    b.clear();
    EXPECT_TRUE (NullAudioIODevice::isSilent (b, 2, 64));
    // The last sample of the last channel is set, so the check has to look at the whole buffer,
    // and the tiny value rules out a threshold.
    b.setSample (1, 63, 1.0e-30f);
    EXPECT_FALSE (NullAudioIODevice::isSilent (b, 2, 64)) << "any sample that is not zero sounds";
    EXPECT_TRUE (NullAudioIODevice::isSilent (b, 1, 64)) << "only the channels in use count";
}

struct Devices : public EngineFixture
{
    // Undoes the detaching that makeEdit does, so that the device's callback drives this edit.
    Edit& makeLiveEdit()
    {
        auto& e = makeEdit();
        e.getTransport().setContextAttachedToDevice (true);
        return e;
    }
};

// The test behaviour opens no device by itself, so the manager answers with its fallback rate and
// block size.
TEST_F (Devices, WithoutADeviceTheRateIs44100)
{
    auto& dm = engine->getDeviceManager();
    EXPECT_EQ (dm.deviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_DOUBLE_EQ (dm.getSampleRate(), 44100.0);
    EXPECT_EQ (dm.getBlockSize(), 512);
}

TEST_F (Devices, NullDeviceDrivesTheEngineAndOtherCallbacks)
{
    auto& dm = engine->getDeviceManager();
    ASSERT_TRUE (dm.initialiseWithNullDevice (48000.0, 256));
    EXPECT_TRUE (dm.isUsingNullDevice());
    EXPECT_DOUBLE_EQ (dm.getSampleRate(), 48000.0);
    EXPECT_EQ (dm.getBlockSize(), 256);

    CountingCallback other;
    dm.deviceManager.addAudioCallback (&other);
    EXPECT_TRUE (waitUntil ([&] { return other.calls.load() > 20; }));
    EXPECT_DOUBLE_EQ (other.rate.load(), 48000.0);
    EXPECT_GE (dm.getCpuUsage(), 0.0);

    auto& e = makeLiveEdit();
    e.ensureNumberOfAudioTracks (1);
    // A steady 1.0 is full scale, or 0 dB, so a level above -1 dB shows the signal reached the
    // meter.
    insert<ConstantSource> (getAudioTracks (e)[0]->pluginList, 0);
    LevelMeasurer::Client client;
    getAudioTracks (e)[0]->getLevelMeterPlugin()->measurer.addClient (client);

    e.getTransport().play (false);
    // Nothing here renders by hand, so the position can move only if the device calls the engine.
    EXPECT_TRUE (waitUntil ([&] { return e.getTransport().getPosition() > 0.05; }));
    EXPECT_TRUE (e.getCurrentPlaybackContext()->getPlayHead().isPlaying());
    EXPECT_DOUBLE_EQ (e.getCurrentPlaybackContext()->getSampleRate(), 48000.0);
    EXPECT_TRUE (waitUntil ([&] { return client.getAndClearLevelDb (0) > -1.0f; }));

    // The client is a local object and the meter belongs to the edit, so it has to be taken off
    // before the edit goes.
    getAudioTracks (e)[0]->getLevelMeterPlugin()->measurer.removeClient (client);

    // The edit can go while it plays; the device carries on.
    edit.reset();
    // Read after the edit is gone, so the five further blocks were made without it.
    const int before = other.calls.load();
    EXPECT_TRUE (waitUntil ([&] { return other.calls.load() > before + 5; }));

    // The callback is on the stack while the manager lives on in the fixture's engine, so it must
    // be removed before the test returns.
    dm.deviceManager.removeAudioCallback (&other);
}

// Through the engine: once the stopped edit rests, the null device dozes;
// play is heard at once however long the doze would last.
TEST_F (Devices, TheNullDeviceDozesWhileTheEditRestsAndPlayWakesIt)
{
    auto& dm = engine->getDeviceManager();
    ASSERT_TRUE (dm.initialiseWithNullDevice (44100.0, 256));
    auto* device = dynamic_cast<NullAudioIODevice*> (dm.deviceManager.getCurrentAudioDevice());
    ASSERT_NE (device, nullptr);

    auto& e = makeLiveEdit();
    e.ensureNumberOfAudioTracks (1);
    // A context is allocated without starting to play, which lets the edit run on the device while
    // stopped.
    e.getTransport().ensureContextAllocated();
    auto* context = e.getCurrentPlaybackContext();
    // A short quiet time lets the context come to rest soon within the wait.
    context->setQuietSecondsBeforeRest (0.1);
    EXPECT_TRUE (waitUntil ([&] { return context->isResting() && device->getDozeCount() > 0; }));

    // A doze that has already begun may still use the shorter time, so the test waits for a
    // further one before it plays.
    device->setDozeSeconds (3600.0);
    const int dozes = device->getDozeCount();
    ASSERT_TRUE (waitUntil ([&] { return device->getDozeCount() > dozes; }));
    e.getTransport().play (false);
    EXPECT_TRUE (waitUntil ([&] { return e.getTransport().getPosition() > 0.05; })) << "play wakes the dozing device";
    EXPECT_FALSE (context->isResting());
    e.getTransport().stop (false, false);
}

TEST_F (Devices, UnderrunsAreCounted)
{
    auto& dm = engine->getDeviceManager();
    ASSERT_TRUE (dm.initialiseWithNullDevice (44100.0, 128));

    auto& e = makeLiveEdit();
    e.ensureNumberOfAudioTracks (1);
    // The plug-in starts with no delay, so the context is set up at normal speed.
    auto slow = insert<SlowPlugin> (getAudioTracks (e)[0]->pluginList, 0);
    e.getTransport().ensureContextAllocated();

    // Starting up may cost underruns of its own, so only those after this point count.
    const int before = dm.getXRunCount();
    // One such block takes as long as about five periods, so each is late without doubt.
    slow->sleepMs.store (15); // a block lasts 2.9 ms
    EXPECT_TRUE (waitUntil ([&] { return dm.getXRunCount() > before + 2; }));
    slow->sleepMs.store (0);
}

TEST_F (Devices, RateChangeRebuildsTheGraphForTheNewRate)
{
    auto& dm = engine->getDeviceManager();
    ASSERT_TRUE (dm.initialiseWithNullDevice (44100.0, 256));

    auto& e = makeLiveEdit();
    e.ensureNumberOfAudioTracks (1);
    auto synth = insert<TestSynth> (getAudioTracks (e)[0]->pluginList, 0);
    e.getTransport().ensureContextAllocated();
    EXPECT_EQ (synth->getInitialisationInfo().blockSizeSamples, 256);

    // Opens a second device under the live edit. The checks follow with no wait between, so the
    // graph must be rebuilt by the time this call returns.
    ASSERT_TRUE (dm.initialiseWithNullDevice (96000.0, 1024));
    EXPECT_DOUBLE_EQ (e.getCurrentPlaybackContext()->getSampleRate(), 96000.0);
    EXPECT_DOUBLE_EQ (synth->getInitialisationInfo().sampleRate, 96000.0);
    EXPECT_EQ (synth->getInitialisationInfo().blockSizeSamples, 1024);
}
