#pragma once
// A thread ("pipe-drain") that reads one child process's output while it
// runs, in 16 KB chunks, so that a chatty tool never blocks on a full pipe.
// The owner points it at a process, starts it, and takes the text once the
// process has ended. The text and the process reference are shared with the
// thread under `lock`; the owner re-points or empties them only while the
// thread is stopped.
//
// Reads wait at most 50 ms, so a stop ends the thread within its time-out
// even while a quiet child runs on.
#include "base/ChildProcess.h"
#include <juce_core/juce_core.h>

namespace mivodaw
{
class PipeDrain : public juce::Thread
{
public:
    static constexpr int chunkBytes = 16 * 1024;

    PipeDrain();
    // Stops the thread, waiting at most 2000 ms.
    ~PipeDrain() override;

    juce::CriticalSection lock;
    base::ChildProcess* process = nullptr; // the process drained (not owned)
    juce::String text;                     // drained so far
    juce::int64 byteCount = 0;             // bytes drained so far

    // Stops the thread (2000 ms), points it at the process with an empty
    // text and starts it. Message thread.
    void attach (base::ChildProcess&);

    // A finished job's output: stops the thread (waiting at most timeoutMs),
    // then moves the text out under the lock and resets the byte count.
    juce::String takeText (int timeoutMs = 4000);

    // Shutdown: stops the thread, drops the text and forgets the process.
    void release (int timeoutMs = 4000);

    void run() override;

    JUCE_DECLARE_NON_COPYABLE (PipeDrain)
};
} // namespace mivodaw
