#pragma once
// A device whose parameters are the given names (each 0..1, at 0.5 to start),
// standing in for an instrument or an insert where a benchmark needs the
// engine's parameter objects without a real voice or effect behind them.
#include "audioengine/Plugin.h"

namespace mivodaw::bench
{
class NamedParamDevice : public audio::Plugin
{
public:
    static inline const char* xmlTypeName = "namedParamDevice";
    NamedParamDevice (audio::Edit& edit, const juce::StringArray& names, bool synth)
        : audio::Plugin (audio::PluginCreationInfo { edit, juce::ValueTree ("PLUGIN").setProperty ("type", xmlTypeName, nullptr), true }),
          instrument (synth)
    {
        for (const auto& n : names)
            addParam (n.toLowerCase().replace (" ", "_"), n, { 0.0f, 1.0f }, 0.5f);
    }
    ~NamedParamDevice() override { notifyListenersOfDeletion(); }
    juce::String getName() const override { return "bench"; }
    juce::String getPluginType() override { return xmlTypeName; }
    bool isSynth() override { return instrument; }
    void initialise (const audio::PluginInitialisationInfo&) override {}
    void applyToBuffer (const audio::PluginRenderContext&) override {}

private:
    bool instrument;
};
} // namespace mivodaw::bench
