/*
 * Connects the engine's plug-in interface to the SFZ core. Three state properties are read through
 * cached values into one settings struct, which goes to the core at construction, on a property
 * change and again at initialise. In a block the MIDI is handed over first and the core then mixes
 * into the engine's buffer.
 */
#include "SfzInstrumentPlugin.h"
#include "../PluginIdentity.h"

namespace mivodaw
{
const char* SfzInstrumentPlugin::xmlTypeName = plugins::sfzInstrumentIdentity.typeName.data();

namespace
{
const juce::Identifier sfzID ("sfz"), gainDbID ("gainDb"), sfzVoicesID ("voices");
}

SfzInstrumentPlugin::SfzInstrumentPlugin (const audio::PluginCreationInfo& info) : audio::Plugin (info)
{
    sfzPath.referTo (state, sfzID, getUndoManager());
    gainDb.referTo (state, gainDbID, getUndoManager(), 0.0f);
    voices.referTo (state, sfzVoicesID, getUndoManager(), 0);
    core.setSettings (currentSettings());
}

SfzInstrumentPlugin::~SfzInstrumentPlugin() { notifyListenersOfDeletion(); }

juce::String SfzInstrumentPlugin::getName() const { return juce::String (plugins::sfzInstrumentIdentity.displayName.data()); }

plugins::SfzSettings SfzInstrumentPlugin::currentSettings() const
{
    plugins::SfzSettings s;
    s.sfzPath = sfzPath.get();
    s.gainDb = gainDb.get();
    s.voices = voices.get();
    return s;
}

void SfzInstrumentPlugin::statePropertyChanged (const juce::Identifier& id)
{
    if (id == sfzID || id == gainDbID || id == sfzVoicesID)
    {
        // The cached values listen to the same state, and this callback may run before theirs, so
        // they are re-read here; otherwise currentSettings could hand the core an old value.
        sfzPath.forceUpdateOfCachedValue();
        gainDb.forceUpdateOfCachedValue();
        voices.forceUpdateOfCachedValue();
        // The gain applies from the next block, a new path loads at the next
        // block, the voice count at the next load.
        core.setSettings (currentSettings());
    }
}

void SfzInstrumentPlugin::initialise (const audio::PluginInitialisationInfo& info)
{
    core.setSettings (currentSettings());
    core.initialise (info.sampleRate, info.blockSizeSamples);
}

void SfzInstrumentPlugin::applyToBuffer (const audio::PluginRenderContext& rc)
{
    if (rc.destBuffer == nullptr)
        return;
    plugins::enrolAudioThread (rc);
    // processBlock plays the events the core holds for this block, so the MIDI is fed first.
    plugins::feedBlockMidi (core, rc);
    core.processBlock (*rc.destBuffer, rc.bufferStartSample, rc.bufferNumSamples, rc.isPlaying, rc.isRendering);
}
} // namespace mivodaw
