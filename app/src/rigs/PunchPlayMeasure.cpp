/*
 * Reduces rendered samples to a few means and marks; windowSum adds up a half-open range and both
 * measures divide by the window's full length.
 */
#include "rigs/PunchPlayMeasure.h"
#include <algorithm>
#include <cmath>

namespace mivodaw
{
namespace
{
double windowSum (const std::vector<float>& s, size_t from, size_t to)
{
    double sum = 0.0;
    // Samples past the end add nothing while the callers' divisors stay fixed: 8820 samples at 0.5
    // sum to 4410, so pre reads 0.25, not 0.5.
    for (size_t i = from; i < std::min (to, s.size()); ++i)
        sum += s[i];
    return sum;
}
} // namespace

PunchMeasures measurePunch (const std::vector<float>& a)
{
    PunchMeasures m;
    m.pre = windowSum (a, 0, 17640) / 17640.0;
    m.post = windowSum (a, 60000, 88000) / 28000.0;
    const size_t end = std::min<size_t> (88000, a.size());
    for (size_t i = 1; i < end; ++i)
        m.maxStep = std::max (m.maxStep, (double) std::abs (a[i] - a[i - 1]));
    for (size_t i = 1; i < a.size(); ++i)
        if (a[i] < 0.0f)
        {
            m.crossAt = (int) i;
            break;
        }
    return m;
}

TailMeasures measureTail (const std::vector<float>& b)
{
    return { windowSum (b, 4410, 39690) / 35280.0, windowSum (b, 46305, 63945) / 17640.0, windowSum (b, 68355, 85995) / 17640.0 };
}
} // namespace mivodaw
