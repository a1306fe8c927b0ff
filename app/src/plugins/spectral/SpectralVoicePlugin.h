#pragma once
// The engine instrument that replays a captured performance: a note-on finds
// the captured note of its pitch nearest its beat and plays a sine following
// that note's bend and gain contours, else a short sine blip
// (SpectralVoiceEngine). Captures load off the audio thread in live playback
// and in place during an offline render.
//
// Create: the plug-in manager's type "spectralVoice". State property:
//   "capture"  a capture file path (absolute, or relative to the project
//              root), optionally followed by "#" and a track name
//              (default track "partials")
#include "../OwnPluginSupport.h"
#include "SpectralVoiceEngine.h"
#include "audioengine/Plugin.h"

namespace mivodaw
{
class SpectralVoicePlugin : public audio::Plugin
{
public:
    static const char* xmlTypeName; // "spectralVoice"

    explicit SpectralVoicePlugin (const audio::PluginCreationInfo&);
    ~SpectralVoicePlugin() override;

    juce::String getName() const override;
    juce::String getPluginType() override { return xmlTypeName; }
    juce::String getSelectableDescription() override { return getName(); }

    void initialise (const audio::PluginInitialisationInfo&) override;
    void deinitialise() override {}
    void applyToBuffer (const audio::PluginRenderContext&) override;

    bool isSynth() override { return true; }
    bool takesMidiInput() override { return true; }
    bool producesAudioWhenNoAudioInput() override { return true; }

    void restorePluginStateFromValueTree (const juce::ValueTree&) override;

    // Inspection (audio thread, or while it is idle).
    const plugins::SpectralVoiceEngine& getEngine() const noexcept { return voiceEngine; }
    plugins::SpectralVoiceEngine& getEngine() noexcept { return voiceEngine; }

    juce::CachedValue<juce::String> capture;

protected:
    void statePropertyChanged (const juce::Identifier&) override;

private:
    plugins::SpectralVoiceEngine voiceEngine;

    JUCE_DECLARE_NON_COPYABLE (SpectralVoicePlugin)
};
} // namespace mivodaw
