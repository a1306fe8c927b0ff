#include "EngineTestSupport.h"

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

namespace
{
struct CountingCallback : public juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        for (int ch = 0; ch < numOutputs; ++ch)
            if (outputs[ch] != nullptr)
                juce::FloatVectorOperations::clear (outputs[ch], numSamples);

        ++calls;
    }

    void audioDeviceAboutToStart (juce::AudioIODevice* d) override { rate = d->getCurrentSampleRate(); }
    void audioDeviceStopped() override {}

    std::atomic<int> calls { 0 };
    std::atomic<double> rate { 0.0 };
};
} // namespace

struct Devices : public EngineFixture
{
    Edit& makeLiveEdit()
    {
        auto& e = makeEdit();
        e.getTransport().setContextAttachedToDevice (true);
        return e;
    }
};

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
    insert<ConstantSource> (getAudioTracks (e)[0]->pluginList, 0);
    LevelMeasurer::Client client;
    getAudioTracks (e)[0]->getLevelMeterPlugin()->measurer.addClient (client);

    e.getTransport().play (false);
    EXPECT_TRUE (waitUntil ([&] { return e.getTransport().getPosition() > 0.05; }));
    EXPECT_TRUE (e.getCurrentPlaybackContext()->getPlayHead().isPlaying());
    EXPECT_DOUBLE_EQ (e.getCurrentPlaybackContext()->getSampleRate(), 48000.0);
    EXPECT_TRUE (waitUntil ([&] { return client.getAndClearLevelDb (0) > -1.0f; }));

    getAudioTracks (e)[0]->getLevelMeterPlugin()->measurer.removeClient (client);

    // The edit can go while it plays; the device carries on.
    edit.reset();
    const int before = other.calls.load();
    EXPECT_TRUE (waitUntil ([&] { return other.calls.load() > before + 5; }));

    dm.deviceManager.removeAudioCallback (&other);
}

TEST_F (Devices, UnderrunsAreCounted)
{
    auto& dm = engine->getDeviceManager();
    ASSERT_TRUE (dm.initialiseWithNullDevice (44100.0, 128));

    auto& e = makeLiveEdit();
    e.ensureNumberOfAudioTracks (1);
    auto slow = insert<SlowPlugin> (getAudioTracks (e)[0]->pluginList, 0);
    e.getTransport().ensureContextAllocated();

    const int before = dm.getXRunCount();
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

    ASSERT_TRUE (dm.initialiseWithNullDevice (96000.0, 1024));
    EXPECT_DOUBLE_EQ (e.getCurrentPlaybackContext()->getSampleRate(), 96000.0);
    EXPECT_DOUBLE_EQ (synth->getInitialisationInfo().sampleRate, 96000.0);
    EXPECT_EQ (synth->getInitialisationInfo().blockSizeSamples, 1024);
}
