#pragma once
// A statistical profiler for the whole process, switched on by MIVODAW_PROF.
// A CPU-time interval timer delivers SIGPROF; each tick stores the interrupted
// thread's return addresses in one preallocated buffer (no locks, no
// allocation). At shutdown the buffer is written as prof.samples, with a copy
// of /proc/self/maps as prof.maps, for an outside tool to symbolise.
#include <juce_core/juce_core.h>
#include <atomic>
#include <cstdint>

namespace mivodaw
{
constexpr int profileCapacityWords = 1 << 21;
constexpr int profileMaxFrames = 48;

// A sample is n + 1 words: the count n (1..48), then n addresses, innermost first.
extern std::int64_t profileWords[profileCapacityWords];
extern std::atomic<std::int32_t> profileWordCount;

// Sampling interval for a MIVODAW_PROF value: 1000000 / N microseconds
// (N <= 0 or no number counts as 1), clamped to 2000..100000.
int profileIntervalMicros (const char* text);

// Installs the SIGPROF handler, arms the timer, prints "PROF armed every %dus".
void armProfiler (const char* text);

// The SIGPROF handler.
void onProfileTick (int signalNumber);

// The profile text: one line per sample of lower-case hexadecimal addresses.
juce::String profileSamplesText();

// Does nothing unless MIVODAW_PROF is set: stops the timer, writes
// prof.samples and prof.maps into MIVODAW_IPC (else <project root>/agent/ipc)
// and prints "PROF dumped %d words -> %s".
void dumpProfile (const juce::File& projectRoot);
} // namespace mivodaw
