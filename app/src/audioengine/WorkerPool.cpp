#include "WorkerPool.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <array>

namespace mivodaw::audio
{
WorkerPool::WorkerPool() = default;

WorkerPool::~WorkerPool()
{
    shouldExit.store (true);
    batchSerial.fetch_add (1);
    wakeGeneration.fetch_add (1);
    futexWake (wakeGeneration, maxWorkers);

    for (auto& t : threads)
        if (t != nullptr && t->joinable())
            t->join();
}

void WorkerPool::ensureNumWorkers (int n)
{
    n = juce::jlimit (0, maxWorkers, n);
    const std::lock_guard<std::mutex> lock (creationLock);

    for (int i = numWorkers.load(); i < n; ++i)
    {
        // Workers start at normal priority. The program raises the threads that
        // run its plug-ins to real-time priority itself (its real-time door), and
        // a worker that spins at a high priority while the thread it waits for
        // is preempted would only make things worse for offline renders.
        threads[(size_t) i] = std::make_unique<std::thread> ([this, i] { workerLoop (i); });
        numWorkers.store (i + 1);
    }
}

void WorkerPool::runJobs (Batch& b, int participant) noexcept
{
    for (int r = 0; r < b.numRanges; ++r)
    {
        auto& range = b.ranges[(size_t) ((participant + r) % b.numRanges)];

        for (;;)
        {
            auto i = range.next.fetch_add (1, std::memory_order_relaxed);

            if (i >= range.end)
                break;

            b.fn (b.context, i);
            b.done.fetch_add (1, std::memory_order_release);
        }
    }
}

void WorkerPool::run (int numJobs, JobFunction fn, void* context, int maxHelpers) noexcept
{
    if (numJobs <= 0)
        return;

    maxHelpers = juce::jmin (maxHelpers, numWorkers.load (std::memory_order_relaxed), numJobs - 1);

    bool expected = false;

    if (maxHelpers <= 0 || ! claimed.compare_exchange_strong (expected, true, std::memory_order_acquire))
    {
        for (int i = 0; i < numJobs; ++i)
            fn (context, i);

        return;
    }

    Batch batch;
    batch.fn = fn;
    batch.context = context;
    batch.numJobs = numJobs;
    batch.maxHelpers = maxHelpers;
    batch.numRanges = maxHelpers + 1;

    for (int r = 0; r < batch.numRanges; ++r)
    {
        batch.ranges[(size_t) r].next.store (numJobs * r / batch.numRanges, std::memory_order_relaxed);
        batch.ranges[(size_t) r].end = numJobs * (r + 1) / batch.numRanges;
    }

    current.store (&batch, std::memory_order_seq_cst);
    batchSerial.fetch_add (1, std::memory_order_seq_cst);
    wakeGeneration.fetch_add (1, std::memory_order_seq_cst);

    // A futex wakes any sleepers, not necessarily the helpers wanted, so wake
    // them all (the others go back to sleep).
    if (sleepers.load (std::memory_order_seq_cst) > 0)
        futexWake (wakeGeneration, maxWorkers);

    runJobs (batch, 0);

    for (int spin = 0; batch.done.load (std::memory_order_acquire) < numJobs; ++spin)
        spinPause (spin);

    // Unpublish, then wait for any worker that may still hold the pointer.
    current.store (nullptr, std::memory_order_seq_cst);

    for (int spin = 0; activeWorkers.load (std::memory_order_seq_cst) != 0; ++spin)
        spinPause (spin);

    claimed.store (false, std::memory_order_release);
}

void WorkerPool::workerLoop (int index)
{
    juce::Thread::setCurrentThreadName ("mivodaw audio " + juce::String (index + 1));

    std::uint64_t seen = 0;

    while (! shouldExit.load (std::memory_order_relaxed))
    {
        // The batch lives on the publishing thread's stack: it may only be
        // touched between these two counter updates.
        activeWorkers.fetch_add (1, std::memory_order_seq_cst);
        auto serial = batchSerial.load (std::memory_order_seq_cst);

        if (auto* b = current.load (std::memory_order_seq_cst))
        {
            if (index < b->maxHelpers && b->done.load (std::memory_order_relaxed) < b->numJobs)
            {
                juce::ScopedNoDenormals noDenormals;
                ScopedRealtimeScope scope;
                runJobs (*b, index + 1);
            }
        }

        activeWorkers.fetch_sub (1, std::memory_order_seq_cst);
        seen = serial;

        // Look for the next batch for a while before sleeping: the next level
        // of a block follows within microseconds, the next block of an offline
        // render soon after.
        const auto budget = std::chrono::microseconds (keepAwake.load (std::memory_order_relaxed) > 0 ? 5000 : 250);
        const auto spinStart = std::chrono::steady_clock::now();
        bool found = false;

        for (int i = 0; ! found; ++i)
        {
            if (batchSerial.load (std::memory_order_relaxed) != seen || shouldExit.load (std::memory_order_relaxed))
            {
                found = true;
            }
            else if ((i & 63) == 63)
            {
                const auto waited = std::chrono::steady_clock::now() - spinStart;

                if (waited > budget)
                    break;

                // After a short while, let a thread that has work (perhaps the
                // one this worker waits for) have the core.
                if (waited > std::chrono::microseconds (30))
                    std::this_thread::yield();
            }

           #if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
           #endif
        }

        if (found)
            continue;

        sleepers.fetch_add (1, std::memory_order_seq_cst);
        auto gen = wakeGeneration.load (std::memory_order_seq_cst);

        if (batchSerial.load (std::memory_order_seq_cst) == seen && ! shouldExit.load())
            futexWait (wakeGeneration, gen);

        sleepers.fetch_sub (1, std::memory_order_seq_cst);
    }
}
} // namespace mivodaw::audio
