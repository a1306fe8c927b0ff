#pragma once
// The window's PERF lines (MIVODAW_PERF): the pulse's tick cost from its
// start to the end of the engine side, and the paints' cost, summed over 150
// ticks and printed as one line, "PERF tick mean=<ms>ms max=<ms>ms n=<ticks> |
// paint mean=<ms>ms max=<ms>ms n=<paints>" (tools read it). The play bench's
// play-edit window runs across the lines.
#include "mainwindow/FrameRules.h"

namespace mainwindow
{
struct PerfTickStats
{
    double tickSumMs = 0, tickMaxMs = 0, paintSumMs = 0, paintMaxMs = 0;
    int ticks = 0, paints = 0;
    juce::int64 tickStart = 0, paintStart = 0;
    PlayEditWindow playEdit; // armed by the play bench's live edit

    // The tick's start, in high-resolution ticks.
    void startTick() noexcept { tickStart = juce::Time::getHighResolutionTicks(); }
    // The tick's end: its cost counted, the play-edit line and every 150th
    // tick the PERF line printed (and the sums begun again). Nothing before
    // a first start.
    void endTick();
};
} // namespace mainwindow
