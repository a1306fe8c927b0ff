#pragma once
// The box health monitor ("BoxHealth"): watches the computer rather than the
// program. It samples CPU 0's clock against its hardware floor, the package
// power limit and the kernel's pressure-stall figures, and says in plain words
// when one crosses its threshold (one line per transition, none on a healthy
// machine). The file roots are parameters so tests read a fixture tree.
#include <juce_core/juce_core.h>
#include <functional>

namespace mivodaw::box
{
struct Sample
{
    bool valid = false;
    juce::int64 curKHz = -1;
    juce::int64 minKHz = -1;
    juce::int64 maxKHz = -1;
    double pl1Watts = -1.0;
    double mem10 = 0.0;
    double cpu10 = 0.0;
};

// One reading from /sys and /proc (or the given roots); plain file reads.
Sample readSample();
Sample readSample (const juce::File& sysRoot, const juce::File& procRoot);

// Where the monitor reads its figures.
struct Roots
{
    juce::File sys { "/sys" };
    juce::File proc { "/proc" };
};

class Monitor : public juce::Thread
{
public:
    using Sink = std::function<void (const juce::String&)>;

    // Reads MIVODAW_BOX and MIVODAW_RT_RIG; when enabled starts the thread at
    // low priority (unless startThread is false, for tests that drive check()).
    explicit Monitor (Sink sink, Roots roots = Roots(), bool startThread = true);
    ~Monitor() override;

    void run() override;

    // One sample and its transitions.
    void check();
    void check (const Sample& sample);

    bool isEnabled() const noexcept { return enabled; }

    static constexpr int firstSampleDelayMs = 4000;
    static constexpr int sampleIntervalMs = 20000;

private:
    void send (const juce::String& line);

    Sink sink;
    bool enabled = true;
    bool rig = false;
    bool clamped = false;
    bool memoryPressed = false;
    bool cpuContended = false;
    bool firstPass = true;
    Roots roots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Monitor)
};

// Numbers in the warning lines: at most six significant digits, no trailing
// zeros (35.5, 100, 28).
juce::String formatGeneral (double value);
} // namespace mivodaw::box
