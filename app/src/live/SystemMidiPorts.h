#pragma once
// The system's MIDI inputs as live play reaches them: the list JUCE gives
// (none, without asking ALSA, where there is no ALSA sequencer), each input
// enabled on the engine's juce::AudioDeviceManager and given the hub as its
// callback. Every input it attached is detached again by detachAll() (the
// window calls it before the device manager goes). Message thread.
#include "live/Hotplug.h"
#include "live/MidiInputHub.h"
#include <functional>

namespace mivodaw::live
{
class SystemMidiPorts : public MidiInputPorts
{
public:
    // The engine's device manager, asked each time (null: no engine).
    SystemMidiPorts (MidiInputHub&, std::function<juce::AudioDeviceManager*()> manager);
    ~SystemMidiPorts() override;

    juce::Array<juce::MidiDeviceInfo> available() override;
    void setEnabled (const juce::String& identifier, bool) override;
    bool isEnabled (const juce::String& identifier) override;
    void attach (const juce::MidiDeviceInfo&) override;
    void detach (const juce::String& identifier) override;

    void detachAll();

private:
    MidiInputHub& hub;
    std::function<juce::AudioDeviceManager*()> manager;
    juce::StringArray attached;
};
} // namespace mivodaw::live
