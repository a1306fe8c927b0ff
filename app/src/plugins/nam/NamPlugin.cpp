/*
 * Connects the saved properties of the amp-model slot to its NamSlotCore. The gains travel from
 * the state through cached values into two atomics, which applyToBuffer reads for each block. The
 * model file takes a slower path: it is read, and loaded if needed, only in initialise.
 */
#include "NamPlugin.h"
#include "../PluginIdentity.h"

namespace mivodaw
{
const char* NamPlugin::xmlTypeName = plugins::namIdentity.typeName.data();

namespace
{
const juce::Identifier namFileID ("file"), inputDbID ("input_db"), outputDbID ("output_db");
}

NamPlugin::NamPlugin (const audio::PluginCreationInfo& info) : audio::Plugin (info)
{
    auto* um = getUndoManager();
    file.referTo (state, namFileID, um);
    inputDb.referTo (state, inputDbID, um, 0.0f);
    outputDb.referTo (state, outputDbID, um, 0.0f);
    inputParam = addParam ("input_db", "input_db", { -24.0f, 24.0f }, 0.0f);
    outputParam = addParam ("output_db", "output_db", { -24.0f, 24.0f }, 0.0f);
    // The parameters start at the restored property values, not at their 0 dB default; no listener
    // is told, as nothing has changed for the user.
    inputParam->setParameter (inputDb.get(), juce::dontSendNotification);
    outputParam->setParameter (outputDb.get(), juce::dontSendNotification);
    liveInputDb.store (inputDb.get());
    liveOutputDb.store (outputDb.get());
}

NamPlugin::~NamPlugin() { notifyListenersOfDeletion(); }

juce::String NamPlugin::getName() const { return juce::String (plugins::namIdentity.displayName.data()); }

void NamPlugin::statePropertyChanged (const juce::Identifier& id)
{
    if (id == inputDbID || id == outputDbID)
    {
        // This callback may run before the cached values have seen the change themselves, so both
        // are refreshed first; otherwise get() could hand the old gain to the audio thread.
        inputDb.forceUpdateOfCachedValue();
        outputDb.forceUpdateOfCachedValue();
        liveInputDb.store (inputDb.get());
        liveOutputDb.store (outputDb.get());
    }
}

void NamPlugin::initialise (const audio::PluginInitialisationInfo& info)
{
    // Loading happens here, off the block path, so a changed file is picked up at the next
    // initialise.
    file.forceUpdateOfCachedValue();
    core.initialise (file.get(), info.sampleRate, info.blockSizeSamples);
}

void NamPlugin::applyToBuffer (const audio::PluginRenderContext& rc)
{
    if (rc.destBuffer == nullptr)
        return;
    plugins::enrolAudioThread (rc);
    core.process (*rc.destBuffer, rc.bufferStartSample, rc.bufferNumSamples, liveInputDb.load (std::memory_order_relaxed),
                  liveOutputDb.load (std::memory_order_relaxed));
}
} // namespace mivodaw
