#include "editing/EditContext.h"
#include <cmath>
#include <cstdio>

namespace mivodaw::editing
{
double gridStepForId (int id) noexcept
{
    static constexpr double steps[] = { 0.0, 4.0, 1.0, 0.5, 0.25, 0.125 };
    return steps[juce::jlimit (1, 6, id) - 1];
}

double snapToStep (double beats, double step) noexcept
{
    return step > 0 ? std::round (beats / step) * step : beats;
}

juce::String beatsText (double beats) { return juce::String (beats, 2); }

juce::String barsText (double bars)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.6g", bars);
    return text;
}

double songEndBeat (const Song& song) { return song.barToBeat (song.lengthBars); }
} // namespace mivodaw::editing
