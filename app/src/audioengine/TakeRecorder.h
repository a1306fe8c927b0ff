#pragma once
// Recording into a playing edit (engine internal; each playback context owns
// one): arming the inputs, capturing what they play on the audio thread, and
// putting it on the armed tracks when the recording stops.
//
// Recording starts at a punch-in sample. MIDI inputs record their events into
// the instance's buffer (with the loop pass they came in); audio inputs write
// through an AudioRecorder into a file in the recordings folder. What the
// player heard lagged by the graph's and the device's latency, so recorded
// times are moved earlier by both. On stop, MIDI becomes one clip per armed
// track (with one take per loop pass unless the device merges them) and each
// audio file one clip.
//
// Threads: start and stop on the message thread; takeRequests, isArmed,
// loopWrapped and recordChunk on the audio thread, inside the context's
// block. Requests cross as atomics and are taken at the start of a block.
#include "DeviceManager.h"
#include "InputDeviceInstance.h"
#include <array>
#include <atomic>

namespace mivodaw::audio
{
class Edit;

class TakeRecorder
{
public:
    // Where the audio thread finds an input's instance, by device index.
    using InstanceSlots = std::array<std::atomic<InputDeviceInstance*>, DeviceManager::maxDevicesOfAKind>;

    // The instances and their slots belong to the playback context.
    TakeRecorder (Edit&, const juce::OwnedArray<InputDeviceInstance>& instances,
                  const InstanceSlots& midiSlots, const InstanceSlots& waveSlots);

    //==============================================================================
    // Message thread. Arms the inputs that record (MIDI buffers, audio files)
    // and asks the audio thread to record from punchIn (seconds, at the
    // context's sample rate). False, with nothing armed, when no input records
    // and allowNoInputs is false.
    bool start (const juce::Array<InputDeviceInstance*>& inputs, double punchIn, double sampleRate, bool allowNoInputs);

    // Message thread. Stops recording and puts what was recorded on the armed
    // tracks; with discard, nothing is kept.
    void stop (bool discard);

    bool isRecording() const noexcept { return requested.load(); }
    int getNumLoopPasses() const noexcept { return passes.load(); }

    //==============================================================================
    // Audio thread: takes a start or stop request.
    void takeRequests() noexcept;

    // Audio thread: whether recording is armed, and from which edit sample.
    bool isArmed() const noexcept { return armed; }
    std::int64_t getStartSample() const noexcept { return startSample; }

    // Audio thread: the transport jumped from the loop end back to its start.
    void loopWrapped (std::int64_t loopEnd) noexcept;

    // Audio thread: records one chunk of the block (samples offset..offset +
    // chunk of the device's input, edit samples position..position + chunk).
    void recordChunk (const DeviceManager::InputBlock*, int offset, int chunk,
                      std::int64_t position, int graphLatency) noexcept;

private:
    bool armAudioInput (InputDeviceInstance&, double punchIn, double sampleRate);
    void finishMidi (InputDeviceInstance&, bool discard);
    void finishAudio (InputDeviceInstance&, bool discard);
    void recordMidi (const DeviceManager::InputBlock&, int offset, int chunk, std::int64_t position, int latency) noexcept;
    juce::File getRecordingsFolder() const;

    Edit& edit;
    const juce::OwnedArray<InputDeviceInstance>& instances;
    const InstanceSlots& midiInstances;
    const InstanceSlots& waveInstances;
    juce::AudioBuffer<float> silence; // what an audio input records without a device

    // Requests from the message thread, and what the audio thread reports.
    std::atomic<bool> requested { false };
    std::atomic<std::int64_t> startRequest { 0 };
    std::atomic<std::uint32_t> serial { 0 };
    std::atomic<std::int64_t> recordedEnd { 0 };
    std::atomic<int> passes { 0 };
    double sampleRate = 44100.0;
    TimeRange loop;
    bool looping = false;

    // Audio-thread state.
    bool armed = false;
    std::int64_t startSample = 0;
    int pass = 0;
    std::uint32_t seenSerial = 0;

    JUCE_DECLARE_NON_COPYABLE (TakeRecorder)
};
} // namespace mivodaw::audio
