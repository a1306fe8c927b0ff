#pragma once
// "vst": a hosted plug-in (VST3, through JUCE's plug-in hosting).
//
//   auto types = engine.getPluginManager().knownPluginList.getTypes();
//   auto p = edit.getPluginCache().createNewPlugin (ExternalPlugin::xmlTypeName, types[0]);
//   if (auto* ext = dynamic_cast<ExternalPlugin*> (p.get()))
//       if (auto* instance = ext->getAudioPluginInstance())
//           instance->setStateInformation (data, size);
//
// The description is kept in the plug-in's state ("PLUGINDESCRIPTION"); the
// hosted processor is created from it at once (message thread), through the
// plug-in manager's instance factory. When that fails the plug-in stays in the
// chain, passes audio and answers the reason through getLoadError().
//
// The hosted processor's parameters appear as automatable parameters
// (normalised 0..1, ids from the processor or "param<n>"); changes made in the
// plug-in's own editor come back to them a few times a second. Its latency is
// compensated. Its state is kept in the "state" property (base64) when
// flushPluginStateToValueTree() is called, and given back when the plug-in is
// made again from that state.
#include "Plugin.h"
#include <juce_audio_processors/juce_audio_processors.h>

namespace mivodaw::audio
{
class ExternalPlugin : public Plugin,
                       private juce::Timer
{
public:
    static const char* xmlTypeName; // "vst"

    explicit ExternalPlugin (const PluginCreationInfo&);
    ~ExternalPlugin() override;

    juce::String getName() const override;
    juce::String getPluginType() override { return xmlTypeName; }
    juce::String getSelectableDescription() override { return getName(); }

    bool isSynth() override;
    bool takesMidiInput() override;
    bool takesAudioInput() override;
    bool producesAudioWhenNoAudioInput() override { return isSynth(); }
    double getLatencySeconds() override;
    double getTailLengthSeconds() override;
    // Its own editor can play it (an on-screen keyboard), as can its own sequencer.
    bool canSoundUnprompted() const override { return true; }

    void initialise (const PluginInitialisationInfo&) override;
    void deinitialise() override;
    void applyToBuffer (const PluginRenderContext&) override;
    void restorePluginStateFromValueTree (const juce::ValueTree&) override;

    // The hosted processor, or nullptr when it could not be created.
    juce::AudioPluginInstance* getAudioPluginInstance() const noexcept { return instance.get(); }
    juce::PluginDescription getPluginDescription() const { return description; }
    juce::String getLoadError() const { return loadError; }

    // The plug-in's own editor (or a generic one when it has none).
    std::unique_ptr<juce::AudioProcessorEditor> createEditor();

    // Writes the hosted processor's state into the "state" property.
    void flushPluginStateToValueTree();

private:
    void timerCallback() override;
    void createInstance();

    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String loadError;

    struct HostedParameter
    {
        juce::AudioProcessorParameter* hosted = nullptr;
        AutomatableParameter::Ptr ours;
        std::atomic<float> lastPushed { -1.0f };
    };

    std::vector<std::unique_ptr<HostedParameter>> hostedParameters;

    // Audio thread.
    juce::AudioBuffer<float> scratch;
    juce::MidiBuffer midi;
    double sampleRate = 44100.0;
    int blockSize = 512;
    bool prepared = false;
};
} // namespace mivodaw::audio
