#pragma once
// The engine effect that runs one Faust design on a track, bus or master
// chain: the built-in effects and fx_*.dsp sources compiled at run time. Its
// processing is a FaustFxCore (effect channel contract, controls, declared
// latency, pass-through without a design); this class ties it to the engine.
//
// Create: the plug-in manager's type "faustFx". State property:
//   "dsp"  design or source name (default empty)
// A factory sets it, calls rebuildDsp when hasDsp() is false, then
// setParameterByName for each of the effect entry's parameters. The latency
// the design declares ("latency_sec" or "latency") is reported to the engine;
// when a rebuild changes it the edit's graph is rebuilt to re-align paths.
#include "FaustEngineParameters.h"
#include "FaustFxCore.h"
#include "OwnPluginSupport.h"
#include "audioengine/Plugin.h"
#include <atomic>
#include <memory>

namespace mivodaw
{
class FaustFxPlugin : public audio::Plugin, private plugins::FaustParameterHost
{
public:
    static const char* xmlTypeName; // "faustFx"

    explicit FaustFxPlugin (const audio::PluginCreationInfo&);
    ~FaustFxPlugin() override;

    juce::String getName() const override;
    juce::String getPluginType() override { return xmlTypeName; }
    juce::String getSelectableDescription() override { return getName(); }

    void initialise (const audio::PluginInitialisationInfo&) override;
    void deinitialise() override;
    void applyToBuffer (const audio::PluginRenderContext&) override;
    double getLatencySeconds() override { return core.getLatencySeconds(); }
    void restorePluginStateFromValueTree (const juce::ValueTree&) override;

    //==============================================================================
    // Message thread: builds the design now.
    void rebuildDsp();
    // Stores the value (it survives rebuilds), writes every stored value into
    // the design's zones and this one into the engine parameter of its label.
    void setParameterByName (const juce::String& name, float value);

    // The audio path's request for a rebuild, served on the message thread by a poll.
    using Rebuilder = plugins::PolledRebuilder;

    juce::String getDspName() const { return dspName.get(); }
    bool hasDsp() const noexcept { return core.hasDsp(); }
    bool isRefused() const noexcept { return core.isRefused(); }
    const plugins::FaustFxCore& getCore() const noexcept { return core; }
    plugins::FaustFxCore& getCore() noexcept { return core; }
    Rebuilder& getRebuilder() noexcept { return rebuilder; }

    juce::CachedValue<juce::String> dspName;

protected:
    void statePropertyChanged (const juce::Identifier&) override;

private:
    void bindControls (const std::vector<plugins::FaustControl>& controls, std::vector<bool>& bound) override;
    float currentValue (int boundIndex) noexcept override;
    void pushStoredValue (int boundIndex, float value) noexcept override;

    // Tells the engine when the latency it compensates changed.
    void latencyMayHaveChanged();
    void printFirstBlockLines();

    plugins::FaustEngineParameters params { *this };
    plugins::FaustFxCore core { this };
    Rebuilder rebuilder { core.rebuildRequester() };
    double blockStartTime = 0.0;                                 // audio thread
    double reportedLatency = 0.0;                                // message thread (render thread offline)
    plugins::GraphRebuildRequest latencyChanged { edit };

    // MIVODAW_FX_DEBUG: the parameter lines of the first processed block,
    // printed from the message thread.
    bool firstPollSeen = false;
    std::atomic<bool> firstBlockLinesPending { false };
    std::unique_ptr<plugins::MessageThreadPoller> debugPrinter;

    // The line for a voice the core's guard silenced (non-finite samples).
    plugins::NonFiniteReporter nonFiniteReporter { [this] { return core.getRunawayCount(); }, [this] { return dspName.get(); } };

    JUCE_DECLARE_NON_COPYABLE (FaustFxPlugin)
};
} // namespace mivodaw
