#pragma once
// The engine's own plug-in types:
//   "volume"        VolumeAndPanPlugin   fader and pan (every track, and the master volume)
//   "level"         LevelMeterPlugin     peak meter with read-and-clear clients
//   "auxsend"       AuxSendPlugin        copies the signal at its chain position to a bus
//   "auxreturn"     AuxReturnPlugin      mixes a bus into the chain at its position
//   "toneGenerator" ToneGeneratorPlugin  a test tone
//   "sampler"       SamplerPlugin        audio files played from notes (SamplerPlugin.h)
//   "4bandEq"       EqualiserPlugin      shelves and bells (EqualiserPlugin.h)
//   "compressor"    CompressorPlugin     (CompressorPlugin.h)
//   "vst"           ExternalPlugin       a hosted VST3 plug-in (ExternalPlugin.h)
// A send's place in its track's chain decides whether it is pre or post fader.
#include "LevelMeasurer.h"
#include "PanLaw.h"
#include "Plugin.h"

namespace mivodaw::audio
{
class PluginManager;

// Registers the types above with a plug-in manager (the engine does this).
void registerBuiltInPluginTypes (PluginManager&);

//==============================================================================
class VolumeAndPanPlugin : public Plugin
{
public:
    static const char* xmlTypeName; // "volume"

    explicit VolumeAndPanPlugin (const PluginCreationInfo&);
    ~VolumeAndPanPlugin() override;

    juce::String getName() const override { return "Volume & Pan"; }
    juce::String getPluginType() override { return xmlTypeName; }
    void initialise (const PluginInitialisationInfo&) override;
    void applyToBuffer (const PluginRenderContext&) override;

    // Volume in dB; getVolumeDb answers what was last set (as long as the
    // parameter has not moved since). -100 dB and below is silence; up to +12 dB.
    void setVolumeDb (float dB);
    float getVolumeDb() const;
    // Volume as a fader position (see PanLaw.h).
    void setSliderPos (float position);
    float getSliderPos() const;
    void setPan (float pan); // -1 (left) .. 1 (right)
    float getPan() const;

    // "panLaw": -1 means the engine's default law, else 0..4 (PanLaw.h).
    juce::CachedValue<int> panLaw;
    PanLaw getPanLaw() const noexcept { return resolvePanLaw (panLawValue.load()); }

    // Parameters: "volume" (named "Volume", fader position 0 .. exp(0.3))
    // and "pan" (named "Pan", -1..1).
    AutomatableParameter::Ptr volParam, panParam;

    static constexpr float maxVolumeDb = 12.0f;

protected:
    void statePropertyChanged (const juce::Identifier&) override;

private:
    std::atomic<int> panLawValue { -1 };
    float lastSetDb = 0.0f;
    float lastSetPosition = -1.0f;
    float lastGains[2] { -1.0f, -1.0f }; // audio thread: gains of the previous block

    struct GainCache
    {
        float position = -1.0f, pan = 0.0f, left = 0.0f, right = 0.0f;
        PanLaw law = PanLawDefault;
    };

    GainCache gainCache; // audio thread: the law's gains for the last position and pan
};

//==============================================================================
class LevelMeterPlugin : public Plugin
{
public:
    static const char* xmlTypeName; // "level"

    explicit LevelMeterPlugin (const PluginCreationInfo&);
    ~LevelMeterPlugin() override;

    juce::String getName() const override { return "Level Meter"; }
    juce::String getPluginType() override { return xmlTypeName; }
    void applyToBuffer (const PluginRenderContext&) override;

    LevelMeasurer measurer;
};

//==============================================================================
class AuxSendPlugin : public Plugin
{
public:
    static const char* xmlTypeName; // "auxsend"

    explicit AuxSendPlugin (const PluginCreationInfo&);
    ~AuxSendPlugin() override;

    juce::String getName() const override { return "Aux Send"; }
    juce::String getPluginType() override { return xmlTypeName; }
    void applyToBuffer (const PluginRenderContext&) override {} // the graph does the routing

    juce::CachedValue<int> busNumber; // "busNum"
    int getBusNumber() const { return busNumber.get(); }
    void setBusNumber (int n) { busNumber = n; }

    // Send gain in dB (-100 .. +12); the parameter holds it as a fader
    // position so that it can be automated like a volume.
    void setGainDb (float dB);
    float getGainDb() const;
    AutomatableParameter::Ptr gainParam; // "sendLevel", named "Send Level"

    // Audio-thread scratch: the gain used at the end of the previous block.
    float lastGain = -1.0f;
};

//==============================================================================
class AuxReturnPlugin : public Plugin
{
public:
    static const char* xmlTypeName; // "auxreturn"

    explicit AuxReturnPlugin (const PluginCreationInfo&);
    ~AuxReturnPlugin() override;

    juce::String getName() const override { return "Aux Return"; }
    juce::String getPluginType() override { return xmlTypeName; }
    void applyToBuffer (const PluginRenderContext&) override {} // the graph does the routing

    juce::CachedValue<int> busNumber; // "busNum"
    int getBusNumber() const { return busNumber.get(); }
    void setBusNumber (int n) { busNumber = n; }
};

//==============================================================================
class ToneGeneratorPlugin : public Plugin
{
public:
    static const char* xmlTypeName; // "toneGenerator"

    explicit ToneGeneratorPlugin (const PluginCreationInfo&);
    ~ToneGeneratorPlugin() override;

    juce::String getName() const override { return "Tone Generator"; }
    juce::String getPluginType() override { return xmlTypeName; }
    bool takesAudioInput() override { return false; }
    bool producesAudioWhenNoAudioInput() override { return true; }
    void initialise (const PluginInitialisationInfo&) override;
    void applyToBuffer (const PluginRenderContext&) override;

    // "frequency" (Hz), "level" (linear gain), "oscType" (0 sine, 1 square,
    // 2 saw, 3 noise).
    AutomatableParameter::Ptr frequencyParam, levelParam, oscTypeParam;

private:
    double sampleRate = 44100.0, phase = 0.0;
    juce::Random random { 1 };
};
} // namespace mivodaw::audio
