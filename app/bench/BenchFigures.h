#pragma once
// How the benchmarks time a body: five runs, the fastest and the median in
// milliseconds, and as shares of the 33.3 ms frame of the 30 Hz window tick.
#include <juce_core/juce_core.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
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
// This thread's processor time: on a busy machine the wall clock also counts
// the time other programs had the core, this does not.
inline double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

// `count` runs of fn (before() untimed ahead of each), by the wall clock and
// by this thread's processor time: the fastest and the median of each.
struct Both
{
    Figures wall, cpu;
};

template <typename Fn>
Both timedBoth (Fn&& fn, const std::function<void()>& before = {}, int count = runs)
{
    std::vector<double> wall, cpu;
    for (int i = 0; i < count; ++i)
    {
        if (before)
            before();
        const double t0 = juce::Time::getMillisecondCounterHiRes(), c0 = threadCpuMs();
        fn();
        cpu.push_back (threadCpuMs() - c0);
        wall.push_back (juce::Time::getMillisecondCounterHiRes() - t0);
    }
    std::sort (wall.begin(), wall.end());
    std::sort (cpu.begin(), cpu.end());
    return { { wall.front(), wall[wall.size() / 2] }, { cpu.front(), cpu[cpu.size() / 2] } };
}

struct Median
{
    double wallMs = 0.0, cpuMs = 0.0;
};

// The medians of five runs of fn by the wall clock and by processor time.
template <typename Fn>
Median medianMs (Fn&& fn, const std::function<void()>& before = {})
{
    const auto both = timedBoth (std::forward<Fn> (fn), before);
    return { both.wall.medianMs, both.cpu.medianMs };
}

// Five runs by the wall clock and by this thread's processor time, as shares
// of the frame (the machine is shared: the wall clock also counts the time
// others had the core), the name padded to `nameWidth`.
inline void reportBoth (const char* name, const Both& b, const char* goal, int nameWidth = 22)
{
    auto share = [] (double ms) { return 100.0 * ms / frameMs; };
    std::printf ("%-*s wall min %8.3f ms (%6.2f %%) median %8.3f ms (%6.2f %%) | processor min %6.2f %% median %6.2f %%  (goal %s)\n",
                 nameWidth, name, b.wall.minMs, share (b.wall.minMs), b.wall.medianMs, share (b.wall.medianMs), share (b.cpu.minMs),
                 share (b.cpu.medianMs), goal);
}

inline void report (const char* name, Median m)
{
    std::printf ("%-28s %8.3f ms  %6.2f %% of the frame   (processor time %7.3f ms, %6.2f %%)\n", name, m.wallMs,
                 100.0 * m.wallMs / frameMs, m.cpuMs, 100.0 * m.cpuMs / frameMs);
}
} // namespace mivodaw::bench
