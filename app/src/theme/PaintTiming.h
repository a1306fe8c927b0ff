#pragma once
// A switchable profiler for paint code. With MIVODAW_PERF_PAINT present (read
// once per process) the time of each labelled block is summed per label; the
// paint benchmark reads and empties the table. Otherwise a report costs one
// test of a cached flag.
#include <juce_core/juce_core.h>
#include <cstdint>
#include <map>
#include <string>

namespace theme
{
struct PaintTimer
{
    explicit PaintTimer (const char* label);

    const char* label;          // a static block name such as "pot.paint"
    std::int64_t startTicks = 0; // high-resolution ticks at construction when timing is on
};

struct PaintStat
{
    double totalMs = 0.0;
    std::int32_t count = 0;
};

// Adds one finished block to the table (nothing when timing is off).
void notePaintTime (const PaintTimer& timer);

// A block timed from here to the end of the scope.
struct ScopedPaintTime
{
    explicit ScopedPaintTime (const char* label) : timer (label) {}
    ~ScopedPaintTime() { notePaintTime (timer); }
    ScopedPaintTime (const ScopedPaintTime&) = delete;
    ScopedPaintTime& operator= (const ScopedPaintTime&) = delete;
    PaintTimer timer;
};

// The table, ordered by label; message thread only.
std::map<std::string, PaintStat>& paintStats();

// Whether MIVODAW_PERF_PAINT was present when first asked.
bool paintTimingEnabled();
} // namespace theme
