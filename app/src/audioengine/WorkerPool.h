#pragma once
// A fixed pool of audio worker threads. A render pass hands it a batch of
// independent jobs (one per track); the calling thread works on the batch too
// and then waits on a spin-then-yield barrier (never a lock).
//
// Taking work: the jobs are split into one contiguous range per participant
// (the calling thread is participant 0, worker i is participant i + 1). Each
// starts with its own range, so a track tends to stay on the same thread (and
// its state in the same cache) from block to block, then takes single jobs
// from the other ranges until all are taken. A job is claimed by one
// compare-and-swap on its range's word, which carries the batch's serial: a
// worker that wakes late, or is descheduled anywhere outside a job, holds
// nothing the caller must wait for. The caller waits only for jobs already
// in progress; whatever a delayed worker has not started, an idle participant
// (the caller first) takes.
//
// Waiting for the next batch:
//  - While a live context plays it tells the pool the device period at every
//    block (notePacedBlock). A worker that has looked 30 us for the block's
//    next level (counted from the end of the last batch it saw in progress)
//    and found nothing naps until shortly before the next block is due (a
//    twentieth of the period, 50 to 150 us), then looks again, pausing
//    between looks, so it is awake when the block comes without burning the
//    idle part of every period. It naps only once the block it last served
//    has ended: a block that has begun without a batch yet is looked for
//    through a tenth of the period (50 to 300 us). Once a block has had as
//    many batches as the block before it (a session of tracks and no buses
//    has one), no further level is looked for: the worker naps at once.
//    How early a worker wakes is learnt from the blocks it served: it aims
//    to see the block's first batch 20 us after waking, moving its wake-up
//    later by an eighth of the time it looked beyond that, and earlier by
//    half of the time by which it was late (it came after the batch had
//    begun), within a twentieth of the period before the block is due and a
//    tenth after. The jobs a late worker has not started the others take,
//    so a wake-up a little late costs a block little; one too early burns
//    the core for nothing at every block.
//    A batch does not end a nap. A scheduler that packs light threads onto
//    few cores serves a wake-up on the waking thread's core, so a worker
//    woken by the caller's batch would wait behind the caller for the whole
//    batch; woken by its own timer, on its own core, it is there when the
//    block comes. The caller takes whatever a napping worker has not started.
//    A late block: the worker naps in 100 us steps until a period has passed
//    after the block was due, and only then (or when playback stops,
//    endPacing) sleeps with no time limit until a batch wakes it. A worker
//    that looks on the core the pacing thread began its last block on
//    yields between looks: the pacing thread may have been put behind it.
//    While an offline render holds the pool awake (ScopedKeepAwake) no
//    worker naps: the render's batches come at any time.
//  - Only as many workers as the load is worth: while paced, a batch is
//    given one helper, and one more for every share of work beyond the
//    first two (a share: 100 us, or a twelfth of the period if that is
//    more: a light block spread over every core pays a cold core's price
//    in every participant), as learnt from the caller's own jobs at the same
//    level of the last eight blocks (the third largest: a job the scheduler
//    held up moves nothing; a second block in a row of more than twice that
//    counts at once, so a load that jumps soon gets its helpers). A worker beyond the widest batch of the last
//    blocks (the width follows a wider block at once and a narrower one a
//    worker every 32 blocks) neither naps nor looks: it sleeps on its own
//    futex until a wider batch wakes it (a system call on the caller's side
//    when the width grows, never a wait) or 50 ms have passed. A worker
//    woken so may come late to its first batch; the others take its jobs.
//    A light session on many threads then costs the cores it needs, not
//    every core every period.
//  - The caller waits for jobs in progress by pausing. Live, under the
//    normal policy, it never yields: another program's thread would get the
//    core for a whole time slice, long after the job ended.
//  - With no pacing they look for 250 us after a batch (the next level of
//    the same block follows within microseconds) and then sleep. An offline
//    render holds a ScopedKeepAwake: 5 ms.
//  - Under a real-time policy (SCHED_RR / SCHED_FIFO, given by the real-time
//    door) a spinning worker would keep a thread of the same or lower
//    priority off its core, and the kernel's real-time CPU limit (95% of
//    each second by default) counts every spun microsecond: a worker that
//    spins through the idle part of every period on a busy core trips it and
//    the whole core stops for tens of milliseconds. So there a worker, after
//    its sleep through the idle part of the period, yields between every
//    few looks (which lets a thread of equal priority run), spins only while
//    the thread that paces it runs at a real-time priority at least as high
//    as its own (else it sleeps right after its batch), and blocks briefly
//    at least every 20 ms.
#include "Realtime.h"
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <sys/types.h>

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
    // jobs have finished. When another pass is using the pool (or a batch has
    // more than maxJobsPerBatch jobs), the caller simply does all the work
    // itself. Never allocates, locks or sleeps.
    void run (int numJobs, JobFunction fn, void* context, int maxHelpers) noexcept;

    // Real-time, from a live context's device callback while it plays: one
    // device block of the given period starts now. Keeps the workers awake
    // until a period and a margin have passed. No system call (the workers
    // read the pacing thread's scheduling policy themselves).
    void notePacedBlock (double periodSeconds) noexcept;
    // Real-time: playback stopped; workers sleep after their current look.
    void endPacing() noexcept;

    // What the pool did since it was made (any thread reads; relaxed
    // counters the participants add to).
    struct Stats
    {
        std::uint64_t batches = 0;        // batches that workers helped with
        std::uint64_t callerJobs = 0;     // jobs the calling thread ran
        std::uint64_t workerJobs = 0;     // jobs the workers ran
        std::uint64_t callerWaitNs = 0;   // the caller waiting for jobs in progress
        std::uint64_t workerSwitches = 0; // times the scheduler took the core from a worker inside its jobs
        std::uint64_t workerSleeps = 0;   // times a worker slept (naps included)
        std::uint64_t workerNaps = 0;     // of those, naps through the idle part of a paced period
        std::uint64_t workerLookNs = 0;   // workers awake outside their jobs (looking, pausing, yielding)
        std::uint64_t callerJobNs = 0;    // the calling thread inside jobs
        std::uint64_t workerJobNs = 0;    // the workers inside jobs
        std::uint64_t workerRests = 0;    // times a worker the paced blocks had no use for slept until wanted
        std::uint64_t restWakes = 0;      // times the caller woke resting workers for a wider batch
    };
    Stats getStats() const noexcept;

    static constexpr int maxWorkers = 63;
    static constexpr int maxJobsPerBatch = 0xffff;

    // While at least one of these exists (an offline render), workers wait
    // for the next batch by spinning longer before they sleep.
    struct ScopedKeepAwake
    {
        explicit ScopedKeepAwake (WorkerPool& p) : pool (p) { pool.keepAwake.fetch_add (1); }
        ~ScopedKeepAwake() { pool.keepAwake.fetch_sub (1); }
        WorkerPool& pool;
    };

