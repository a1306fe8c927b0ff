/*
 * Runs the host steps in a fixed order through callbacks, so a caller can pass its own set in
 * place of the real one.
 */
#include "startup/StartupOptions.h"
#include "base/AppRoot.h"
#include "base/Env.h"
#include "startup/CrashLog.h"
#include "base/PluginGuard.h"
#include "startup/Profiler.h"
#include <cstdio>
#include <cstdlib>

namespace mivodaw
{
HostServiceSteps realHostServiceSteps()
{
    // appRoot() is looked up when the crash step runs, not when the set is made.
    return { [] (const char* v) { armProfiler (v); }, [] { installCrashHandler (appRoot()); }, [] { return sweepPluginFlights(); } };
}

juce::String guardReportLine (const juce::String& names)
{
    return "[guard] last session died inside plugin '" + names + "' - quarantined (retry: delete "
           + quarantineFile().getFullPathName() + ")\n";
}

juce::String startHostServices (const HostServiceSteps& steps)
{
    if (base::envIsSet ("MIVODAW_PROF") && steps.armProfiler)
        steps.armProfiler (base::envValue ("MIVODAW_PROF").c_str());

    if (! base::envIsSet ("MIVODAW_AUDIO_THREADS"))
        base::envSet ("MIVODAW_AUDIO_THREADS", "1");

    if (steps.installCrashHandler)
        steps.installCrashHandler();

    // An empty callback is skipped like the others; a missing sweep counts as no names, so nothing
    // is printed and an empty line is returned.
    const auto names = steps.sweepPluginFlights ? steps.sweepPluginFlights() : juce::String();
    if (names.isEmpty())
        return {};

    const auto line = guardReportLine (names);
    std::fputs (line.toRawUTF8(), stderr);
    std::fflush (stderr);
    return line;
}
} // namespace mivodaw
