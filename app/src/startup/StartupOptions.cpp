#include "startup/StartupOptions.h"
#include "startup/CrashLog.h"
#include "startup/PluginGuard.h"
#include "startup/Profiler.h"
#include <cstdio>
#include <cstdlib>

namespace mivodaw
{
juce::File snapshotFolderFromCommandLine (const juce::String& commandLine)
{
    const auto tokens = juce::StringArray::fromTokens (commandLine, true);
    const int at = tokens.indexOf ("--snapshot");
    if (at < 0)
        return {};
    const juce::String name = at + 1 < tokens.size() ? tokens[at + 1].unquoted() : juce::String ("ui_snap");
    return juce::File::getCurrentWorkingDirectory().getChildFile (name);
}

juce::Rectangle<int> snapshotCanvas()
{
    const juce::String size = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SNAP_SIZE", {});
    if (std::getenv ("MIVODAW_SNAP_SIZE") == nullptr || ! size.containsChar ('x'))
        return { 0, 0, 1680, 1020 };
    const int w = juce::jlimit (640, 7680, size.upToFirstOccurrenceOf ("x", false, false).getIntValue());
    const int h = juce::jlimit (400, 4320, size.fromFirstOccurrenceOf ("x", false, false).getIntValue());
    return { 0, 0, w, h };
}

float snapshotScale()
{
    const char* v = std::getenv ("MIVODAW_SNAP_SCALE");
    if (v == nullptr)
        return 1.0f;
    return juce::jlimit (0.5f, 3.0f, (float) std::strtod (v, nullptr));
}

int hotplugHoldMs (const juce::String& text)
{
    const long seconds = std::strtol (text.toRawUTF8(), nullptr, 10);
    const long long ms = (long long) juce::jlimit (-10000000L, 10000000L, seconds) * 1000;
    return (int) juce::jlimit (2000LL, 120000LL, ms);
}

int clampedCount (const juce::String& text, int lo, int hi)
{
    const long n = std::strtol (text.toRawUTF8(), nullptr, 10);
    return (int) juce::jlimit ((long) lo, (long) hi, n);
}

juce::Array<int> ghostStages (const juce::String& text)
{
    if (text == "reject")
        return { 1, 7, 8, 9, 7, 11, 10 };
    return { 1, 2, 3, 4, 6, 5 };
}

int ghostStageIntervalMs()
{
    const char* v = std::getenv ("MIVODAW_SNAP_STAGE_MS");
    return clampedCount (v != nullptr ? juce::String::fromUTF8 (v) : juce::String ("200"), 60, 3000);
}

HostServiceSteps realHostServiceSteps()
{
    return { [] (const char* v) { armProfiler (v); }, [] { installCrashHandler(); }, [] { return sweepPluginFlights(); } };
}

juce::String guardReportLine (const juce::String& names)
{
    return "[guard] last session died inside plugin '" + names + "' - quarantined (retry: delete "
           + quarantineFile().getFullPathName() + ")\n";
}

juce::String startHostServices (const HostServiceSteps& steps)
{
    if (const char* prof = std::getenv ("MIVODAW_PROF"); prof != nullptr && steps.armProfiler)
        steps.armProfiler (prof);

    ::setenv ("MIVODAW_AUDIO_THREADS", "1", 0);

    if (steps.installCrashHandler)
        steps.installCrashHandler();

    const auto names = steps.sweepPluginFlights ? steps.sweepPluginFlights() : juce::String();
    if (names.isEmpty())
        return {};

    const auto line = guardReportLine (names);
    std::fputs (line.toRawUTF8(), stderr);
    std::fflush (stderr);
    return line;
}
} // namespace mivodaw