private:
    // A range word: batch serial (32 bits) | end (16) | next (16).
    struct alignas (64) Range
    {
        std::atomic<std::uint64_t> word { 0 };
    };

    static constexpr std::uint64_t pack (std::uint32_t serial, int end, int next) noexcept
    {
        return ((std::uint64_t) serial << 32) | ((std::uint64_t) (unsigned) end << 16) | (std::uint64_t) (unsigned) next;
    }

    void workerLoop (int index, std::uint32_t seen);
    // Claims and runs jobs of the batch with this serial, own range first.
    // Returns the number of jobs run (and, given jobNs, the time from the
    // first claim until all were run).
    int runJobs (std::uint32_t serial, int participant, std::int64_t* jobNs = nullptr) noexcept;
    // Waits for a batch newer than seen (spinning, yielding or sleeping as
    // the header describes); returns the serial that ended the wait.
    std::uint32_t waitForBatch (std::uint32_t seen, int index) noexcept;
    // Sleeps on the futex until a batch newer than seen is stored, or for at
    // most timeoutNs (0: no limit).
    void sleepUntilBatch (std::uint32_t seen, std::int64_t timeoutNs) noexcept;
    // Under the normal policy while paced: naps through the idle part of the
    // period, or in short steps while the block is late. Returns false when
    // the worker should look (the block is due or has just begun) instead.
    bool napThroughPeriod (std::int64_t now, std::int64_t pacedEnd) noexcept;
    // After a nap: the block's first batch came (or was found) at seenAt;
    // moves this worker's wake-up towards 20 us before it.
    void learnWakeUp (std::int64_t seenAt) noexcept;
    // A timed sleep that only the pool's end cuts short.
    void nap (std::int64_t ns) noexcept;
    // How many workers the paced blocks have use for (all when not paced).
    int wantedWorkers() const noexcept;
    // A worker beyond them sleeps until a wider batch wants it (or a while
    // has passed: it looks again).
    void rest (int index) noexcept;
    // How many helpers a paced batch of this much work (ns) is worth, in
    // blocks of this period (ns).
    static int helpersFor (std::int64_t workNs, int maxHelpers, std::int64_t periodNs) noexcept;

    std::array<Range, maxWorkers + 1> ranges;
    alignas (64) std::atomic<std::uint32_t> batchSerial { 0 };
    std::atomic<JobFunction> batchFn { nullptr };
    std::atomic<void*> batchContext { nullptr };
    std::atomic<int> batchRanges { 0 }, batchHelpers { 0 };
    alignas (64) std::atomic<int> done { 0 };

    alignas (64) std::atomic<bool> claimed { false };
    std::atomic<std::uint32_t> wakeGeneration { 0 };
    std::atomic<std::uint32_t> napGeneration { 0 };
    std::atomic<int> sleepers { 0 };
    std::atomic<bool> shouldExit { false };
    std::atomic<int> numWorkers { 0 };
    std::atomic<int> keepAwake { 0 };

    // Pacing: steady-clock nanoseconds until which workers stay awake (0: none),
    // and the pacing thread's real-time priority (0: not real-time).
    alignas (64) std::atomic<std::int64_t> pacedUntil { 0 };
    std::atomic<std::int64_t> pacedPeriod { 0 };
    std::atomic<std::int64_t> pacedDue { 0 }; // when the next paced block is due
    std::atomic<std::uint32_t> pacedBlock { 0 }; // paced blocks begun
    std::atomic<int> pacerPriority { 0 };
    std::atomic<pid_t> pacerTid { 0 }; // the pacing thread's kernel id (0: none yet)
    std::atomic<int> pacerCpu { -1 };  // the core it began its last block on
    std::atomic<int> batchesThisBlock { 0 }, batchesLastBlock { 0 }; // batches of the paced blocks
    std::atomic<std::int64_t> batchStarted { 0 };                     // when the latest batch was stored

    // The width of the paced blocks: the most helpers a batch of this block
    // and of the last one was given; workers beyond the larger rest. Written
    // by the caller, read by the workers.
    alignas (64) std::atomic<int> widthThisBlock { maxWorkers }, widthLastBlock { maxWorkers };
    std::atomic<int> narrowerBlocks { 0 }; // paced blocks narrower than the width, since it last changed
    std::atomic<std::uint32_t> restGeneration { 0 };
    std::atomic<int> resting { 0 };
    // The work of the paced blocks' batches by their place in the block (ns,
    // learnt from the caller's own jobs): only the claimant reads or writes.
    static constexpr int learntLevels = 8;
    static constexpr int recentBlocks = 8;
    std::array<std::int64_t, learntLevels> levelWorkNs {};
    std::array<std::array<std::int64_t, recentBlocks>, learntLevels> levelRecentNs {};
    std::array<int, learntLevels> levelSamples {};
    std::array<int, learntLevels> levelOverBlocks {}; // blocks in a row of more than twice the level's work

    alignas (64) std::atomic<std::uint64_t> statBatches { 0 }, statCallerJobs { 0 }, statWorkerJobs { 0 }, statCallerWaitNs { 0 },
        statWorkerSwitches { 0 }, statWorkerSleeps { 0 }, statWorkerNaps { 0 }, statWorkerLookNs { 0 },
        statCallerJobNs { 0 }, statWorkerJobNs { 0 }, statWorkerRests { 0 }, statRestWakes { 0 };

    std::array<std::unique_ptr<std::thread>, maxWorkers> threads;
    std::mutex creationLock; // graph builds may run on a render thread too
};
} // namespace mivodaw::audio
