/*
 * Lays out a cable as a list of corner points, with a stub at each end and the shifted waypoints
 * between, then walks the list and replaces sharp corners with curves. Two small helpers map a
 * send gain and a bus count to drawing values. Nothing here keeps state.
 */
#include "mixer/CablePath.h"
#include <cmath>

namespace mivodaw::mixer
{
juce::Path makeCablePath (const std::vector<juce::Point<float>>& waypoints, juce::Point<float> from, juce::Point<float> fromDir,
                          juce::Point<float> to, juce::Point<float> toDir, float handle, float wobble)
{
    std::vector<juce::Point<float>> pts;
    pts.reserve (waypoints.size() + 4);
    pts.push_back (from);
    pts.push_back (from + fromDir * handle);
    const float n = (float) waypoints.size();
    for (size_t i = 0; i < waypoints.size(); ++i)
        pts.push_back (waypoints[i].translated (wobble * std::sin ((float) (i + 1) * juce::MathConstants<float>::pi / (n + 1.0f)), 0.0f));
    pts.push_back (to + toDir * handle);
    pts.push_back (to);

    juce::Path path;
    const int N = (int) pts.size();
    path.startNewSubPath (pts[0]);
    path.lineTo (pts[1]);
    // There are at least four points, so k + 1 stays in range. The corner at pts[1] is left sharp.
    for (int k = 2; k <= N - 2; ++k)
    {
        const auto m = pts[(size_t) k - 1], o = pts[(size_t) k], l = pts[(size_t) k + 1];
        const float a = m.getDistanceFrom (o), b = o.getDistanceFrom (l);
        // Each corner takes at most 42% of a segment, so two never overlap: 100 px keeps at least
        // 16 px between them.
        const float r = std::min ({ 0.42f * a, 0.42f * b, 24.0f });
        // Short segments get a plain corner, which also keeps the divisions by a and b away from
        // zero.
        if (a > 0.5f && b > 0.5f && r > 1.0f)
        {
            const auto e1 = o + (m - o) * (r / a);
            const auto e2 = o + (l - o) * (r / b);
            if (std::abs (o.y - m.y) < 8.0f && a > 56.0f)
            {
                // A long level run sags toward its middle.
                const auto mid = (m + e1) * 0.5f;
                path.quadraticTo (mid.translated (0.0f, std::min (0.06f * a, 12.0f)), e1);
            }
            else
                path.lineTo (e1);
            path.quadraticTo (o, e2);
        }
        else
            path.lineTo (o);
    }
    path.lineTo (pts[(size_t) N - 1]);
    return path;
}

float sendCableLevel (double gainDb)
{
    // NaN fails the comparison and gives 0.
    if (! std::isfinite (gainDb))
        return gainDb > 0 ? 1.0f : 0.0f;
    return (float) juce::jlimit (0.0, 1.0, (gainDb + 60.0) / 66.0);
}

// One bus gives 14, held to 11; two give 9.33; three give 7.
float signalRowStep (int buses) { return juce::jlimit (7.0f, 11.0f, 28.0f / (float) (std::max (0, buses) + 1)); }
} // namespace mivodaw::mixer
