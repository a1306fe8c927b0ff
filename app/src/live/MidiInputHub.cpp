/*
 * Turns each incoming MIDI message into at most one task for the message thread. Devices are
 * registered on the message thread in an append-only slot table, which the MIDI thread searches by
 * name, without a lock, for the profiles that steer the routing. Profiles have to be set before
 * the first device is attached, because each slot is filled from them once.
 */
#include "live/MidiInputHub.h"
#include "base/Threads.h"
#include <cstdio>

namespace mivodaw::live
{
MidiInputHub::MidiInputHub (juce::Component& w, LiveInputTargets& t)
    : nowMs ([] { return juce::Time::getMillisecondCounterHiRes(); }), window (&w), targets (t)
{
}

void MidiInputHub::setProfiles (const ControllerProfiles* p)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    jassert (deviceCount.load() == 0); // the lists point into the profiles
    profiles = p;
}

void MidiInputHub::deviceAttached (const juce::String& deviceName)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    // Relaxed is enough here, since the count is only ever stored by this method, on this same
    // thread.
    const int n = deviceCount.load (std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
        if (devices[(size_t) i].name == deviceName)
            return;
    if (n >= maxDevices)
        return; // later devices take the default routes
    auto& slot = devices[(size_t) n];
    slot.name = deviceName;
    slot.matched = profiles != nullptr ? profiles->forDevice (deviceName) : DeviceProfiles {};
    // Stored last, with release, to pair with the acquire load in profilesOf: a MIDI thread that
    // reads n + 1 also sees slot n completely filled.
    deviceCount.store (n + 1, std::memory_order_release);
}

const DeviceProfiles& MidiInputHub::profilesOf (const juce::String& deviceName) const noexcept
{
    const int n = deviceCount.load (std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (devices[(size_t) i].name == deviceName)
            return devices[(size_t) i].matched;
    // A member rather than a temporary, so the returned reference stays valid for a name that has
    // no slot.
    return none;
}

template <typename Task>
void MidiInputHub::post (Task&& task)
{
    juce::MessageManager::callAsync ([w = window, t = &targets, task = std::forward<Task> (task)]
    {
        // Tested when the task runs, not when it is posted. The targets are held by a raw pointer,
        // so this check guards them too.
        if (w != nullptr)
            task (*t);
    });
}

void MidiInputHub::handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& m)
{
    handleMessage (source != nullptr ? source->getName() : juce::String(), m);
}

void MidiInputHub::handleMessage (const juce::String& deviceName, const juce::MidiMessage& m)
{
    midiInMs.exchange ((int) juce::Time::getMillisecondCounter());

    // The order matters: other messages, including a note-on of velocity 0, leave the probe armed,
    // and the exchange lets a single note-on take it.
    if (m.isNoteOn (false) && hotplugProbeArmed.exchange (false))
    {
        std::printf ("HOTPLUG_MSG t_ms=%lld\n", (long long) juce::Time::currentTimeMillis());
        std::fflush (stdout);
    }

    const auto r = routeMessage (m, clockFollow.load (std::memory_order_relaxed), profilesOf (deviceName));
    using Kind = Route::Kind;
    switch (r.kind)
    {
        case Kind::clockTick:
            // The time is read here, on arrival, so delays of the message thread do not distort
            // the tempo. A tick that yields no tempo posts nothing.
            if (const auto bpm = clock.tick (nowMs()))
                post ([bpm = *bpm] (LiveInputTargets& t) { t.clockInTempo (bpm); });
            break;
        case Kind::clockStart: post ([] (LiveInputTargets& t) { t.clockInStartStop (true); }); break;
        case Kind::clockStop: post ([] (LiveInputTargets& t) { t.clockInStartStop (false); }); break;
        case Kind::padScene: post ([n = r.number] (LiveInputTargets& t) { t.padToScene (n); }); break;
        case Kind::controller:
            // The action text is captured by value, so the task does not hold the route's pointer
            // into the profiles.
            post ([a = *r.action, v = r.value] (LiveInputTargets& t) { t.controllerMessage (a, v); });
            break;
        case Kind::learn: post ([n = r.number, v = r.value] (LiveInputTargets& t) { t.midiLearned (n, v); }); break;
        case Kind::noteOff: post ([n = r.number] (LiveInputTargets& t) { t.liveNoteOff (n); }); break;
        case Kind::noteOn: post ([n = r.number, v = r.value] (LiveInputTargets& t) { t.recordLiveNote (n, v); }); break;
        case Kind::dropped: break;
    }
}
} // namespace mivodaw::live
