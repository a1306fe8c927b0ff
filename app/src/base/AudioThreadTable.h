#pragma once
// The process-wide table of audio threads that the real-time door raises and
// its watchdog demotes. Audio code includes only this: registering a thread
// takes no lock, allocates nothing and makes no system call but gettid.
#include <atomic>
#include <cstdint>

namespace mivodaw::rt
{
constexpr int maxAudioThreads = 128;

// Kernel ids of registered audio threads; 0 = free. Slots are only filled.
extern std::atomic<std::int32_t> audioTids[maxAudioThreads];
// Incremented by the SIGXCPU handler.
extern std::atomic<std::int32_t> overrunCount;
// Set by the door's constructor (true unless MIVODAW_FTZ is exactly "0").
extern std::atomic<bool> flushToZero;

// Once per thread, at the start of its first audio block: flush-to-zero when
// asked, then the thread's kernel id into the first free slot. No lock, no
// allocation, no system call but gettid.
void noteAudioThread() noexcept;

// The SIGXCPU handler: every registered thread back to SCHED_OTHER, then one
// more overrun. Async-signal-safe.
void onCpuLimit (int signalNumber);

namespace detail
{
// The raw scheduler call the SIGXCPU handler uses (a plain function pointer,
// so tests can observe it without touching real threads).
using SchedulerCall = int (*) (int tid, int policy, int priority);
extern std::atomic<SchedulerCall> cpuLimitScheduler;
int rawSetScheduler (int tid, int policy, int priority);

// Empties the audio thread table and the overrun count (tests only).
void resetAudioThreadsForTests();
} // namespace detail
} // namespace mivodaw::rt
