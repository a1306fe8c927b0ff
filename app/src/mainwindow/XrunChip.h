#pragma once
// The XRUN chip: lights for 8 s after fresh buffer under-runs reported by the
// ears tap's measurement file (ears.jsonl), and while the reported CPU load is
// above 0.85; counts the under-runs since it lit. Reads at most the last 500
// bytes of the file, and only when its size changed.
#include <juce_core/juce_core.h>
#include <array>

namespace mainwindow
{
struct XrunChip
{
    juce::File earsFile;
    juce::int64 earsOffset = 0;
    int earsXruns = -1;      // the newest total read; -1 before the first
    int earsXrunBurst = 0;
    double earsCpu = 0.0;
    juce::uint32 earsXrunUntilMs = 0;
    bool earsChipOn = false;
    bool earsE2E = false;    // trace lines on standard output
    std::array<char, 500> tailBytes {}; // the file's last bytes, read in place

    // Starts at the file's present size, so old lines are never read.
    void start (const juce::File& file);

    struct Repaint
    {
        bool chip = false, cpu = false;
    };
    // One poll at `nowMs`; cpuMeterShown says whether a CPU move repaints.
    Repaint poll (juce::uint32 nowMs, bool cpuMeterShown = true);
};
} // namespace mainwindow
