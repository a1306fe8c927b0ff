#pragma once
// With MIVODAW_PERF_PAINT set: where a benchmark's runs went, per paint stage.
#include "BenchFigures.h"
#include "theme/PaintTiming.h"
#include <cstdio>

namespace mivodaw::bench
{
inline void reportStages (const char* what)
{
    if (! theme::paintTimingEnabled())
        return;
    std::printf ("    stages of %s (ms per run):\n", what);
    for (const auto& [label, stat] : theme::paintStats())
        std::printf ("      %-22s %9.3f ms  %7.1f calls\n", label.c_str(), stat.totalMs / runs, (double) stat.count / runs);
    theme::paintStats().clear();
}
} // namespace mivodaw::bench
