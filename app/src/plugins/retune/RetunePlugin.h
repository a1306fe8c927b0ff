#pragma once
// The program's automatic pitch correction: measures the pitch of the voice
// passing through once per block, pulls it toward the nearest allowed note
// (the song key's scale and the chord grid of the half-beat cell) and shifts
// it with a formant-preserving shifter (RetuneCore). Reports the shifter's
// fixed delay to the engine for compensation.
//
// Create: the plug-in manager's type "mivoRetune". State properties:
//   "amount"    strength 0..1 (default 1)          also parameter "amount" (0..1)
//   "retuneMs"  glide time constant in ms (8)      also parameter "retuneMs" (0..400)
//   "keyRoot"   tonic pitch class 0..11, -1 no key (-1)
//   "keyMinor"  non-zero: natural minor (0)
//   "grid"      chord masks per half beat, "a,b,c" (empty)
// The audio path reads the two parameters (automation applies); a factory
// sets property and parameter together. "grid", "keyRoot" and "keyMinor"
// take effect at the next initialise or restored state.
#include "../OwnPluginSupport.h"
#include "RetuneCore.h"
#include "audioengine/Plugin.h"
#include <memory>

namespace mivodaw
{
class RetunePlugin : public audio::Plugin
{
public:
    static const char* xmlTypeName; // "mivoRetune"

    explicit RetunePlugin (const audio::PluginCreationInfo&);
    ~RetunePlugin() override;

    juce::String getName() const override;
    juce::String getPluginType() override { return xmlTypeName; }
    juce::String getSelectableDescription() override { return getName(); }

    void initialise (const audio::PluginInitialisationInfo&) override;
    void deinitialise() override {}
    void applyToBuffer (const audio::PluginRenderContext&) override;
    double getLatencySeconds() override { return core.getLatencySeconds(); }
    void restorePluginStateFromValueTree (const juce::ValueTree&) override;

    const plugins::RetuneCore& getCore() const noexcept { return core; }

    juce::CachedValue<float> amount;
    juce::CachedValue<float> retuneMs;
    juce::CachedValue<int> keyRoot;
    juce::CachedValue<int> keyMinor;
    juce::CachedValue<juce::String> grid;

    audio::AutomatableParameter::Ptr amountParam, retuneMsParam;

private:
    void printDebugLine();

    plugins::RetuneCore core;
    double reportedLatency = 0.0;
    plugins::GraphRebuildRequest latencyChanged { edit };
    int lastPrintedBlock = 0;
    std::unique_ptr<plugins::MessageThreadPoller> debugPrinter; // only with MIVODAW_FX_DEBUG

    JUCE_DECLARE_NON_COPYABLE (RetunePlugin)
};
} // namespace mivodaw
