#pragma once
// The one MIDI input callback of the window: every enabled input delivers its
// messages here, on the MIDI input thread. There it does only what must happen
// at message rate: it stamps the activity time (the header's MIDI IN lamp),
// prints the hot-plug probe's line, measures an incoming clock, and routes the
// message (live/MidiRouting.h) through the profiles its device matched when it
// was attached. Everything else (the song, the engine, the interface) is
// posted to the message thread with juce::MessageManager::callAsync, holding
// a SafePointer to the window: a task whose window has gone does nothing.
//
// Notes played on a keyboard sound through the engine's own input routing;
// the hub never forwards notes to an instrument.
#include "live/ClockMeter.h"
#include "live/MidiRouting.h"
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <atomic>
#include <functional>

namespace mivodaw::live
{
// What the posted tasks run, on the message thread, in posting order.
struct LiveInputTargets
{
    virtual ~LiveInputTargets() = default;
    virtual void clockInTempo (double bpm) = 0;
    virtual void clockInStartStop (bool start) = 0;
    virtual void padToScene (int padNote) = 0;
    virtual void controllerMessage (const juce::String& action, float value) = 0;
    virtual void midiLearned (int controller, float value) = 0;
    virtual void liveNoteOff (int note) = 0;
    virtual void recordLiveNote (int note, float velocity) = 0;
};

class MidiInputHub : public juce::MidiInputCallback
{
public:
    // The window the tasks check for, and what they run (it lives as long as the window).
    MidiInputHub (juce::Component& window, LiveInputTargets&);

    // The profiles, set once before any device is attached and never changed.
    void setProfiles (const ControllerProfiles*);
    const ControllerProfiles* getProfiles() const noexcept { return profiles; }

    // Message thread, before the device's callback is added: its name's
    // profiles are looked up once. A name seen before keeps its list.
    void deviceAttached (const juce::String& deviceName);

    // juce::MidiInputCallback (the MIDI thread): the device name is the source's.
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage&) override;
    // The same for a device known by name (tests, stand-in ports).
    void handleMessage (const juce::String& deviceName, const juce::MidiMessage&);

    // Read by the header's lamp: juce::Time::getMillisecondCounter at the last
    // message of any kind (clock ticks too); 0 before the first.
    std::atomic<int> midiInMs { 0 };
    // Set by the hot-plug check in its trace mode; the next note-on prints
    // "HOTPLUG_MSG t_ms=..." and clears it.
    std::atomic<bool> hotplugProbeArmed { false };
    // Incoming clock, start and stop are followed (fixed at start-up).
    std::atomic<bool> clockFollow { false };

    // The clock's high-resolution milliseconds (tests give their own clock;
    // set before any device is attached).
    std::function<double()> nowMs;

    // The clock measurement (MIDI thread only).
    ClockMeter clock;

    static constexpr int maxDevices = 128;

private:
    const DeviceProfiles& profilesOf (const juce::String& deviceName) const noexcept;
    template <typename Task> void post (Task&&);

    juce::Component::SafePointer<juce::Component> window;
    LiveInputTargets& targets;
    const ControllerProfiles* profiles = nullptr;

    // Written once each on the message thread, then published by the count:
    // the MIDI thread reads the slots below it and nothing else.
    struct DeviceSlot
    {
        juce::String name;
        DeviceProfiles matched;
    };
    std::array<DeviceSlot, maxDevices> devices;
    std::atomic<int> deviceCount { 0 };
    const DeviceProfiles none;
};
} // namespace mivodaw::live
