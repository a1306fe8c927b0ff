#include "rigs/SnapshotOptions.h"
#include "base/Env.h"
#include <cmath>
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
    // strtol of each side: a word, "nan" or "inf" reads 0, digits past the long range saturate.
    const int w = clampedCount (size.upToFirstOccurrenceOf ("x", false, false), 640, 7680);
    const int h = clampedCount (size.fromFirstOccurrenceOf ("x", false, false), 400, 4320);
    return { 0, 0, w, h };
}

float snapshotScale()
{
    const auto v = base::envDouble ("MIVODAW_SNAP_SCALE");
    if (! v)
        return 1.0f;
    // NaN passes every comparison and would make a 0 x 0 capture: a value that
    // is not a finite number goes to the lower end, as a word does.
    if (! std::isfinite (*v))
        return 0.5f;
    return (float) juce::jlimit (0.5, 3.0, *v);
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
