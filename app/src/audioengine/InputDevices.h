#pragma once
// Input and output devices as the engine sees them, and their instances in a
// playing edit.
//
// Devices (owned by the engine's DeviceManager, which keeps every device it has
// ever listed for the life of the engine, so the audio thread can hold them):
//  - WaveInputDevice: a stereo pair (or a single channel) of the audio device's
//    inputs;
//  - MidiInputDevice: a MIDI input of the system (physical; opened while
//    enabled), or a virtual one fed by the program through
//    handleIncomingMidiMessage (a software keyboard, a test);
//  - MidiOutputDevice: a MIDI output, enabled or not, sending MIDI clock that
//    follows the transport when its "sends clock" flag is set.
// Each input device has an enabled flag and a monitor mode: off, automatic
// (heard on a track while that track is armed to record from it) or on.
//
// Instances: a playing edit has one InputDeviceInstance per input device;
// setTarget routes it to a track (refused while it is recording) and
// setRecordingEnabled arms it there.
//
// Threads: the settings belong to the message thread; MIDI arrives on any
// thread into a lock-free queue that the audio callback drains; clock and other
// output messages leave the audio thread through a lock-free queue to the
// engine's MIDI output thread, which sends each at its time.
#include "BackgroundAudioIO.h"
#include "Realtime.h"
#include "base/WholeFile.h"
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace mivodaw::audio
{
class DeviceManager;

// One MIDI message from an input device, as the audio thread receives it.
struct MidiInputEvent
{
    juce::uint8 bytes[3] {};
    juce::uint8 size = 0;
    int device = 0;     // index among the MIDI input devices
    double time = 0.0;  // seconds on the millisecond counter (0: as soon as possible)
    int sampleOffset = 0; // in the block, set when the block is rendered
};

// The inputs of one audio callback, as the playing edits receive them.
struct DeviceInputBlock
{
    const float* const* audio = nullptr;
    int numAudioChannels = 0;
    const MidiInputEvent* midi = nullptr;
    int numMidi = 0;
    double callbackTime = 0.0;        // seconds on the millisecond counter
    int recordLatencySamples = 0;     // input + output latency of the device
    int outputLatencySamples = 0;
};

//==============================================================================
class InputDevice
{
public:
    enum DeviceType
    {
        waveDevice,
        physicalMidiDevice,
        virtualMidiDevice,
        trackWaveDevice,
        trackMidiDevice
    };

    enum class MonitorMode
    {
        off = 0,
        automatic = 1,
        on = 2
    };

    InputDevice (const juce::String& name, DeviceType, int index);
    virtual ~InputDevice() = default;

    const juce::String& getName() const noexcept { return name; }
    DeviceType getDeviceType() const noexcept { return type; }
    bool isMidi() const noexcept { return type != waveDevice && type != trackWaveDevice; }
    int getIndex() const noexcept { return index; } // among the devices of its kind

    bool isEnabled() const noexcept { return enabled.load(); }
    virtual void setEnabled (bool);

    MonitorMode getMonitorMode() const noexcept { return (MonitorMode) monitorMode.load(); }
    void setMonitorMode (MonitorMode m) noexcept { monitorMode.store ((int) m); }

protected:
    const juce::String name;
    const DeviceType type;
    const int index;
    std::atomic<bool> enabled { false };
    std::atomic<int> monitorMode { (int) MonitorMode::automatic };

    JUCE_DECLARE_NON_COPYABLE (InputDevice)
};

class WaveInputDevice : public InputDevice
{
public:
    WaveInputDevice (const juce::String& name, int index, int firstChannel, int numChannels);

    int getFirstChannel() const noexcept { return firstChannel.load(); }
    int getNumChannels() const noexcept { return numChannels.load(); }
    void setChannels (int first, int num) noexcept;

private:
    std::atomic<int> firstChannel, numChannels;
};

class MidiInputDevice : public InputDevice,
                        public juce::MidiInputCallback
{
public:
    // identifier: a system MIDI input's identifier; empty for a virtual device.
    MidiInputDevice (const juce::String& name, const juce::String& identifier, int index);
    ~MidiInputDevice() override;

    const juce::String& getIdentifier() const noexcept { return identifier; }
    bool isAvailable() const noexcept { return available.load(); } // listed by the system at the last scan

    // A physical device opens its system input while enabled.
    void setEnabled (bool) override;

    // Any thread (JUCE calls it for a physical device). Real-time safe.
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override;

    // When set (the default), the passes of a loop recording are merged into
    // one sequence; when clear, each pass becomes a take of its own.
    void setMergeRecordings (bool b) noexcept { mergeRecordings.store (b); }
    bool isMergingRecordings() const noexcept { return mergeRecordings.load(); }

    // The audio callback (the one consumer).
    bool popEvent (MidiInputEvent&) noexcept;

private:
    friend class DeviceManager;
    void openOrClose();

    const juce::String identifier;
    std::atomic<bool> available { true }, mergeRecordings { true };
    BoundedMpscQueue<MidiInputEvent, 1024> queue;
    std::unique_ptr<juce::MidiInput> input;
};

//==============================================================================
class MidiOutputDevice
{
public:
    // identifier: the system output's; empty for one whose deliver() is
    // overridden (a software destination, a test).
    MidiOutputDevice (const juce::String& name, const juce::String& identifier);
    virtual ~MidiOutputDevice();

    const juce::String& getName() const noexcept { return name; }
    const juce::String& getIdentifier() const noexcept { return identifier; }

    bool isEnabled() const noexcept { return enabled.load(); }
    void setEnabled (bool);
    bool isSendingClock() const noexcept { return sendsClock.load(); }
    void setSendingClock (bool b) noexcept { sendsClock.store (b); }

    // Audio thread: queues a message for its time (seconds on the millisecond
    // counter) and rings the output thread's bell. False when the queue is full.
    bool queueMessage (const juce::MidiMessage&, double time) noexcept;

    // The bell of the thread that sends (set when the device is listed).
    void setDoorbell (Doorbell* b) noexcept { doorbell.store (b); }

    // The output thread: sends what is due; answers when the next one is due
    // (0 when nothing waits).
    double sendDueMessages (double now);

    // The output thread sends through this (the system output by default).
    virtual void deliver (const juce::MidiMessage&);

private:
    struct Timed
    {
        juce::uint8 bytes[3] {};
        juce::uint8 size = 0;
        double time = 0.0;
    };

    const juce::String name, identifier;
    std::atomic<bool> enabled { false }, sendsClock { false };
    BoundedMpscQueue<Timed, 4096> queue;
    Timed pending;
    bool hasPending = false;
    std::atomic<Doorbell*> doorbell { nullptr };
    std::unique_ptr<juce::MidiOutput> output;
    std::mutex outputLock; // the message thread opening or closing vs the output thread sending
};

//==============================================================================
// Audio recorded from a wave input: the audio thread writes into a lock-free
// FIFO, the disk thread into the file.
class AudioRecorder : private BackgroundAudioIO::Client
{
public:
    // Records into a 24-bit WAV file through "<name>.part" beside it, which
    // finish() renames to the file once it is complete. Check getOpenResult()
    // before recording into it.
    AudioRecorder (BackgroundAudioIO&, const juce::File& file, int numChannels, double sampleRate,
                   const juce::StringPairArray& metadata);
    ~AudioRecorder() override;

    // Whether the file could be opened for writing, and why not.
    const juce::Result& getOpenResult() const noexcept { return openResult; }

    // Audio thread. False when the FIFO was full (the samples are lost).
    bool write (const float* const* data, int numChannels, int numSamples) noexcept;

    // Message thread: writes what is left, closes the file and renames it into
    // place. Answers the file (a non-existent file when that failed).
    juce::File finish();

    const juce::File& getFile() const noexcept { return file; }
    juce::int64 getNumSamplesRecorded() const noexcept { return numRecorded.load(); }
    int getNumDroppedBlocks() const noexcept { return dropped.load(); }

private:
    bool serviceBackgroundIO() override;
    bool writePending();

    BackgroundAudioIO& io;
    const juce::File file;
    base::WholeFileWriter wholeFile;
    std::unique_ptr<juce::AudioFormatWriter> writer; // owns wholeFile's stream
    juce::Result openResult = juce::Result::ok();
    bool finished = false;
    juce::AudioBuffer<float> fifoBuffer, chunk;
    std::vector<float*> fifoChannels; // fifoBuffer's channels, taken once
    juce::AbstractFifo fifo;
    std::atomic<juce::int64> numRecorded { 0 };
    std::atomic<int> dropped { 0 };
    std::mutex writeLock;
    bool registered = false;
};
} // namespace mivodaw::audio
