#pragma once
// A fixed pool of audio worker threads. A render pass hands it a batch of
// independent jobs (one per track); the calling thread works on the batch too
// and then waits on a spin-then-yield barrier (never a lock). Workers sleep on
// a futex between blocks and spin briefly after each batch so that the next
// level of the same block finds them awake.
#include "Realtime.h"
#include <memory>
#include <chrono>
#include <mutex>
#include <thread>

namespace mivodaw::audio
{
class WorkerPool
{
public:
    using JobFunction = void (*) (void* context, int jobIndex);

    WorkerPool();
    ~WorkerPool();

    // When a graph is built (message thread, or an offline render's thread).
    // Makes sure at least n worker threads exist (the pool never shrinks;
    // surplus workers simply stay asleep).
    void ensureNumWorkers (int n);
    int getNumWorkers() const noexcept { return numWorkers.load(); }

    // Real-time. Runs fn (context, i) for every i in [0, numJobs) on the
    // calling thread and on up to maxHelpers workers, and returns when all
    // jobs have finished. When another pass is using the pool, the caller
    // simply does all the work itself. Never allocates, locks or sleeps.
    void run (int numJobs, JobFunction fn, void* context, int maxHelpers) noexcept;

    static constexpr int maxWorkers = 63;

    // While at least one of these exists (an offline render), workers wait
    // for the next batch by spinning longer before they sleep.
    struct ScopedKeepAwake
    {
        explicit ScopedKeepAwake (WorkerPool& p) : pool (p) { pool.keepAwake.fetch_add (1); }
        ~ScopedKeepAwake() { pool.keepAwake.fetch_sub (1); }
        WorkerPool& pool;
    };

private:
    // The jobs are split into one contiguous range per participant (the
    // calling thread is participant 0, worker i is participant i + 1). Each
    // starts with its own range, so a track tends to stay on the same thread
    // (and its state in the same cache) from block to block, then takes jobs
    // from the other ranges until all are done.
    struct alignas (64) Range
    {
        std::atomic<int> next { 0 };
        int end = 0;
    };

    struct Batch
    {
        JobFunction fn = nullptr;
        void* context = nullptr;
        int numJobs = 0;
        int maxHelpers = 0;
        int numRanges = 0;
        std::array<Range, maxWorkers + 1> ranges;
        alignas (64) std::atomic<int> done { 0 };
    };

    void workerLoop (int index);
    static void runJobs (Batch&, int participant) noexcept;

    std::atomic<Batch*> current { nullptr };
    std::atomic<int> activeWorkers { 0 };
    std::atomic<bool> claimed { false };
    std::atomic<std::uint64_t> batchSerial { 0 };
    std::atomic<std::uint32_t> wakeGeneration { 0 };
    std::atomic<int> sleepers { 0 };
    std::atomic<bool> shouldExit { false };
    std::atomic<int> numWorkers { 0 };
    std::atomic<int> keepAwake { 0 };
    std::array<std::unique_ptr<std::thread>, maxWorkers> threads;
    std::mutex creationLock; // graph builds may run on a render thread too
};
} // namespace mivodaw::audio
