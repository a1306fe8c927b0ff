#pragma once
// The engine's audio device side: one juce::AudioDeviceManager (public, so that
// other players can add their own callbacks to it), the engine's callback that
// renders every playing edit, and the null device used when there is no sound
// card.
#include "InputDevices.h"
#include "Realtime.h"
#include <juce_audio_devices/juce_audio_devices.h>
#include <array>
#include <thread>

namespace mivodaw::audio
{
// The engine's devices. Besides the audio device it lists the inputs (wave
// inputs from the audio device's input channels, MIDI inputs of the system
// and virtual ones) and the MIDI outputs (InputDevices.h). JUCE 7 does not
// announce MIDI device changes, so rescanMidiDeviceList() lists them again,
// by hand or by polling (setMidiDevicePolling); listeners of this broadcaster
// hear about every change of the lists.
class DeviceManager : private juce::AudioIODeviceCallback,
                      public juce::ChangeBroadcaster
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

    //==============================================================================
    // Input and output devices. Message thread; the counts and the devices by
    // index are atomics that the audio thread reads too. Devices are never
    // deleted while the engine lives (one that disappears is marked
    // unavailable), so pointers to them stay valid.
    int getNumWaveInDevices() const noexcept { return numWaveIns.load(); }
    WaveInputDevice* getWaveInDevice (int index) const noexcept;
    int getNumMidiInDevices() const noexcept { return numMidiIns.load(); }
    MidiInputDevice* getMidiInDevice (int index) const noexcept;
    juce::Array<MidiInputDevice*> getMidiInDevices() const;
    int getNumMidiOutDevices() const noexcept { return numMidiOuts.load(); }
    MidiOutputDevice* getMidiOutDevice (int index) const noexcept;
    juce::Array<InputDevice*> getAllInputDevices() const;

    // The system's MIDI inputs and outputs as JUCE lists them; none, without
    // asking ALSA, on a machine with no ALSA sequencer (/dev/snd/seq).
    static juce::Array<juce::MidiDeviceInfo> systemMidiInputs();
    static juce::Array<juce::MidiDeviceInfo> systemMidiOutputs();

    // Lists the system's MIDI inputs and outputs again: new ones are added
    // (disabled), missing ones marked unavailable and closed.
    void rescanMidiDeviceList();
    // Checks the system's MIDI device list every intervalMs (0 stops) and
    // rescans when it changed.
    void setMidiDevicePolling (int intervalMs);

    // A MIDI input the program feeds itself (handleIncomingMidiMessage).
    MidiInputDevice* createVirtualMidiDevice (const juce::String& name);
    // Adds an output (the seam for software destinations and tests).
    MidiOutputDevice* addMidiOutputDevice (std::unique_ptr<MidiOutputDevice>);

    static constexpr int maxDevicesOfAKind = 64;

    //==============================================================================
    // What one audio callback hands the playing edits (engine internal).
    using InputBlock = DeviceInputBlock;

    // Takes the queued MIDI of every enabled input, with sample offsets in a
    // block of numSamples that ends now (real-time safe; one caller at a time).
    int drainMidiInputs (MidiInputEvent* dest, int capacity, double callbackTime, int numSamples, double sampleRate) noexcept;
    bool isCallbackRunning() const noexcept { return callbackRunning.load(); }

private:
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                           float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override;
    void audioDeviceStopped() override { callbackRunning.store (false); }

    void openNullDevice (double rate, int size);
    void refreshWaveInputs();
    void midiOutputLoop();

    struct PollTimer;

    Engine& engine;
    std::array<std::atomic<WaveInputDevice*>, maxDevicesOfAKind> waveIns;
    std::array<std::atomic<MidiInputDevice*>, maxDevicesOfAKind> midiIns;
    std::array<std::atomic<MidiOutputDevice*>, maxDevicesOfAKind> midiOuts;
    std::atomic<int> numWaveIns { 0 }, numMidiIns { 0 }, numMidiOuts { 0 };
    juce::OwnedArray<WaveInputDevice> ownedWaveIns;
    juce::OwnedArray<MidiInputDevice> ownedMidiIns;
    juce::OwnedArray<MidiOutputDevice> ownedMidiOuts;
    std::unique_ptr<PollTimer> pollTimer;
    juce::StringArray lastPolledMidi;
    std::atomic<bool> callbackRunning { false }, outputThreadShouldExit { false };
    std::thread midiOutputThread;
    std::vector<MidiInputEvent> callbackMidi;
    std::array<std::atomic<EditPlaybackContext*>, maxContexts> contexts;
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<int> blockSize { 512 };
    std::atomic<int> outputLatency { 0 }, recordLatency { 0 };
    int passSlot = -1;
    bool callbackAdded = false, nullTypeAdded = false;

    JUCE_DECLARE_NON_COPYABLE (DeviceManager)
};
} // namespace mivodaw::audio
