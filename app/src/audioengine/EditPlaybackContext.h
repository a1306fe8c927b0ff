#pragma once
// The live side of an edit: its current playback graph, the play position and
// the transport requests, rendered block by block by the device callback.
//
// The message thread compiles graphs (coalesced: markDirty() schedules one
// build for the next turn of the message loop; compileNow() builds at once) and
// publishes each with one atomic store; the previous graph is released on the
// message thread once no audio thread can see it. Transport requests cross as
// atomics and are applied at the start of the next block.
#include "ClickTrack.h"
#include "DeviceManager.h"
#include "InputDeviceInstance.h"
#include "PlaybackGraph.h"
#include "TakeRecorder.h"
#include <juce_events/juce_events.h>
#include <optional>

namespace mivodaw::audio
{
class DeviceManager;

class EditPlaybackContext : private juce::AsyncUpdater
{
public:
    // attachToDevice: the engine's device callback renders this context. A
    // detached context is rendered by calling renderManually (tests, tools).
    EditPlaybackContext (Edit&, bool attachToDevice);
    ~EditPlaybackContext() override;

    Edit& edit;

    //==============================================================================
    // Message thread, except where noted.
    // Any thread: schedules a build on the message thread.
    void markDirty();
    void compileNow();
    // Any thread: builds at once on the message thread, otherwise schedules it.
    void deviceSettingsChanged (double sampleRate, int blockSize);
    // While suspended the context renders silence and leaves its graph alone
    // (an offline render of the same edit uses the plug-ins meanwhile). The
    // message thread, or the thread of that offline render.
    void setSuspended (bool);
    bool isSuspended() const noexcept { return suspended.load(); }
    bool isAttachedToDevice() const noexcept { return attached; }

    double getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }
    int getLatencySamples() const noexcept { return latencySamples.load(); }
    int getNumGraphBuilds() const noexcept { return numBuilds; }
    std::uint64_t getGraphSerial() const noexcept;

    // Transport requests (TransportControl uses these).
    void requestPlay (bool shouldPlay);
    void requestSeek (double seconds);
    void requestLoop (TimeRange, bool looping);

    // The position the listener hears (seconds): the last seek until the
    // audio thread has taken it, then the rendered position minus the
    // graph's latency.
    double getPosition() const noexcept;
    bool isAudioPlaying() const noexcept { return audioPlaying.load(); }

    // Rest: a stopped context whose output has stayed below -120 dBFS for
    // the quiet time (10 s unless set) stops rendering its graph and outputs
    // silence, until something can make it sound again: play, a new graph,
    // a parameter change, live or device MIDI, an armed recording. A graph
    // with a hosted plug-in or a monitored audio input never rests. MIDI
    // clock keeps going. Any thread.
    bool isResting() const noexcept { return resting.load (std::memory_order_relaxed); }
    void setQuietSecondsBeforeRest (double seconds) noexcept { quietSecondsBeforeRest.store (seconds); }

    //==============================================================================
    // The play head as the audio thread sees it.
    class PlayHead
    {
    public:
        explicit PlayHead (EditPlaybackContext& c) : context (c) {}
        bool isPlaying() const noexcept { return context.audioPlaying.load(); }
        // Waiting: suspended, or a play request the audio thread has not taken yet.
        bool isHeld() const noexcept;
        bool isStopped() const noexcept { return ! isPlaying() && ! isHeld(); }
        void play() { context.requestPlay (true); }
        void stop() { context.requestPlay (false); }

    private:
        EditPlaybackContext& context;
    };

    PlayHead& getPlayHead() noexcept { return playHead; }

    //==============================================================================
    // Receives every rendered chunk (audio thread; must be real-time safe).
    struct OutputTap
    {
        virtual ~OutputTap() = default;
        virtual void chunkRendered (const juce::AudioBuffer<float>& audio, int numSamples,
                                    std::int64_t editSample, bool playing) noexcept = 0;
    };

    // Message thread; when removing, returns once the audio thread has let go.
    void setOutputTap (OutputTap*);

    //==============================================================================
    // Real-time: renders numSamples into the output channels, adding to what is
    // there when addToOutput is true, with the device's inputs of this block.
    void processBlock (float* const* outputs, int numChannels, int numSamples, bool addToOutput,
                       const DeviceManager::InputBlock* input = nullptr) noexcept;

    // For a detached context: one block from the calling thread, with the
    // real-time scope and render-pass bracket of a device callback. input (if
    // given) plays the part of the audio device's inputs; queued MIDI input
    // arrives at the block's start (when no device callback runs).
    void renderManually (juce::AudioBuffer<float>& out, int startSample, int numSamples,
                         const juce::AudioBuffer<float>* input = nullptr);

