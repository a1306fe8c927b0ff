#pragma once
// The processing core of the Faust effect: one design built by name under the
// effect channel contract (1-2 inputs, 1-2 outputs), its controls, its
// declared latency, and the block path that replaces the audio with the
// design's output, or passes it through untouched when there is no design.
// Threads and locking as in FaustInstrumentCore.
#include "FaustCoreCommon.h"
#include "PolledRequest.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>
#include <cstdint>
#include <vector>

namespace mivodaw::plugins
{
class FaustFxCore
{
public:
    explicit FaustFxCore (FaustParameterHost* host = nullptr);
    ~FaustFxCore();

    FaustFxCore (const FaustFxCore&) = delete;
    FaustFxCore& operator= (const FaustFxCore&) = delete;

    // ---- message thread (or the render thread offline) -------------------
    void setDesignSource (FaustDesignSource source);
    // A changed name makes the next block rebuild.
    void setDspName (const juce::String& name);
    juce::String getDspName() const;

    void initialise (double sampleRate, int maxBlockSize);
    // Deletes the design; the next block builds again.
    void deinitialise();
    void rebuild();
    void setParameterByName (const juce::String& name, float value);
    void serviceRebuild();
    bool isRebuildRequested() const noexcept { return rebuildRequest.isPending(); }
    PolledRequest& rebuildRequester() noexcept { return rebuildRequest; }
    // Runs on the message thread after each served rebuild (outside the lock),
    // so the plug-in can tell the engine about a changed latency.
    void setRebuildServedCallback (std::function<void()> callback);

    // Any thread: the latency the design declares ("latency_sec" seconds or
    // "latency" samples), 0 without a design or with MIVODAW_PDC "0".
    double getLatencySeconds() const noexcept { return latencySeconds.load (std::memory_order_acquire); }

    // Any thread: pieces passed as silence since construction: a computed
    // piece that held a non-finite sample or one past runawayLevel (the
    // design's state cleared), or an input piece that did.
    std::uint32_t getRunawayCount() const noexcept { return runawayEvents.load (std::memory_order_relaxed); }

    // ---- audio thread -----------------------------------------------------
    // Answers false when a build held the lock (the audio passes unchanged).
    bool processBlock (juce::AudioBuffer<float>& dest, int startSample, int numSamples, bool rendering) noexcept;

    // ---- inspection ---------------------------------------------------------
    bool hasDsp() const noexcept { return faustDsp != nullptr; }
    bool isRefused() const noexcept { return refused; }
    const FaustZoneUI& getZones() const noexcept { return zones; }
    const std::vector<std::string>& getBoundLabels() const noexcept { return stored.labels(); }
    const std::map<juce::String, float>& getStoredValues() const noexcept { return stored.stored(); }
    int getNumInputs() const noexcept { return numInputs; }
    int getNumOutputs() const noexcept { return numOutputs; }

private:
    bool needsRebuild() const noexcept;
    void rebuildLocked();
    void dropDesign();

    FaustParameterHost* host;
    FaustDesignSource designSource;
    std::function<void()> rebuildServed;
    PolledRequest rebuildRequest;
    mutable juce::SpinLock renderLock;

    juce::String wantedName, builtName;
    bool refused = false;
    FaustDspPtr faustDsp;
    FaustZoneUI zones;
    int numInputs = 0, numOutputs = 0;

    FaustStoredControls stored;
    std::vector<float*> boundZones; // per bound label; null when the design lacks it

    double sampleRate = 44100.0;
    std::atomic<double> latencySeconds { 0.0 };
    std::atomic<std::uint32_t> runawayEvents { 0 };
    juce::AudioBuffer<float> inBuffer, outBuffer;
};
} // namespace mivodaw::plugins
