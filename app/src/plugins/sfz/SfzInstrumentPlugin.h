#pragma once
// The engine instrument that plays an SFZ program with the program's own SFZ
// player (SfzInstrumentCore): MIDI with sample-accurate offsets, stereo
// output mixed into the track with a gain. A load never blocks the audio
// thread in live playback: the block asks and the message thread loads; an
// offline render loads in place so it loses no notes.
//
// Create: the plug-in manager's type "sfzInstrument". State properties:
//   "sfz"     full path of the .sfz file (default empty: silent)
//   "gainDb"  output gain in dB (default 0; -100 or less is silence)
//   "voices"  polyphony, 0 = 128, else clamped to 8..512
// Controller parameters ("cc<N>" -> value) through setControllerParams.
#include "../OwnPluginSupport.h"
#include "SfzInstrumentCore.h"
#include "audioengine/Plugin.h"
#include "base/Threads.h"

namespace mivodaw
{
class SfzInstrumentPlugin : public audio::Plugin
{
public:
    static const char* xmlTypeName; // "sfzInstrument"

    explicit SfzInstrumentPlugin (const audio::PluginCreationInfo&);
    ~SfzInstrumentPlugin() override;

    juce::String getName() const override;
    juce::String getPluginType() override { return xmlTypeName; }
    juce::String getSelectableDescription() override { return getName(); }

    void initialise (const audio::PluginInitialisationInfo&) override;
    void deinitialise() override {}
    void applyToBuffer (const audio::PluginRenderContext&) override;

    bool isSynth() override { return true; }
    bool takesMidiInput() override { return true; }
    bool producesAudioWhenNoAudioInput() override { return true; }

    // Message thread: the controller parameters; re-sent to a loaded program.
    void setControllerParams (const std::map<juce::String, float>& params)
    {
        MIVODAW_ASSERT_MESSAGE_THREAD;
        core.setControllerParams (params);
    }

    // The audio path's request for a load, served on the message thread by a poll.
    using Rebuilder = plugins::PolledRebuilder;

    const plugins::SfzInstrumentCore& getCore() const noexcept { return core; }
    Rebuilder& getRebuilder() noexcept { return rebuilder; }

    juce::CachedValue<juce::String> sfzPath;
    juce::CachedValue<float> gainDb;
    juce::CachedValue<int> voices;

protected:
    void statePropertyChanged (const juce::Identifier&) override;

private:
    plugins::SfzSettings currentSettings() const;

    plugins::SfzInstrumentCore core;
    Rebuilder rebuilder { core.loadRequester() };

    JUCE_DECLARE_NON_COPYABLE (SfzInstrumentPlugin)
};
} // namespace mivodaw