    //==============================================================================
    // Inputs: one instance per input device of the engine (created on demand).
    juce::Array<InputDeviceInstance*> getAllInputs();
    InputDeviceInstance* getInputFor (const InputDevice&) const;

    // Recording (TransportControl::record and stop use these; the work is the
    // TakeRecorder's). Recording starts at punchIn (seconds); playback starts
    // at playFrom, earlier by the count-in (it may be negative), or carries on
    // where it is when playFrom is empty (a punch-in while playing). False
    // when no input is armed and allowNoInputs is false.
    bool startRecording (double punchIn, std::optional<double> playFrom, bool allowNoInputs);
    // Stops recording and puts what was recorded on the armed tracks (MIDI
    // clips, with one take per loop pass unless the device merges them; audio
    // clips on files in the recordings folder). With discard, nothing is kept.
    void stopRecording (bool discard) { recorder.stop (discard); }
    bool isRecording() const noexcept { return recorder.isRecording(); }
    int getNumRecordedLoopPasses() const noexcept { return recorder.getNumLoopPasses(); }

private:
    void handleAsyncUpdate() override;
    void applyRequests (double sr) noexcept;
    void requestSeekAllowingNegative (double seconds);
    void wrapLoop() noexcept;
    // Whether this block may be skipped; counts the quiet it follows.
    bool restThisBlock (PlaybackGraph&, const DeviceManager::InputBlock*) noexcept;
    void noteOutputLevel (const juce::AudioBuffer<float>&, int numSamples) noexcept;
    // Copies (or adds) a rendered chunk to the device's channels at offset.
    static void writeToOutputs (const juce::AudioBuffer<float>&, float* const* outputs, int numChannels,
                                int offset, int numSamples, bool addToOutput) noexcept;
    void sendMidiClock (const DeviceManager::InputBlock*, int offset, int chunk, const TempoTable&) noexcept;

    DeviceManager& deviceManager;
    const bool attached;
    PlayHead playHead { *this };

    std::atomic<PlaybackGraph*> graph { nullptr };
    DelayLineRegistry delayLines;
    double sampleRate = 44100.0;
    int blockSize = 512;
    int numBuilds = 0;
    std::atomic<double> deviceRate { 44100.0 };
    std::atomic<bool> suspended { false };
    std::atomic<int> latencySamples { 0 };
    std::atomic<OutputTap*> tap { nullptr };
    int manualSlot = -1;

    // Requests from the message thread.
    std::atomic<bool> playRequested { false };
    std::atomic<double> seekTarget { 0.0 };
    std::atomic<std::uint32_t> seekSerial { 0 };
    std::atomic<double> loopStartRequest { 0.0 }, loopEndRequest { 0.0 };
    std::atomic<bool> loopingRequest { false };
    std::atomic<std::uint32_t> loopSerial { 0 };
    double pendingPosition = 0.0; // message thread's view until the audio thread catches up

    // Published by the audio thread.
    std::atomic<double> heardPosition { 0.0 };
    std::atomic<bool> audioPlaying { false };
    std::atomic<std::uint32_t> appliedSeekSerial { 0 };

    // Inputs (instances are created on the message thread and live as long as
    // the context; the audio thread finds them by device index).
    juce::OwnedArray<InputDeviceInstance> instances;
    TakeRecorder::InstanceSlots midiInstances, waveInstances;
    std::vector<MidiInputEvent> manualMidi;
    TakeRecorder recorder { edit, instances, midiInstances, waveInstances };

    // Audio-thread state.
    bool clockRunning = false;
    std::int64_t position = 0, playStart = 0;
    double positionRate = 0.0; // the rate position is counted in
    bool playing = false, looping = false;
    std::int64_t loopStart = 0, loopEnd = 0;
    std::uint32_t seenSeekSerial = 0, seenLoopSerial = 0;
    bool contiguous = false, releaseNext = false;
    bool wasPacing = false;
    double lastEndBeat = 0.0;
    const PlaybackGraph* restGraph = nullptr; // the graph the quiet was counted on
    std::uint32_t restChanges = 0;
    std::int64_t quietSamples = 0;
    std::atomic<bool> resting { false };
    std::atomic<double> quietSecondsBeforeRest { 10.0 };

    JUCE_DECLARE_NON_COPYABLE (EditPlaybackContext)
};
} // namespace mivodaw::audio
