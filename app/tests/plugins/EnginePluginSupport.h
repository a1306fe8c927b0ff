#pragma once
// The program's plug-ins played through the engine: an engine without a
// sound card with every own plug-in type registered, a few test sources, and
// helpers that build tracks, write notes, render offline or pump the live
// context, count allocations on the real-time threads and measure pitch.
#include "PluginTestSupport.h"
#include "base/AppRoot.h"
#include "audioengine/AudioEngine.h"
#include "plugins/PluginTypes.h"
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>

namespace mivodaw::test
{
struct PluginEngineBehaviour : public audio::EngineBehaviour
{
    base::ProjectPaths getProjectPaths() override { return { appRoot() }; }
    int getNumberOfCPUsToUseForAudio() override { return threads; }
    bool autoInitialiseDeviceManager() override { return false; }
    int threads = 1;
};

// Writes 1.0 on both channels at the edit sample named by its "at" property.
class ImpulseSource : public audio::Plugin
{
public:
    static const char* xmlTypeName;
    explicit ImpulseSource (const audio::PluginCreationInfo& info) : audio::Plugin (info) {}
    ~ImpulseSource() override { notifyListenersOfDeletion(); }
    juce::String getName() const override { return "Impulse"; }
    juce::String getPluginType() override { return xmlTypeName; }
    bool takesAudioInput() override { return false; }
    void initialise (const audio::PluginInitialisationInfo& info) override
    {
        rate = info.sampleRate;
        at = static_cast<juce::int64> (state.getProperty ("at", 0));
    }
    void applyToBuffer (const audio::PluginRenderContext& rc) override
    {
        if (rc.destBuffer == nullptr)
            return;
        const auto start = audio::timeToSample (rc.editTime.getStart(), rate);
        if (at >= start && at < start + rc.bufferNumSamples)
            for (int c = 0; c < rc.destBuffer->getNumChannels(); ++c)
                rc.destBuffer->setSample (c, rc.bufferStartSample + static_cast<int> (at - start), 1.0f);
    }

private:
    double rate = 44100.0;
    juce::int64 at = 0;
};

struct Note
{
    int pitch;
    double startBeat, lengthBeats;
    int velocity = 100;
};

class PluginEngineFixture : public ::testing::Test
{
protected:
    PluginEngineFixture();
    ~PluginEngineFixture() override;

    audio::Edit& makeEdit();
    audio::AudioTrack& track (int index); // grows the edit to hold it

    // Creates a plug-in of a registered type with the given state properties
    // and inserts it (index -1: in front of the track's fader and meter).
    audio::Plugin::Ptr insertPlugin (audio::PluginList& list, const juce::String& type,
                                     std::initializer_list<std::pair<const char*, juce::var>> properties = {},
                                     int index = -1);
    template <typename PluginType>
    juce::ReferenceCountedObjectPtr<PluginType> insert (audio::AudioTrack& t, const juce::String& type,
                                                       std::initializer_list<std::pair<const char*, juce::var>> properties = {},
                                                       int index = -1)
    {
        return dynamic_cast<PluginType*> (insertPlugin (t.pluginList, type, properties, index).get());
    }

    // A sine of the engine's tone generator (frequency in Hz, linear level).
    void addTone (audio::AudioTrack& t, float hz, float level);
    void addNotes (audio::AudioTrack& t, std::initializer_list<Note> notes, double clipSeconds);

    // Offline render of [0, seconds) (latency compensated), 2 channels.
    juce::AudioBuffer<float> render (double seconds, double sampleRate = 44100.0, int blockSize = 512);

    // Renders blocks through the edit's detached live context.
    juce::AudioBuffer<float> pump (int numBlocks, int blockSize = 512);

    std::unique_ptr<audio::Engine> engine;
    std::unique_ptr<audio::Edit> edit;
    PluginEngineBehaviour* behaviour = nullptr;
};

// Counts allocations inside every real-time scope of the engine (audio,
// worker and render threads) while alive.
class ScopedRealtimeAllocationCount
{
public:
    ScopedRealtimeAllocationCount();
    ~ScopedRealtimeAllocationCount();
    std::int64_t allocations() const;
    int scopes() const;
};

// The fundamental of a periodic signal by normalised autocorrelation (the
// shortest lag within 90% of the best, refined by a parabola); 0 when none.
double fundamentalHz (const float* data, int length, double sampleRate, double minHz = 40.0, double maxHz = 2000.0);

// First sample whose magnitude exceeds the threshold, or -1.
int firstAbove (const juce::AudioBuffer<float>& b, int channel, float threshold, int from = 0);

// Polls the condition, running the message loop in between, for up to ten seconds.
bool waitFor (const std::function<bool()>& condition);

// A 16-bit mono WAV of a sine.
void writeSineWav (const juce::File& file, double hz, double seconds, double sampleRate, float level);

// The folder of the built test CLAP bundle.
juce::File testClapBundle();
} // namespace mivodaw::test
