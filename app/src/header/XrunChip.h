#pragma once
// The XRUN chip: lights for 8 s after fresh buffer under-runs reported by the
// ears tap's measurement file (ears.jsonl), and while the reported CPU load is
// above 0.85; counts the under-runs since it lit. Reads at most the last 500
// bytes of the file, and only when its size changed. A poll that finds the
// size unchanged costs one status call; the file stays open between reads
// (opened again when another file took its name).
#include <juce_core/juce_core.h>
#include <array>
#include <cstdint>

namespace header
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

    XrunChip() = default;
    ~XrunChip();
    XrunChip (const XrunChip&) = delete;
    XrunChip& operator= (const XrunChip&) = delete;

    // Starts at the file's present size, so old lines are never read.
    void start (const juce::File& file);

    struct Repaint
    {
        bool chip = false, cpu = false;
    };
    // One poll at `nowMs`; cpuMeterShown says whether a CPU move repaints.
    Repaint poll (juce::uint32 nowMs, bool cpuMeterShown = true);

private:
    // The file as last opened, and which file that was.
    int held = -1;
    std::uint64_t heldDevice = 0, heldInode = 0;
    void letGo() noexcept;
    // Up to the last tailBytes.size() bytes of the file (of `size` bytes,
    // named by device and inode) into tailBytes; the bytes read.
    int readTail (juce::int64 size, std::uint64_t device, std::uint64_t inode);
};
} // namespace header
