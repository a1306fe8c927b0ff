#pragma once
// An engine for the bridge tests (the program's behaviour, no sound card),
// small stand-in plug-ins registered under the engine type names the
// factories use, and song-building helpers.
#include "TestSupport.h"
#include "base/AppRoot.h"
#include "audioengine/AudioEngine.h"
#include "bridge/EngineBehaviour.h"
#include "song/Song.h"
#include <gtest/gtest.h>

namespace mivodaw::test
{
// The project is the test's project root as it is at each question (tests
// move MIVODAW_ROOT to scratch folders).
struct BridgeTestBehaviour : public MivodawEngineBehaviour
{
    BridgeTestBehaviour() : MivodawEngineBehaviour ({}) {}
    base::ProjectPaths getProjectPaths() override { return { appRoot() }; }
    bool autoInitialiseDeviceManager() override { return false; }
};

// A plug-in with named parameters (id, display name), registered under any
// type name. Passes audio through.
class ParamStandIn : public audio::Plugin
{
public:
    ParamStandIn (const audio::PluginCreationInfo& info, juce::String typeName,
                  std::vector<std::pair<juce::String, juce::String>> params, float lo, float hi)
        : Plugin (info), type (std::move (typeName))
    {
        for (const auto& [id, name] : params)
            addParam (id, name, { lo, hi }, lo);
    }

    ~ParamStandIn() override { notifyListenersOfDeletion(); }

    juce::String getName() const override { return type; }
    juce::String getPluginType() override { return type; }
    void applyToBuffer (const audio::PluginRenderContext&) override {}

private:
    juce::String type;
};

struct StandInType : public audio::PluginManager::BuiltInType
{
    StandInType (const juce::String& typeName, std::vector<std::pair<juce::String, juce::String>> p, float l, float h)
        : BuiltInType (typeName), params (std::move (p)), lo (l), hi (h) {}

    audio::Plugin::Ptr create (const audio::PluginCreationInfo& info) override
    {
        return new ParamStandIn (info, type, params, lo, hi);
    }

    std::vector<std::pair<juce::String, juce::String>> params;
    float lo, hi;
};

// The engine's equaliser and compressor parameter ids, as stand-ins.
void registerEqAndCompressorStandIns (audio::Engine&);

// A synth registered as "faustInstrument": one sine-and-harmonics voice per
// held note; the design ("dsp") picks the harmonics, parameter "level" (0..1)
// the loudness, "tone" (0..1) the brightness. And an effect registered as
// "faustFx": a gain from its parameter "gain" (0..2) times a design factor
// ("fx_half" halves, "fx_invert" inverts, anything else passes). Parameters
// are written by id, as the bridge does for a plug-in it has no class for.
void registerFaustStandIns (audio::Engine&);

struct BridgeFixture : public ::testing::Test
{
    BridgeFixture();
    ~BridgeFixture() override;

    // Renders the edit offline (stereo) from 0 for the given seconds.
    juce::AudioBuffer<float> render (audio::Edit&, double seconds, double sampleRate = 48000.0, int blockSize = 512);

    std::unique_ptr<audio::Engine> engine;
};

// Song helpers.
SongTrack makeTrack (const juce::String& name, const juce::String& kind = "audio", const juce::String& ref = {});
SongNote makeNote (double start, double len, int pitch, double vel = 0.8, double chance = 1.0);

float peakOf (const juce::AudioBuffer<float>&, int channel = -1);
double rmsOf (const juce::AudioBuffer<float>&, int channel = 0);
} // namespace mivodaw::test
