#include "WorkerPool.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <pthread.h>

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
        threads[(size_t) i] = std::make_unique<std::thread> ([this, i] { workerLoop (i); });

        // Ask for real-time scheduling; without the privilege the thread keeps
        // its normal priority, which is fine for offline work and tests.
        sched_param p {};
        p.sched_priority = 70;
        pthread_setschedparam (threads[(size_t) i]->native_handle(), SCHED_FIFO, &p);

        numWorkers.store (i + 1);
    }
}

void WorkerPool::runJobs (Batch& b) noexcept
{
    for (;;)
    {
        auto i = b.next.fetch_add (1, std::memory_order_relaxed);

        if (i >= b.numJobs)
            break;

        b.fn (b.context, i);
        b.done.fetch_add (1, std::memory_order_release);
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

    current.store (&batch, std::memory_order_seq_cst);
    batchSerial.fetch_add (1, std::memory_order_seq_cst);
    wakeGeneration.fetch_add (1, std::memory_order_seq_cst);

    if (sleepers.load (std::memory_order_seq_cst) > 0)
        futexWake (wakeGeneration, maxHelpers);

    runJobs (batch);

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
            if (index < b->maxHelpers && b->next.load (std::memory_order_relaxed) < b->numJobs)
            {
                juce::ScopedNoDenormals noDenormals;
                ScopedRealtimeScope scope;
                runJobs (*b);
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
                found = true;
            else if ((i & 63) == 63 && std::chrono::steady_clock::now() - spinStart > budget)
                break;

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
