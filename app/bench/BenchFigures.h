#pragma once
// How the benchmarks time a body: five runs, the fastest and the median in
// milliseconds, and as shares of the 33.3 ms frame of the 30 Hz window tick.
#include <juce_core/juce_core.h>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace mivodaw::bench
{
constexpr int runs = 5;
constexpr double frameMs = 1000.0 / 30.0;

struct Figures
{
    double minMs = 0, medianMs = 0;
};

// body (run index) is timed, `count` times.
template <typename Body>
Figures timedRuns (Body&& body, int count = runs)
{
    std::vector<double> ms;
    for (int i = 0; i < count; ++i)
    {
        const double t0 = juce::Time::getMillisecondCounterHiRes();
        body (i);
        ms.push_back (juce::Time::getMillisecondCounterHiRes() - t0);
    }
    std::sort (ms.begin(), ms.end());
    return { ms.front(), ms[ms.size() / 2] };
}

// setup() before each run is not timed; body() is.
template <typename Setup, typename Body>
Figures timedAfter (Setup&& setup, Body&& body)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i)
    {
        setup();
        const double t0 = juce::Time::getMillisecondCounterHiRes();
        body();
        ms.push_back (juce::Time::getMillisecondCounterHiRes() - t0);
    }
    std::sort (ms.begin(), ms.end());
    return { ms.front(), ms[ms.size() / 2] };
}

inline void report (const char* name, Figures f)
{
    std::printf ("%-24s min %8.3f ms (%6.2f %%)  median %8.3f ms (%6.2f %%) of the frame\n", name, f.minMs, 100.0 * f.minMs / frameMs,
                 f.medianMs, 100.0 * f.medianMs / frameMs);
}
} // namespace mivodaw::bench
