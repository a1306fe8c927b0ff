#pragma once
// The engine-independent part of the SFZ instrument: one player synth, its
// load state, the block's MIDI dispatched with sample-accurate delays in
// chunks of at most the synth's block size, and the stereo mix into the
// track's buffer with a gain. A load never runs on the audio thread during
// live playback: the block asks for it and the message thread serves it.
#include "../PolledRequest.h"
#include "../TimedEvents.h"
#include "SfzApi.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <map>

namespace mivodaw::plugins
{
struct SfzSettings
{
    juce::String sfzPath; // the program's .sfz file
    int voices = 0;       // requested polyphony; 0 = 128
    float gainDb = 0.0f;  // output gain
};

class SfzInstrumentCore
{
public:
    SfzInstrumentCore();
    ~SfzInstrumentCore();

    SfzInstrumentCore (const SfzInstrumentCore&) = delete;
    SfzInstrumentCore& operator= (const SfzInstrumentCore&) = delete;

    // ---- message thread, or the render thread offline (initialise) -------
    // A changed path loads at the next block (or initialise).
    void setSettings (const SfzSettings& s);
    SfzSettings getSettings() const;

    // Stores rate and block size, reserves the audio path's buffers, then
    // configures the synth and loads the program.
    void initialise (double sampleRate, int blockSize, int maxEventsPerBlock = 4096);

    // ---- message thread ---------------------------------------------------
    // The controller parameters ("cc<N>" -> value); re-sent to a live synth.
    void setControllerParams (const std::map<juce::String, float>& params);

    // What the polled request runs.
    void serviceLoad();
    bool isLoadRequested() const noexcept { return loadRequest.isPending(); }
    PolledRequest& loadRequester() noexcept { return loadRequest; }

    // ---- audio thread -----------------------------------------------------
    void beginBlock() noexcept { events.clear(); }
    void addMidi (const juce::MidiMessage& m, double secondsFromBlockStart) noexcept { events.add (m, secondsFromBlockStart); }
    // Adds the synth's output into dest; false when a load held the lock.
    bool processBlock (juce::AudioBuffer<float>& dest, int startSample, int numSamples, bool playing, bool rendering) noexcept;

    // ---- inspection -------------------------------------------------------
    sfz::Synth* getSynth() const noexcept { return synth; }
    const juce::String& getLoadedPath() const noexcept { return loadedPath; }
    const juce::String& getFailedPath() const noexcept { return failedPath; }
    bool hasLoadFailed() const noexcept { return loadFailed; }
    bool isFreewheeling() const noexcept { return freewheeling; }
    int getBlockSize() const noexcept { return blockSize; }
    int getSamplesPerBlock() const noexcept { return samplesPerBlock; }
    bool isNoteHeld (int note) const noexcept { return note >= 0 && note < 128 && heldNotes[static_cast<size_t> (note)]; }

    // "cc<N>" with 0 <= N <= 511 -> N, else -1; and the value as the synth takes it.
    static int controllerNumberOf (const juce::String& name);
    static float normaliseControllerValue (float v) noexcept;

private:
    void configureAndLoad();
    bool loadIsDue() const noexcept;
    void sendControllerParams() noexcept;
    void dispatch (const TimedEvent& e, int delay) noexcept;

    PolledRequest loadRequest;
    mutable juce::SpinLock synthLock;
    SfzSettings settings;
    sfz::Synth* synth = nullptr;
    juce::String loadedPath, failedPath;
    bool loadFailed = false;
    bool freewheeling = false;
    bool wasPlaying = false;
    double sampleRate = 44100.0;
    int blockSize = 512;
    int samplesPerBlock = 512;
    int pendingVelocityLsb = -1;
    int sentChannel = 1; // the MIDI channel the synth was last told
    std::array<bool, 128> heldNotes {};
    std::map<juce::String, float> ccParams;
    TimedEventList events;
    juce::AudioBuffer<float> scratch;
};
} // namespace mivodaw::plugins
