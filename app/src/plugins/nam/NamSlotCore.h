#pragma once
// The engine-independent part of the amp-model slot: load at initialise, and
// the block path (sum to mono with an input gain, the model, output gain on
// the first two channels). Without a model the audio passes untouched.
#include "NamCore.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

namespace mivodaw::plugins
{
class NamSlotCore
{
public:
    explicit NamSlotCore (NamCoreInterface core = {}) : core (core) {}
    ~NamSlotCore();
    NamSlotCore (const NamSlotCore&) = delete;
    NamSlotCore& operator= (const NamSlotCore&) = delete;

    // Message thread, or the render thread offline (the plug-in's initialise):
    // loads when the file changed or nothing is loaded
    // ("[nam] LOAD FAILED <file>: <why>" on failure), prepares the model and
    // reserves the mono buffer.
    void initialise (const juce::String& file, double sampleRate, int blockSize);

    // Audio thread.
    void process (juce::AudioBuffer<float>& dest, int startSample, int numSamples, float inputDb, float outputDb) noexcept;

    bool hasModel() const noexcept { return model != nullptr; }
    const juce::String& getLoadedPath() const noexcept { return loadedPath; }

private:
    NamCoreInterface core;
    NamModel* model = nullptr;
    juce::String loadedPath;
    std::vector<float> mono;
};
} // namespace mivodaw::plugins
