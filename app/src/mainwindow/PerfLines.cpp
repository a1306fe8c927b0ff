/*
 * Closes each timed tick: its cost joins the running sums and may yield a play-edit line, and
 * every 150th tick prints the means and maxima and starts the sums over.
 */
#include "mainwindow/PerfLines.h"
#include <cstdio>

namespace mainwindow
{
void PerfTickStats::endTick()
{
    if (tickStart == 0)
        return;

    const double ms = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - tickStart) * 1000.0;
    tickSumMs += ms;
    tickMaxMs = std::max (tickMaxMs, ms);
    if (playEdit.start != 0)
    {
        const double windowMs = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - playEdit.start) * 1000.0;
        if (const auto line = playEditTick (playEdit, ms, windowMs); line.isNotEmpty())
        {
            std::printf ("%s\n", line.toRawUTF8());
            std::fflush (stdout);
        }
    }
    // The test sees the count before the increment: at 149 it passes with ticks already 150, the
    // right divisor for the mean.
    if (ticks++ >= 149)
    {
        std::printf ("PERF tick mean=%.2fms max=%.2fms n=%d | paint mean=%.2fms max=%.2fms n=%d\n", tickSumMs / ticks, tickMaxMs, ticks,
                     paints > 0 ? paintSumMs / paints : 0.0, paintMaxMs, paints);
        std::fflush (stdout);
        const auto kept = playEdit; // the play-edit window runs across the PERF lines
        *this = {};
        playEdit = kept;
    }
}
} // namespace mainwindow
