#pragma once
// The plug-in crash guard as the program's own plug-in types and the
// factories use it: a risky step (creating, loading or activating a hosted
// plug-in) runs inside a flight marker naming the plug-in, so a crash in it
// is counted against that plug-in at the next start, and a quarantined
// plug-in is not touched at all. The files themselves: startup/PluginGuard.h.
#include "base/PluginGuard.h"

namespace mivodaw
{
// "<plugin> (<phase>)" of this process's open flight, or empty.
juce::String describeOpenPluginFlight();

// Writes the flight marker on construction and deletes it on destruction
// (message thread, or the render thread offline when a plug-in's initialise
// loads; never on the audio thread).
class ScopedPluginFlight
{
public:
    ScopedPluginFlight (const juce::String& plugin, const juce::String& phase) { markPluginFlight (plugin, phase); }
    ~ScopedPluginFlight() { clearPluginFlight(); }
    ScopedPluginFlight (const ScopedPluginFlight&) = delete;
    ScopedPluginFlight& operator= (const ScopedPluginFlight&) = delete;
};
} // namespace mivodaw
