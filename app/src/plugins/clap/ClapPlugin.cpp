/*
 * Connects the engine's plug-in interface to the slot core that loads and runs the bundle. Saved
 * properties feed initialise, which passes the path and index to the core under a crash marker,
 * while the mix travels to the audio path through an atomic copy.
 */
#include "ClapPlugin.h"
#include "../PluginFlight.h"
#include "../PluginIdentity.h"
#include "audioengine/Edit.h"
#include "audioengine/Engine.h"
#include <cstdio>

namespace mivodaw
{
// Usable as a C string because the view covers a whole string literal, so a terminating null
// follows it.
const char* ClapPlugin::xmlTypeName = plugins::clapIdentity.typeName.data();

namespace
{
const juce::Identifier fileID ("file"), indexID ("index"), mixID ("mix");
}

ClapPlugin::ClapPlugin (const audio::PluginCreationInfo& info)
    : audio::Plugin (info), core (info.edit.engine.getEngineBehaviour().getProjectPaths().root)
{
    auto* um = getUndoManager();
    file.referTo (state, fileID, um);
    index.referTo (state, indexID, um, 0);
    mix.referTo (state, mixID, um, 1.0f);
    mixParam = addParam ("mix", "mix", { 0.0f, 1.0f }, 1.0f);
    // Starts the parameter from the saved mix instead of the default it was created with.
    mixParam->setParameter (mix.get(), juce::dontSendNotification);
    liveMix.store (mix.get());
}

ClapPlugin::~ClapPlugin() { notifyListenersOfDeletion(); }

juce::String ClapPlugin::getName() const { return juce::String (plugins::clapIdentity.displayName.data()); }

// "fx/Big.Verb.clap" gives "Big.Verb": only the last extension goes, and a name without a dot
// stays whole.
juce::String ClapPlugin::guardNameFor (const juce::String& f)
{
    const auto name = f.fromLastOccurrenceOf ("/", false, false);
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

void ClapPlugin::statePropertyChanged (const juce::Identifier& id)
{
    if (id == mixID)
    {
        // Refreshed first, since the cached value may not yet have seen this change when the
        // callback runs.
        mix.forceUpdateOfCachedValue();
        liveMix.store (mix.get());
    }
}

void ClapPlugin::initialise (const audio::PluginInitialisationInfo& info)
{
    file.forceUpdateOfCachedValue();
    index.forceUpdateOfCachedValue();
    const auto path = file.get();
    // With no bundle named there is nobody to blame for a crash, so the core is called without a
    // marker.
    if (path.isEmpty())
    {
        core.initialise (path, index.get(), info.sampleRate, info.blockSizeSamples);
        return;
    }

    const auto guardName = guardNameFor (path);
    // Either form of the name blocks the load: the short guard name or the path as saved.
    if (isPluginQuarantined (guardName) || isPluginQuarantined (path))
    {
        std::fprintf (stderr, "[clap] LOAD FAILED %s: quarantined after a crash (retry it from the FX rack, or delete %s)\n",
                      path.toRawUTF8(), quarantineFile().getFullPathName().toRawUTF8());
        return;
    }

    // Loading and activating run the bundle's own code: a crash in them is
    // the bundle's.
    const ScopedPluginFlight flight (guardName, "fx-instantiate");
    core.initialise (path, index.get(), info.sampleRate, info.blockSizeSamples);
}

void ClapPlugin::applyToBuffer (const audio::PluginRenderContext& rc)
{
    if (rc.destBuffer == nullptr || rc.bufferNumSamples <= 0)
        return;
    plugins::enrolAudioThread (rc);
    // Relaxed order is enough because the mix is a lone value that publishes no other data.
    core.process (*rc.destBuffer, rc.bufferStartSample, rc.bufferNumSamples, liveMix.load (std::memory_order_relaxed));
}
} // namespace mivodaw
