#pragma once
// What bench_session's runs share: the options, the engine behaviour that
// sets the thread count and the bench's own proxy folder, and two figures.
#include "audioengine/AudioEngine.h"
#include <algorithm>
#include <atomic>
#include <vector>

namespace sessionbench
{
using namespace mivodaw::audio;

inline constexpr double sampleRate = 48000.0;

struct Options
{
    int tracks = 128, threads = 8, block = 128, runs = 1;
    double seconds = 20.0, jackSeconds = 0.0;
    int stretchTracks = 0;
    int stretchBlock = 512; // the stretch runs' block (--block sets it too)
    int gapThreads = 0;
    juce::String renderFile; // --render: the session offline on one thread into this 32-bit float WAV
    bool realtime = false;
};

inline std::atomic<int> threadsWanted { 8 };

// The bench's own proxy folder, so that a first play finds no proxies of an
// earlier run (and the user's cache is left alone).
inline juce::File benchProxyFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("mivodaw-bench-session-proxies");
}

struct SessionBehaviour : public EngineBehaviour
{
    int getNumberOfCPUsToUseForAudio() override { return threadsWanted.load(); }
    bool autoInitialiseDeviceManager() override { return false; }
    juce::File getAudioProxyFolder() override { return benchProxyFolder(); }
};

inline double loadAverage()
{
    return juce::File ("/proc/loadavg").loadFileAsString().getDoubleValue();
}

// The value at quantile q (0..1) of v (sorted here).
inline double at (std::vector<double>& v, double q)
{
    std::sort (v.begin(), v.end());
    return v.empty() ? 0.0 : v[(size_t) juce::jlimit (0, (int) v.size() - 1, (int) (q * (double) (v.size() - 1) + 0.5))];
}
} // namespace sessionbench
