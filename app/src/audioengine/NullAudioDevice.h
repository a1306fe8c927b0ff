#pragma once
// An audio device without hardware: a thread that calls the audio callback
// once per block period, sleeping until each block's deadline, so that the
// transport, meters, CPU load, xrun count and any other callbacks attached to
// the juce::AudioDeviceManager behave as they do with a sound card. Its output
// goes nowhere. Registered as a juce::AudioIODeviceType named "Null Audio".
// While the engine rests and nothing sounds it sleeps through a few periods
// at a time (nobody hears how late a block of silence comes).
#include <juce_audio_devices/juce_audio_devices.h>
#include <atomic>
#include <thread>

namespace mivodaw::audio
{
class NullAudioIODevice : public juce::AudioIODevice
{
public:
    static constexpr const char* deviceName = "Null Output";

    NullAudioIODevice();
    ~NullAudioIODevice() override;

    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override { return { "In 1", "In 2" }; }
    juce::Array<double> getAvailableSampleRates() override { return { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 32, 64, 128, 256, 441, 480, 512, 1024, 2048, 4096 }; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                       double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback*) override;
    void stop() override;
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return outputs; }
    juce::BigInteger getActiveInputChannels() const override { return inputs; }
    int getOutputLatencyInSamples() override { return bufferSize; }
    int getInputLatencyInSamples() override { return bufferSize; }
    int getXRunCount() const noexcept override { return xruns.load(); }

    // While every edit rests and the output is silent, the thread sleeps
    // through this long at a time (in whole blocks, 0.1 s unless set), and
    // works the blocks off when it wakes; a live change wakes it at once.
    void setDozeSeconds (double s) noexcept { dozeSeconds.store (s); }
    int getDozeCount() const noexcept { return dozes.load(); }
    static int dozeBlocksFor (double dozeSeconds, int blockSize, double sampleRate) noexcept;
    static bool isSilent (const juce::AudioBuffer<float>&, int numChannels, int numSamples) noexcept;

private:
    void run();

    bool opened = false;
    double sampleRate = 44100.0;
    int bufferSize = 512;
    juce::BigInteger inputs, outputs;
    juce::AudioIODeviceCallback* callback = nullptr;
    std::unique_ptr<std::thread> thread;
    std::atomic<bool> shouldStop { false };
    std::atomic<int> xruns { 0 }, dozes { 0 };
    std::atomic<double> dozeSeconds { 0.1 };
    juce::AudioBuffer<float> inputBuffer, outputBuffer;
};

class NullAudioIODeviceType : public juce::AudioIODeviceType
{
public:
    static constexpr const char* typeName = "Null Audio";

    NullAudioIODeviceType() : juce::AudioIODeviceType (typeName) {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { NullAudioIODevice::deviceName }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* d, bool) const override { return dynamic_cast<NullAudioIODevice*> (d) != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override;
};
} // namespace mivodaw::audio
