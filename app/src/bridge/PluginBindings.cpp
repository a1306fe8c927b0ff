/*
 * Reaches what particular plug-in classes offer beyond the engine's common interface. Apart from
 * setPluginProperty, the functions take a pointer and choose the class by dynamic_cast, which
 * yields null for a null pointer as well as for another class, so callers need not test first. A
 * miss ends in no action, false, null or an empty name, except that setFaustParameterByName has a
 * fallback.
 */
#include "bridge/PluginBindings.h"
#include "bridge/BridgeRoutines.h"
#include "audioengine/ExternalPlugin.h"
#include "audioengine/SamplerPlugin.h"
#include "plugins/FaustFxPlugin.h"
#include "plugins/FaustInstrumentPlugin.h"
#include "plugins/retune/RetunePlugin.h"
#include "plugins/sfz/SfzInstrumentPlugin.h"

namespace mivodaw
{
void setPluginProperty (audio::Plugin& plugin, const juce::Identifier& name, const juce::var& value)
{
    // An absent property reads as a void var, so comparing values alone could mistake absent for
    // equal; hasProperty makes sure the first write happens.
    if (! plugin.state.hasProperty (name) || plugin.state.getProperty (name) != value)
        plugin.state.setProperty (name, value, plugin.getUndoManager());
}

// False covers both a Faust plug-in without a DSP and a plug-in of another class; the result does
// not tell them apart.
bool faustPluginHasDsp (audio::Plugin* plugin)
{
    if (auto* instrument = dynamic_cast<FaustInstrumentPlugin*> (plugin))
        return instrument->hasDsp();

    if (auto* effect = dynamic_cast<FaustFxPlugin*> (plugin))
        return effect->hasDsp();

    return false;
}

void rebuildFaustDsp (audio::Plugin* plugin, bool light)
{
    // The light flag reaches the instrument alone; the effect's rebuild takes no argument.
    if (auto* instrument = dynamic_cast<FaustInstrumentPlugin*> (plugin))
        instrument->rebuildDsp (light);
    else if (auto* effect = dynamic_cast<FaustFxPlugin*> (plugin))
        effect->rebuildDsp();
}

// For the Faust classes the name goes to their own lookup. For another class it is taken as a
// parameter id, and an unknown id does nothing.
void setFaustParameterByName (audio::Plugin* plugin, const juce::String& name, float value)
{
    if (auto* instrument = dynamic_cast<FaustInstrumentPlugin*> (plugin))
        instrument->setParameterByName (name, value);
    else if (auto* effect = dynamic_cast<FaustFxPlugin*> (plugin))
        effect->setParameterByName (name, value);
    else if (plugin != nullptr)
        if (auto* p = plugin->getAutomatableParameterByID (name)) // a stand-in registered under a Faust type name
            p->setParameter (value, juce::dontSendNotification);
}

// Write the three properties before calling this, since it reads them from the state. The restore
// gets a copy, so its source stays fixed even if the live state changes meanwhile.
void refreshRetuneGridAndScale (audio::Plugin* plugin)
{
    // Restoring the retuner from its own state rebuilds its grid cells and
    // scale mask from "grid", "keyRoot" and "keyMinor" (parameters untouched).
    if (auto* retuner = dynamic_cast<RetunePlugin*> (plugin))
        retuner->restorePluginStateFromValueTree (retuner->state.createCopy());
}

void setSfzControllerParams (audio::Plugin* plugin, const ParamMap& params)
{
    if (auto* sfz = dynamic_cast<SfzInstrumentPlugin*> (plugin))
        sfz->setControllerParams (params);
}

juce::String faustDesignName (audio::Plugin* plugin)
{
    if (auto* instrument = dynamic_cast<FaustInstrumentPlugin*> (plugin))
        return instrument->getDspName();
    if (auto* effect = dynamic_cast<FaustFxPlugin*> (plugin))
        return effect->getDspName();
    return {};
}

// The result can go straight to applyPluginParams, which accepts null.
juce::AudioProcessor* hostedProcessorOf (audio::Plugin* plugin)
{
    if (auto* external = dynamic_cast<audio::ExternalPlugin*> (plugin))
        return external->getAudioPluginInstance();

    return nullptr;
}

namespace
{
// Adapts the engine's sampler to the interface loadSampleKit writes to, forwarding each call
// unchanged. It holds a reference, so it must not outlive the sampler; loadSampleKitInto keeps it
// on the stack for one load.
struct SamplerTarget : public SampleKitTarget
{
    explicit SamplerTarget (audio::SamplerPlugin& s) : sampler (s) {}

    juce::String addSound (const juce::String& path, const juce::String& name, double start, double length, float gainDb) override
    {
        return sampler.addSound (path, name, start, length, gainDb);
    }

    void setSoundParams (int index, int keyNote, int minNote, int maxNote) override
    {
        sampler.setSoundParams (index, keyNote, minNote, maxNote);
    }

    void setSoundOpenEnded (int index, bool openEnded) override { sampler.setSoundOpenEnded (index, openEnded); }

    audio::SamplerPlugin& sampler;
};
} // namespace

void loadSampleKitInto (audio::Plugin* plugin, const juce::String& kitName, KitNoteMap* noteMap)
{
    if (auto* sampler = dynamic_cast<audio::SamplerPlugin*> (plugin))
    {
        SamplerTarget target (*sampler);
        // The kit name is looked up in the kits folder of the project that owns the plug-in's
        // edit. A note map filled here has the type fillMidiClip takes for its kit remap, so load
        // the kit before writing the notes that depend on it.
        loadSampleKit (target, projectPathsOf (plugin->edit).kitsFolder(), kitName, noteMap);
    }
}
} // namespace mivodaw
