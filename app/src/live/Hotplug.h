#pragma once
// MIDI hot-plug: the inputs the system lists now against those it listed at
// the last check. The first check only records the list; after it, inputs
// that appeared are plugged in, inputs that are gone unplugged, and any
// change (a reorder too) stores the list again and has every enabled input
// attached afresh. A device is known by its identifier; its name is only
// shown. The check runs on the message thread, over a seam to the system's
// devices so tests plug devices in and out.
#include <juce_audio_devices/juce_audio_devices.h>

namespace mivodaw::live
{
// The system's MIDI inputs and the window's callback on them.
struct MidiInputPorts
{
    virtual ~MidiInputPorts() = default;
    virtual juce::Array<juce::MidiDeviceInfo> available() = 0;
    virtual void setEnabled (const juce::String& identifier, bool) = 0;
    virtual bool isEnabled (const juce::String& identifier) = 0;
    // The window's callback added to (or removed from) the input.
    virtual void attach (const juce::MidiDeviceInfo&) = 0;
    virtual void detach (const juce::String& identifier) = 0;
};

struct HotplugChange
{
    bool changed = false;                      // the list differs (order counts)
    juce::Array<juce::MidiDeviceInfo> plugged; // new, in the list's order
    juce::StringArray unplugged;               // identifiers gone, in the old list's order
};

class HotplugWatch
{
public:
    HotplugChange check (const juce::Array<juce::MidiDeviceInfo>& now);

    juce::StringArray known;
    bool listKnown = false;
};

// "<device> plugged in - live", with " on <track>" when the track has a name.
juce::String pluggedChatText (const juce::String& device, const juce::String& trackName);
// "MIDI in: <device> (hot)".
juce::String pluggedStatusText (const juce::String& device);
// "HOTPLUG_LIVE t_ms=<ms> name=\"<device>\"" and a line feed (the trace mode's line).
juce::String hotplugLiveLine (juce::int64 nowMs, const juce::String& device);
} // namespace mivodaw::live
