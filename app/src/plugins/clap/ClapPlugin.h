#pragma once
// The CLAP effect slot: hosts one plug-in of a CLAP bundle through the
// program's own loader (ClapSlotCore), stereo in and out with a wet/dry mix.
// Bundles load only from the CLAP folders and <project root>/plugins/clap
// (relative ids resolve there); anything else is refused with one line.
// Loading and activation run in initialise (the message thread, or the render
// thread offline) inside a flight marker naming the bundle, so a crash there counts against it at the next start; a
// quarantined bundle is never loaded. Whatever goes wrong, audio passes
// through.
//
// Create: the plug-in manager's type "clapHost". State properties:
//   "file"   the bundle: full path, or relative to <root>/plugins/clap
//   "index"  which plug-in of the bundle's factory (default 0)
//   "mix"    wet share 0..1 (default 1)   also parameter "mix" (0..1)
// The bundle loads at the next initialise; the audio path reads "mix".
#include "../OwnPluginSupport.h"
#include "ClapSlot.h"
#include "audioengine/Plugin.h"
#include <atomic>

namespace mivodaw
{
class ClapPlugin : public audio::Plugin
{
public:
    static const char* xmlTypeName; // "clapHost"

    explicit ClapPlugin (const audio::PluginCreationInfo&);
    ~ClapPlugin() override;

    juce::String getName() const override;
    juce::String getPluginType() override { return xmlTypeName; }
    juce::String getSelectableDescription() override { return getName(); }

    void initialise (const audio::PluginInitialisationInfo&) override;
    void deinitialise() override {}
    void applyToBuffer (const audio::PluginRenderContext&) override;
    void restorePluginStateFromValueTree (const juce::ValueTree&) override {}
    // A hosted plug-in may sound on its own (its own sequencer, its own editor).
    bool canSoundUnprompted() const override { return true; }

    // The name the crash guard knows a bundle by (its file name without
    // extension); the quarantine file may hold it in any letter case.
    static juce::String guardNameFor (const juce::String& file);

    const plugins::ClapSlotCore& getCore() const noexcept { return core; }

    juce::CachedValue<juce::String> file;
    juce::CachedValue<int> index;
    juce::CachedValue<float> mix;
    audio::AutomatableParameter::Ptr mixParam;

protected:
    void statePropertyChanged (const juce::Identifier&) override;

private:
    plugins::ClapSlotCore core;
    std::atomic<float> liveMix { 1.0f }; // the "mix" property, for the audio thread

    JUCE_DECLARE_NON_COPYABLE (ClapPlugin)
};
} // namespace mivodaw
