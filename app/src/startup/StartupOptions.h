#pragma once
// The host services start-up arms before any window exists.
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <functional>

namespace mivodaw
{
// Steps 1 to 4 of start-up, in this order: the profiler (when MIVODAW_PROF is
// set), MIVODAW_AUDIO_THREADS = "1" unless already set, the crash handler,
// the plug-in guard sweep with its "[guard]" report on standard error.
struct HostServiceSteps
{
    std::function<void (const char* profValue)> armProfiler;
    std::function<void()> installCrashHandler;
    std::function<juce::String()> sweepPluginFlights;
};
HostServiceSteps realHostServiceSteps();

// Runs the steps; returns the guard line it printed (empty when none).
juce::String startHostServices (const HostServiceSteps& steps);

// The guard report for a non-empty sweep result.
juce::String guardReportLine (const juce::String& names);
} // namespace mivodaw
