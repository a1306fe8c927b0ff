#pragma once
// The engine's audio device side: one juce::AudioDeviceManager (public, so that
// other players can add their own callbacks to it), the engine's callback that
// renders every playing edit, and the null device used when there is no sound
// card.
#include "Realtime.h"
#include <juce_audio_devices/juce_audio_devices.h>
#include <array>

namespace mivodaw::audio
{
class DeviceManager : private juce::AudioIODeviceCallback
{
public:
    explicit DeviceManager (Engine&);
    ~DeviceManager() override;

    juce::AudioDeviceManager deviceManager;

    // Opens the default output device; when there is none (or when the
    // environment variable MIVODAW_NULL_AUDIO is set to anything but "0"), the
    // null device at 44100 Hz / 512 samples. Message thread.
    void initialise (int numInputChannels = 0, int numOutputChannels = 2);
    // Uses only the null device (CI, tests, servers).
    bool initialiseWithNullDevice (double sampleRate = 44100.0, int blockSize = 512);
    void closeDevices();

    // The current device's rate and block size (44100 / 512 with no device).
    double getSampleRate() const noexcept { return sampleRate.load(); }
    int getBlockSize() const noexcept { return blockSize.load(); }
    bool isUsingNullDevice() const;
    juce::String getCurrentDeviceName() const;

    int getXRunCount() const noexcept { return deviceManager.getXRunCount(); }
    double getCpuUsage() const { return deviceManager.getCpuUsage(); }

    // Playback contexts rendered by the device callback (message thread;
    // removeContext returns once the callback can no longer use it).
    void addContext (EditPlaybackContext*);
    void removeContext (EditPlaybackContext*);

    static constexpr int maxContexts = 16;

private:
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                           float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override;
    void audioDeviceStopped() override {}

    void openNullDevice (double rate, int size);

    Engine& engine;
    std::array<std::atomic<EditPlaybackContext*>, maxContexts> contexts;
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<int> blockSize { 512 };
    int passSlot = -1;
    bool callbackAdded = false, nullTypeAdded = false;

    JUCE_DECLARE_NON_COPYABLE (DeviceManager)
};
} // namespace mivodaw::audio
