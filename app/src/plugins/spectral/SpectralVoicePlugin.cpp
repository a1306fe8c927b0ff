/*
 * Connects the voice engine to the host: the capture reference lives in the plug-in's state tree,
 * and changes to it are passed on to the engine. Restoring and initialising load at once, while a
 * property change only records the reference for the next block to act on. Audio blocks convert
 * their edit times to beats and feed MIDI in before rendering.
 */
#include "SpectralVoicePlugin.h"
#include "../PluginIdentity.h"
#include "audioengine/Engine.h"
#include "audioengine/Edit.h"

namespace mivodaw
{
const char* SpectralVoicePlugin::xmlTypeName = plugins::spectralVoiceIdentity.typeName.data();

namespace
{
const juce::Identifier captureID ("capture");
}

SpectralVoicePlugin::SpectralVoicePlugin (const audio::PluginCreationInfo& info)
    : audio::Plugin (info), voiceEngine (info.edit.engine.getEngineBehaviour().getProjectPaths().root)
{
    capture.referTo (state, captureID, getUndoManager());
}

SpectralVoicePlugin::~SpectralVoicePlugin() { notifyListenersOfDeletion(); }

juce::String SpectralVoicePlugin::getName() const { return juce::String (plugins::spectralVoiceIdentity.displayName.data()); }

void SpectralVoicePlugin::statePropertyChanged (const juce::Identifier& id)
{
    if (id == captureID)
    {
        // The cached value may not have seen this change yet, so it is refreshed before being
        // read.
        capture.forceUpdateOfCachedValue();
        // Loaded by the message thread when the next block asks for it (in
        // place during an offline render).
        voiceEngine.setCaptureReference (capture.get(), false);
    }
}

void SpectralVoicePlugin::restorePluginStateFromValueTree (const juce::ValueTree& saved)
{
    if (saved.hasProperty (captureID))
        capture = saved.getProperty (captureID).toString();
    else
        capture.resetToDefault();
    capture.forceUpdateOfCachedValue();
    voiceEngine.setCaptureReference (capture.get(), true);
}

// Repeating this with an unchanged reference costs no reload, because setCaptureReference returns
// early.
void SpectralVoicePlugin::initialise (const audio::PluginInitialisationInfo& info)
{
    voiceEngine.prepare (info.sampleRate);
    voiceEngine.setCaptureReference (capture.get(), true);
}

void SpectralVoicePlugin::applyToBuffer (const audio::PluginRenderContext& rc)
{
    if (rc.destBuffer == nullptr)
        return;
    plugins::enrolAudioThread (rc);
    const auto& tempo = edit.tempoSequence;
    // Both ends are converted, and the engine spaces its samples evenly between them.
    const double b0 = tempo.toBeats (rc.editTime.getStart());
    const double b1 = tempo.toBeats (rc.editTime.getEnd());
    plugins::feedBlockMidi (voiceEngine, rc);
    voiceEngine.processBlock (*rc.destBuffer, rc.bufferStartSample, rc.bufferNumSamples, b0, b1, rc.isPlaying,
                              rc.isRendering);
}
} // namespace mivodaw
