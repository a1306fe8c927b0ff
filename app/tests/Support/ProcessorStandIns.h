#pragma once
// Stand-ins for processors the engine hosts (juce::AudioPluginInstance, or a
// plain juce::AudioProcessor where only parameters matter): everything a
// test does not care about answered once, so a stand-in states only what it
// is about.
#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>

namespace mivodaw::test
{
// No editor, one program, no tail, no MIDI in or out, nothing to prepare,
// state neither saved nor read. Base is juce::AudioProcessor or
// juce::AudioPluginInstance.
template <typename Base>
struct ProcessorStandIn : public Base
{
    using Base::Base;

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

// A hosted plug-in (format "VST3") of the given name, stereo in and out.
struct PluginInstanceStandIn : public ProcessorStandIn<juce::AudioPluginInstance>
{
    explicit PluginInstanceStandIn (juce::String pluginName)
        : ProcessorStandIn (BusesProperties().withInput ("In", juce::AudioChannelSet::stereo())
                                             .withOutput ("Out", juce::AudioChannelSet::stereo())),
          name (std::move (pluginName))
    {
    }

    void fillInPluginDescription (juce::PluginDescription& d) const override
    {
        d.name = name;
        d.pluginFormatName = "VST3";
    }

    const juce::String getName() const override { return name; }

    const juce::String name;
};

// A hosted parameter: id, name, a default it starts at, and a text
// conversion that reads the number divided by textDivisor.
struct HostedParameterStandIn : public juce::HostedAudioProcessorParameter
{
    HostedParameterStandIn (juce::String paramID, juce::String paramName, float defaultValue = 0.0f, float textDivisor = 1.0f)
        : id (std::move (paramID)), name (std::move (paramName)), initial (defaultValue), divisor (textDivisor), value (defaultValue)
    {
    }

    float getValue() const override { return value.load(); }
    void setValue (float v) override { value.store (v); }
    float getDefaultValue() const override { return initial; }
    juce::String getName (int) const override { return name; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String& t) const override { return t.getFloatValue() / divisor; }
    juce::String getParameterID() const override { return id; }

    const juce::String id, name;
    const float initial, divisor;
    std::atomic<float> value;
};
} // namespace mivodaw::test
