#pragma once
// The program's small CLAP loader: load one plug-in of a bundle, activate it,
// run stereo blocks through it, destroy it. Bundles load only from the CLAP
// folders (~/.clap, /usr/lib/clap, /usr/local/lib/clap, each folder of
// CLAP_PATH) and <project root>/plugins/clap, where relative ids resolve;
// the check runs on the path with ".." and symbolic links resolved.
#include <juce_audio_basics/juce_audio_basics.h>
#include <cstddef>
#include <vector>

namespace mivodaw::plugins
{
struct clapslot_instance;

// Message thread, or the render thread offline (a plug-in's initialise). A new
// instance, or null with the reason in error. Relative
// ids and the project's own CLAP folder are taken under projectRoot (none
// when it is no file).
clapslot_instance* clapslot_load (const char* bundlePath, const juce::File& projectRoot, int pluginIndex, char* error,
                                  std::size_t errorSize);
// Message thread, or the render thread offline. (Re)activates; buffers for
// maxFrames are reserved here.
bool clapslot_activate (clapslot_instance* instance, int maxFrames, double sampleRate);
// Audio thread. Writes n samples of both outputs; blocks longer than the
// activated maximum run in pieces. Allocates nothing.
void clapslot_process (clapslot_instance* instance, const float* inLeft, const float* inRight, float* outLeft,
                       float* outRight, int n) noexcept;
// Message thread, or the render thread offline. Stops, deactivates, destroys,
// unloads; null is fine.
void clapslot_destroy (clapslot_instance* instance);
// The plug-in's name, or "" for null.
const char* clapslot_name (const clapslot_instance* instance);

// The folders bundles may load from, resolved (missing folders are left out).
std::vector<juce::File> allowedClapFolders (const juce::File& projectRoot);

// The bundle an id names: a relative id under <root>/plugins/clap. Answers the
// resolved path, or an empty string with the reason.
juce::String resolveClapBundle (const juce::String& id, const juce::File& projectRoot, juce::String& reason);

// The engine-independent part of the CLAP effect slot: load/activate at
// initialise, the wet/dry block path.
class ClapSlotCore
{
public:
    // projectRoot: where the project's own CLAP folder is (see clapslot_load).
    explicit ClapSlotCore (juce::File projectRoot = {}) : root (std::move (projectRoot)) {}
    ~ClapSlotCore();
    ClapSlotCore (const ClapSlotCore&) = delete;
    ClapSlotCore& operator= (const ClapSlotCore&) = delete;

    // Message thread, or the render thread offline (the plug-in's initialise):
    // loads when the file or index changed or nothing is
    // loaded (printing "[clap] LOAD FAILED <file>: <why>" on failure), then
    // activates for max(64, blockSize).
    void initialise (const juce::String& file, int index, double sampleRate, int blockSize);

    // Audio thread: wet x mix + dry x (1 - mix) on the first two channels.
    void process (juce::AudioBuffer<float>& dest, int startSample, int numSamples, float mix) noexcept;

    bool isLoaded() const noexcept { return instance != nullptr; }
    juce::String getPluginName() const { return clapslot_name (instance); }
    const juce::String& getLoadedPath() const noexcept { return loadedPath; }

private:
    juce::File root;
    clapslot_instance* instance = nullptr;
    juce::String loadedPath;
    int loadedIndex = -1;
    std::vector<float> wetLeft, wetRight;
};
} // namespace mivodaw::plugins
