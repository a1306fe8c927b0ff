/*
 * Compares the MIDI inputs listed now with those of the previous check by identifier, keeps the
 * new list for the next check, and builds the texts that announce a device.
 */
#include "live/Hotplug.h"

namespace mivodaw::live
{
HotplugChange HotplugWatch::check (const juce::Array<juce::MidiDeviceInfo>& now)
{
    HotplugChange c;
    juce::StringArray ids;
    for (const auto& d : now)
        ids.add (d.identifier);

    // A flag marks the first check rather than an empty list, because a system with no inputs is
    // also a list worth recording.
    if (! listKnown)
    {
        known = ids;
        listKnown = true;
        return c;
    }
    if (ids == known)
        return c;

    // Going from A, B to B, A sets changed but leaves plugged and unplugged both empty.
    c.changed = true;
    for (const auto& d : now)
        if (! known.contains (d.identifier))
            c.plugged.add (d);
    for (const auto& id : known)
        if (! ids.contains (id))
            c.unplugged.add (id);
    known = ids;
    return c;
}

juce::String pluggedChatText (const juce::String& device, const juce::String& trackName)
{
    return device + " plugged in - live" + (trackName.isNotEmpty() ? " on " + trackName : juce::String());
}

juce::String pluggedStatusText (const juce::String& device) { return "MIDI in: " + device + " (hot)"; }

juce::String hotplugLiveLine (juce::int64 nowMs, const juce::String& device)
{
    return "HOTPLUG_LIVE t_ms=" + juce::String (nowMs) + " name=\"" + device + "\"\n";
}
} // namespace mivodaw::live
