#pragma once
// The spectral voice's sound engine: note-ons matched to a captured note of
// the same pitch near the same beat play a sine that follows that note's bend
// and gain contours; unmatched notes play a short sine blip.
//
// The capture is loaded off the audio thread (message thread, through a
// polled request) and handed over whole; during an offline render it is
// loaded in place so the render loses no notes.
#include "../AtomicHandover.h"
#include "../PolledRequest.h"
#include "../TimedEvents.h"
#include "CaptureNotes.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>
#include <mutex>

namespace mivodaw::plugins
{
struct SpectralVoice
{
    const CapturedNote* source = nullptr;
    double startBeat = 0.0;
    double fallbackLength = 0.25; // beats
    double phase = 0.0;
    double frequency = 440.0;
    int note = 60;
    float velocity = 1.0f;
    float releaseLevel = 1.0f;
    bool released = false;
    bool finished = false;
    size_t bendSegment = 0, gainSegment = 0;
};

// Linear contour lookup with a cached segment index; 0 without points.
float evaluateContour (const std::vector<float>& times, const std::vector<float>& values, double at, size_t& segment) noexcept;

class SpectralVoiceEngine
{
public:
    static constexpr int maxVoices = 96;

    // root: where relative capture references resolve (the project root).
    explicit SpectralVoiceEngine (juce::File root);

    // ---- message thread, or the render thread offline (initialise) ---------
    void prepare (double sampleRate, int maxEventsPerBlock = 4096);
    // Names the capture to play. A changed reference is loaded here and handed
    // to the audio thread; with loadNow false it is only recorded, and the next
    // block loads it in place (offline render) or asks the message thread.
    void setCaptureReference (const juce::String& reference, bool loadNow = true);

    // ---- message thread -----------------------------------------------------
    // What the polled request runs: loads the wanted reference if not loaded.
    void serviceLoad();
    PolledRequest& loadRequester() noexcept { return loadRequest; }

    // ---- audio thread -------------------------------------------------------
    void beginBlock() noexcept { events.clear(); }
    void addMidi (const juce::MidiMessage& m, double secondsFromBlockStart) noexcept { events.add (m, secondsFromBlockStart); }
    // beatStart/beatEnd: the block's start and end in edit beats.
    void processBlock (juce::AudioBuffer<float>& dest, int startSample, int numSamples, double beatStart, double beatEnd,
                       bool playing, bool rendering) noexcept;

    // ---- inspection (audio thread, or while it is idle) -----------------------
    int getNumVoices() const noexcept { return static_cast<int> (voices.size()); }
    const SpectralVoice& getVoice (int i) const { return voices[static_cast<size_t> (i)]; }
    const CapturedNotes* getNotes() const noexcept;
    juce::String getLoadedReference() const;
    bool isLoadRequested() const noexcept { return loadRequest.isPending(); }

    static bool sampleAccurateTiming() noexcept; // MIVODAW_SAMPLE_ACCURATE, read once per process

private:
    struct LoadedCapture
    {
        juce::String reference;
        std::uint64_t generation = 0;
        SharedCapturedNotes notes;
    };

    void loadWanted();
    void adopt() noexcept;
    void startNote (int note, int velocity7, int offset, double beatStart, double beatsPerSample) noexcept;

    juce::File root;
    PolledRequest loadRequest;
    AtomicHandover<LoadedCapture> handover;
    mutable std::mutex wantedMutex; // never taken on the audio thread in live playback
    juce::String wantedReference;
    std::atomic<std::uint64_t> wantedGeneration { 0 };
    std::uint64_t playingGeneration = 0;
    const LoadedCapture* current = nullptr;

    std::vector<SpectralVoice> voices;
    TimedEventList events;
    int pendingVelocityLsb = -1;
    int pendingVelocityOffset = 0;
    double sampleRate = 44100.0;
    bool wasPlaying = false;
};
} // namespace mivodaw::plugins
