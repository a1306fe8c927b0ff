#pragma once
// The engine instrument that plays a Faust design: every built-in voice and
// every instruments/<name>.dsp compiled at run time. Its sound engine is a
// FaustInstrumentCore (prototype, voice pool, voice modes, MIDI to notes);
// this class ties it to the engine: saved settings, engine parameters for the
// design's controls (automation followed once per block), lifecycle.
//
// Create: the plug-in manager's type "faustInstrument". State properties:
//   "dsp"     design or source name (default empty)
//   "voices"  requested polyphony, 0 = the default (12; MIVODAW_NVOICES)
//   "oneshot" -1 follow the design, 0 off, 1 on
// A factory sets them, calls rebuildDsp (light) when hasDsp() is false, then
// setParameterByName for each of the track's source parameters.
#include "FaustEngineParameters.h"
#include "FaustInstrumentCore.h"
#include "OwnPluginSupport.h"
#include "audioengine/Plugin.h"
#include "base/Threads.h"
#include <atomic>
#include <memory>

namespace mivodaw
{
class FaustInstrumentPlugin : public audio::Plugin, private plugins::FaustParameterHost
{
public:
    static const char* xmlTypeName; // "faustInstrument"

    explicit FaustInstrumentPlugin (const audio::PluginCreationInfo&);
    ~FaustInstrumentPlugin() override;

    juce::String getName() const override;
    juce::String getPluginType() override { return xmlTypeName; }
    juce::String getSelectableDescription() override { return getName(); }

    void initialise (const audio::PluginInitialisationInfo&) override;
    void deinitialise() override;
    void applyToBuffer (const audio::PluginRenderContext&) override;

    bool isSynth() override { return true; }
    bool takesMidiInput() override { return true; }
    bool producesAudioWhenNoAudioInput() override { return true; }

    void restorePluginStateFromValueTree (const juce::ValueTree&) override;

    //==============================================================================
    // Message thread. Builds the design now from the current settings; a light
    // build binds the controls as engine parameters but makes no voice pool.
    void rebuildDsp (bool light);
    // The build a factory makes right after creation: light unless
    // MIVODAW_LIGHT_PREPARE is exactly "0".
    void prepareForFactory();

    // Stores the value under the name (it survives rebuilds) and writes it
    // into the design's zones and the engine parameter of that label.
    void setParameterByName (const juce::String& name, float value);

    // The audio path's request for a rebuild, served on the message thread by
    // a poll (the audio thread never posts a message). Serving compiles
    // outside the render lock, then rebuilds when the name changed or the
    // design is missing.
    using Rebuilder = plugins::PolledRebuilder;

    juce::String getDspName() const { return dspName.get(); }
    bool hasDsp() const noexcept { return core.hasPrototype(); }
    bool isMuted() const noexcept { return core.isMuted(); }

    // Inspection (message thread, not while a block renders).
    const plugins::FaustInstrumentCore& getCore() const noexcept
    {
        MIVODAW_ASSERT_MESSAGE_THREAD;
        return core;
    }
    plugins::FaustInstrumentCore& getCore() noexcept
    {
        MIVODAW_ASSERT_MESSAGE_THREAD;
        return core;
    }
    Rebuilder& getRebuilder() noexcept
    {
        MIVODAW_ASSERT_MESSAGE_THREAD;
        return rebuilder;
    }
    int getNumInitialises() const noexcept
    {
        MIVODAW_ASSERT_MESSAGE_THREAD;
        return numInitialises.load();
    }

    juce::CachedValue<juce::String> dspName;
    juce::CachedValue<int> voiceCount;
    juce::CachedValue<int> oneShotOverride;

protected:
    void statePropertyChanged (const juce::Identifier&) override;

private:
    // FaustParameterHost
    void bindControls (const std::vector<plugins::FaustControl>& controls, std::vector<bool>& bound) override;
    float currentValue (int boundIndex) noexcept override;
    void pushStoredValue (int boundIndex, float value) noexcept override;

    plugins::FaustInstrumentSettings currentSettings() const;
    void printModPoll();

    plugins::FaustEngineParameters params { *this };
    plugins::FaustInstrumentCore core { this };
    Rebuilder rebuilder { core.rebuildRequester() };
    double blockStartTime = 0.0;                                 // audio thread
    std::atomic<int> numInitialises { 0 };

    // MIVODAW_MOD_DEBUG: the audio thread notes every 256th poll, the message
    // thread prints it.
    const bool modDebug;
    int modPollCount = 0;
    std::atomic<bool> modPollPending { false };
    std::atomic<int> modPollActive { 0 };
    std::atomic<float> modPollValue { 0.0f };
    std::atomic<double> modPollTime { 0.0 };
    std::unique_ptr<plugins::MessageThreadPoller> modPollPrinter;

    // The line for a voice the core's guard silenced (non-finite samples).
    plugins::NonFiniteReporter nonFiniteReporter { [this] { return core.getRunawayCount(); }, [this] { return dspName.get(); } };

    JUCE_DECLARE_NON_COPYABLE (FaustInstrumentPlugin)
};
} // namespace mivodaw
