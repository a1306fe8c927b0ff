/*
 * Computes the logo's glow from the clock and the stage's blend from its last value.
 */
#include "mainwindow/Feeds.h"
#include <cmath>

namespace mainwindow
{
float breathLevelAt (juce::uint32 now)
{
    // One breath lasts 3200 ms: brightest at 800, darkest at 2400.
    const double f = (double) (now % 3200u) / 3200.0;
    return (float) (0.5 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * f));
}

float stepStageBlend (float blend, bool stageWanted)
{
    const float target = stageWanted ? 1.0f : 0.0f;
    if (std::abs (blend - target) <= 0.001f)
        return blend;
    blend += 0.55f * (target - blend);
    return std::abs (blend - target) < 0.03f ? target : blend;
}
} // namespace mainwindow
