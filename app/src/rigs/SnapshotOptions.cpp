#include "rigs/SnapshotOptions.h"
#include "base/Env.h"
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
    const juce::String size = base::envText ("MIVODAW_SNAP_SIZE");
    if (! base::envIsSet ("MIVODAW_SNAP_SIZE") || ! size.containsChar ('x'))
        return { 0, 0, 1680, 1020 };
    const int w = juce::jlimit (640, 7680, size.upToFirstOccurrenceOf ("x", false, false).getIntValue());
    const int h = juce::jlimit (400, 4320, size.fromFirstOccurrenceOf ("x", false, false).getIntValue());
    return { 0, 0, w, h };
}

float snapshotScale()
{
    const auto v = base::envDouble ("MIVODAW_SNAP_SCALE");
    if (! v)
        return 1.0f;
    return juce::jlimit (0.5f, 3.0f, (float) *v);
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
    return clampedCount (base::envText ("MIVODAW_SNAP_STAGE_MS", "200"), 60, 3000);
}
} // namespace mivodaw
