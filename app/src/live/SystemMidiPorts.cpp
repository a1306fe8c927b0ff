/*
 * Passes MIDI input requests on to the device manager, which is asked for at each use, and records
 * which inputs were given the hub as callback. Without a manager, attaching does nothing and
 * isEnabled() answers false.
 */
#include "live/SystemMidiPorts.h"
#include "studio/EngineLink.h"

namespace mivodaw::live
{
SystemMidiPorts::SystemMidiPorts (MidiInputHub& h, std::function<juce::AudioDeviceManager*()> m) : hub (h), manager (std::move (m)) {}

SystemMidiPorts::~SystemMidiPorts() { detachAll(); }

juce::Array<juce::MidiDeviceInfo> SystemMidiPorts::available() { return audio::DeviceManager::systemMidiInputs(); }

void SystemMidiPorts::setEnabled (const juce::String& id, bool on)
{
    if (auto* m = manager ? manager() : nullptr)
        m->setMidiInputDeviceEnabled (id, on);
}

bool SystemMidiPorts::isEnabled (const juce::String& id)
{
    auto* m = manager ? manager() : nullptr;
    return m != nullptr && m->isMidiInputDeviceEnabled (id);
}

void SystemMidiPorts::attach (const juce::MidiDeviceInfo& d)
{
    if (auto* m = manager ? manager() : nullptr)
    {
        // The hub learns the device's name before the callback is added, so it is told of the
        // device ahead of its first message.
        hub.deviceAttached (d.name);
        m->addMidiInputDeviceCallback (d.identifier, &hub);
        attached.addIfNotAlreadyThere (d.identifier);
    }
}

void SystemMidiPorts::detach (const juce::String& id)
{
    if (auto* m = manager ? manager() : nullptr)
        m->removeMidiInputDeviceCallback (id, &hub);
}

void SystemMidiPorts::detachAll()
{
    // The manager holds a plain pointer to the hub, so the callbacks must come off while both
    // exist. The list is cleared even when there is no manager.
    if (auto* m = manager ? manager() : nullptr)
        for (const auto& id : attached)
            m->removeMidiInputDeviceCallback (id, &hub);
    attached.clear();
}
} // namespace mivodaw::live
