#pragma once
// The amp-model slot: sums the input to mono with an input gain, runs the
// captured amplifier model and writes the result with an output gain to the
// first two channels (NamSlotCore). The model core is not part of this build
// (its stand-in refuses every file), so the slot passes audio through.
//
// Create: the plug-in manager's type "namCapture". State properties:
//   "file"       full path of the model file (default empty)
//   "input_db"   gain before the model in dB (0)   also parameter "input_db" (-24..24)
//   "output_db"  gain after the model in dB (0)    also parameter "output_db" (-24..24)
// The audio path reads the properties.
#include "../OwnPluginSupport.h"
#include "NamSlotCore.h"
#include "audioengine/Plugin.h"
#include <atomic>

namespace mivodaw
{
class NamPlugin : public audio::Plugin
{
public:
    static const char* xmlTypeName; // "namCapture"

    explicit NamPlugin (const audio::PluginCreationInfo&);
    ~NamPlugin() override;

    juce::String getName() const override;
    juce::String getPluginType() override { return xmlTypeName; }
    juce::String getSelectableDescription() override { return getName(); }

    void initialise (const audio::PluginInitialisationInfo&) override;
    void deinitialise() override {}
    void applyToBuffer (const audio::PluginRenderContext&) override;

    const plugins::NamSlotCore& getCore() const noexcept { return core; }

    juce::CachedValue<juce::String> file;
    juce::CachedValue<float> inputDb;
    juce::CachedValue<float> outputDb;
    audio::AutomatableParameter::Ptr inputParam, outputParam;

protected:
    void statePropertyChanged (const juce::Identifier&) override;

private:
    plugins::NamSlotCore core;
    std::atomic<float> liveInputDb { 0.0f }, liveOutputDb { 0.0f }; // the properties, for the audio thread

    JUCE_DECLARE_NON_COPYABLE (NamPlugin)
};
} // namespace mivodaw
