#include "WorkerPool.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <sched.h>
#include <unistd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <utility>

namespace mivodaw::audio
{
namespace
{
std::int64_t nowNs() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A thread's real-time priority (0: the calling thread), 0 when it runs under
// a normal policy or no longer exists.
int currentRealtimePriority (pid_t tid = 0) noexcept
{
    const int policy = ::sched_getscheduler (tid);

    if (policy != SCHED_RR && policy != SCHED_FIFO)
        return 0;

    sched_param param {};
    if (::sched_getparam (tid, &param) != 0)
        return 0;
    return juce::jmax (1, param.sched_priority);
}

// Times the scheduler has taken the core from the calling thread.
long involuntarySwitches() noexcept
{
    rusage usage {};
    ::getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

pid_t ownThreadId() noexcept
{
    thread_local const pid_t tid = (pid_t) ::gettid();
    return tid;
}

inline void cpuPause() noexcept
{
   #if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
   #endif
}

// How long before a paced block is due a sleeping worker wakes to look for
// it, and how long after it gives up looking: a twentieth of the period,
// 50 to 150 us (the wake-up itself takes some tens of microseconds).
std::int64_t pacedSlack (std::int64_t period) noexcept
{
    return juce::jlimit ((std::int64_t) 50'000, (std::int64_t) 150'000, period / 20);
}

constexpr std::int64_t unpacedSpinNs = 250'000;
// How long a worker looks for the next batch after its last one ended (the
// next level of the same block follows within microseconds).
constexpr std::int64_t nextLevelLookNs = 30'000;

// How long after a paced block began a worker looks for that block's first
// batch (the callback does some work of its own first): a tenth of the
// period, 50 to 300 us. A block with no batch costs no more.
std::int64_t firstBatchLook (std::int64_t period) noexcept
{
    return juce::jlimit ((std::int64_t) 50'000, (std::int64_t) 300'000, period / 10);
}

// While a paced block is late, a worker naps in steps this long.
constexpr std::int64_t lateNapNs = 100'000;
constexpr std::int64_t keepAwakeSpinNs = 5'000'000;
constexpr std::int64_t realtimeBlockEveryNs = 20'000'000;
constexpr std::int64_t contendedBackOffNs = 500'000'000;

// The paced block whose batches this worker last took part in (or found it
// had none).
thread_local std::uint32_t servedBlock = 0;

// How long before a paced block is due this worker wakes (negative: after),
// as learnt from the blocks it served (INT64_MIN: not yet, the slack), and
// when its last nap before a block ended (0: none since its last batch).
thread_local std::int64_t wakeMargin = INT64_MIN;
thread_local std::int64_t wokeAt = 0;

// How long after waking a worker aims to see the block's first batch.
constexpr std::int64_t wakeLeadNs = 20'000;

// The least work a paced batch gives each participant beyond the first
// helper: waking a worker and warming its core costs some tens of
// microseconds of processor time (more in a virtual machine), so a helper
// with less to do burns more than it saves.
constexpr std::int64_t minShareNs = 100'000;
// A narrower load sends one more worker to rest after this many blocks.
constexpr int narrowingBlocks = 32;
// A resting worker looks again this often (pacing may have ended meanwhile).
constexpr std::int64_t restLookNs = 50'000'000;
} // namespace

WorkerPool::WorkerPool() = default;

WorkerPool::~WorkerPool()
{
    shouldExit.store (true);
    batchSerial.fetch_add (1);
    wakeGeneration.fetch_add (1);
    futexWake (wakeGeneration, maxWorkers);
    napGeneration.fetch_add (1);
    futexWake (napGeneration, maxWorkers);
    restGeneration.fetch_add (1);
    futexWake (restGeneration, maxWorkers);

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
        // Workers start at normal priority; the program's real-time door
        // raises the threads that run its audio once they have enrolled (their
        // first real-time scope).
        // A batch stored after this point is new to the worker, however late
        // its thread starts.
        const auto seen = batchSerial.load();
        threads[(size_t) i] = std::make_unique<std::thread> ([this, i, seen] { workerLoop (i, seen); });
        numWorkers.store (i + 1);
    }
}

int WorkerPool::runJobs (std::uint32_t serial, int participant, std::int64_t* jobNs) noexcept
{
    const int numRanges = juce::jlimit (1, maxWorkers + 1, batchRanges.load (std::memory_order_relaxed));
    int ran = 0;
    std::int64_t from = 0;

    for (int r = 0; r < numRanges; ++r)
    {
        auto& range = ranges[(size_t) ((participant + r) % numRanges)];
        auto w = range.word.load (std::memory_order_acquire);

        for (;;)
        {
            // Another batch's word: this range is not part of the batch, or
            // the batch is over.
            if ((std::uint32_t) (w >> 32) != serial)
                break;

            const int next = (int) (w & 0xffff), end = (int) ((w >> 16) & 0xffff);

            if (next >= end)
                break;

            if (! range.word.compare_exchange_weak (w, w + 1, std::memory_order_acquire, std::memory_order_acquire))
                continue;

            // The claim succeeded, so the batch is still running and cannot
            // end before this job is counted: its function and context hold.
            // (The clock is read once a job is claimed, never before the
            // first claim: the caller's own first job stays its own.)
            if (ran == 0)
                from = nowNs();

            auto fn = batchFn.load (std::memory_order_relaxed);
            auto* context = batchContext.load (std::memory_order_relaxed);
            fn (context, next);
            ++ran;
            w = range.word.load (std::memory_order_acquire);
        }
    }

    // The jobs are counted once they are all run, in one step rather than one
    // a job: the count is the line every participant writes, and the caller
    // needs it only once nothing is left to claim.
    if (ran > 0)
    {
        done.fetch_add (ran, std::memory_order_release);
        const auto took = nowNs() - from;
        (participant == 0 ? statCallerJobNs : statWorkerJobNs).fetch_add ((std::uint64_t) took, std::memory_order_relaxed);

        if (jobNs != nullptr)
            *jobNs = took;
    }

    return ran;
}

void WorkerPool::run (int numJobs, JobFunction fn, void* context, int maxHelpers) noexcept
{
    if (numJobs <= 0)
        return;

    maxHelpers = juce::jmin (maxHelpers, numWorkers.load (std::memory_order_relaxed), numJobs - 1);

    bool expected = false;

    if (maxHelpers <= 0 || numJobs > maxJobsPerBatch
        || ! claimed.compare_exchange_strong (expected, true, std::memory_order_acquire))
    {
        for (int i = 0; i < numJobs; ++i)
            fn (context, i);

        return;
    }

    // While paced, a batch wakes only as many helpers as its work is worth,
    // as learnt from the same level of the blocks before (an unknown level
    // gets them all); the workers the blocks have no use for rest.
    const bool paced = pacedUntil.load (std::memory_order_relaxed) > 0 && keepAwake.load (std::memory_order_relaxed) == 0;
    const int level = batchesThisBlock.load (std::memory_order_relaxed);
    auto* learnt = paced && level < learntLevels ? &levelWorkNs[(size_t) level] : nullptr;

    if (learnt != nullptr && *learnt > 0)
        maxHelpers = juce::jmin (maxHelpers, helpersFor (*learnt, maxHelpers, pacedPeriod.load (std::memory_order_relaxed)));

    const int widthBefore = juce::jmax (widthThisBlock.load (std::memory_order_relaxed), widthLastBlock.load (std::memory_order_relaxed));

    if (maxHelpers > widthThisBlock.load (std::memory_order_relaxed))
        widthThisBlock.store (maxHelpers, std::memory_order_seq_cst);

    // A batch wider than the blocks before (or one after the pacing ended):
    // the resting workers it wants come back. Waking them is a system call,
    // never a wait, and only when the width grows.
    if ((! paced || maxHelpers > widthBefore) && resting.load (std::memory_order_seq_cst) > 0)
    {
        restGeneration.fetch_add (1, std::memory_order_seq_cst);
        futexWake (restGeneration, maxWorkers);
        statRestWakes.fetch_add (1, std::memory_order_relaxed);
    }

    // What this batch's work was, from the caller's own jobs. The level's
    // work is the third largest of its last eight: a job the scheduler held
    // up a little moves nothing, three heavier blocks in eight widen it, six
    // lighter ones narrow it. A second block in a row of more than twice
    // that work widens it at once: a load that jumps (every track struck at
    // once after a quiet passage) must not wait long for its helpers, while
    // a single block the scheduler held up is no jump.
    const auto learn = [this, learnt, level, numJobs] (std::int64_t ownNs, int own)
    {
        if (learnt == nullptr || own <= 0)
            return;

        auto& recent = levelRecentNs[(size_t) level];
        auto& count = levelSamples[(size_t) level];
        const auto work = ownNs / own * numJobs;
        recent[(size_t) (count % recentBlocks)] = work;
        if (++count >= 2 * recentBlocks)
            count -= recentBlocks; // the ring's place kept, the count bounded
        // The three largest so far (fewer while fewer blocks are known).
        std::int64_t top[3] = { 0, 0, 0 };
        for (int i = 0; i < juce::jmin (count, recentBlocks); ++i)
        {
            auto v = recent[(size_t) i];
            for (auto& t : top)
                if (v > t)
                    std::swap (v, t);
        }
        const auto usual = top[count >= 3 ? 2 : count - 1];
        auto& over = levelOverBlocks[(size_t) level];
        over = work > 2 * usual ? over + 1 : 0;
        *learnt = over >= 2 ? work : usual;
    };

    // Only the claimant writes the batch. Workers read it only after claiming
    // a job through a range word stored below (release), so they see it whole.
    auto serial = batchSerial.load (std::memory_order_relaxed) + 1;

    if (serial == 0)
        serial = 1; // 0 tags the words of ranges never used

    batchFn.store (fn, std::memory_order_relaxed);
    batchContext.store (context, std::memory_order_relaxed);
    done.store (0, std::memory_order_relaxed);
    const int numRanges = maxHelpers + 1;
    batchRanges.store (numRanges, std::memory_order_relaxed);
    batchHelpers.store (maxHelpers, std::memory_order_relaxed);

    for (int r = 0; r < numRanges; ++r)
        ranges[(size_t) r].word.store (pack (serial, numJobs * (r + 1) / numRanges, numJobs * r / numRanges),
                                       std::memory_order_release);

    batchStarted.store (nowNs(), std::memory_order_relaxed);
    batchesThisBlock.fetch_add (1, std::memory_order_relaxed);
    batchSerial.store (serial, std::memory_order_seq_cst);
    wakeGeneration.fetch_add (1, std::memory_order_seq_cst);

    // A futex wakes any sleepers, not necessarily the helpers wanted, so wake
    // them all (the others go back to sleep).
    if (sleepers.load (std::memory_order_seq_cst) > 0)
        futexWake (wakeGeneration, maxWorkers);

    std::int64_t ownNs = 0;
    const int own = runJobs (serial, 0, &ownNs);
    learn (ownNs, own);

    // Only jobs in progress are left: wait for them.
    if (done.load (std::memory_order_acquire) < numJobs)
    {
        // Under the normal policy a yield hands the core to any other
        // program's thread for a whole time slice, long after the job has
        // ended: the live caller (the pacing thread) then only pauses.
        const auto waitFrom = nowNs();
        const bool mayYield = pacerPriority.load (std::memory_order_relaxed) > 0
                           || pacerTid.load (std::memory_order_relaxed) != ownThreadId();
        for (int spin = 0; done.load (std::memory_order_acquire) < numJobs; ++spin)
            if (mayYield)
                spinPause (spin);
            else
                cpuPause();
        statCallerWaitNs.fetch_add ((std::uint64_t) (nowNs() - waitFrom), std::memory_order_relaxed);
    }

    statBatches.fetch_add (1, std::memory_order_relaxed);
    statCallerJobs.fetch_add ((std::uint64_t) own, std::memory_order_relaxed);
    statWorkerJobs.fetch_add ((std::uint64_t) (numJobs - own), std::memory_order_relaxed);
    claimed.store (false, std::memory_order_release);
}

WorkerPool::Stats WorkerPool::getStats() const noexcept
{
    return { statBatches.load (std::memory_order_relaxed),     statCallerJobs.load (std::memory_order_relaxed),
             statWorkerJobs.load (std::memory_order_relaxed),  statCallerWaitNs.load (std::memory_order_relaxed),
             statWorkerSwitches.load (std::memory_order_relaxed), statWorkerSleeps.load (std::memory_order_relaxed),
             statWorkerNaps.load (std::memory_order_relaxed),   statWorkerLookNs.load (std::memory_order_relaxed),
             statCallerJobNs.load (std::memory_order_relaxed),  statWorkerJobNs.load (std::memory_order_relaxed),
             statWorkerRests.load (std::memory_order_relaxed),  statRestWakes.load (std::memory_order_relaxed) };
}

void WorkerPool::notePacedBlock (double periodSeconds) noexcept
{
    const auto period = (std::int64_t) (juce::jlimit (0.0, 1.0, periodSeconds) * 1.0e9);
    // Workers look for the next block from shortly before it is due until
    // shortly after; a block later than that wakes them (the caller takes
    // jobs meanwhile), so a late device or a busy machine costs no spinning
    // through the rest of the period.
    const auto margin = pacedSlack (period);
    const auto now = nowNs();
    // The block is counted before its due time moves on: a worker that reads
    // the new due time also finds the new block, and looks for its batch
    // instead of napping through it.
    batchesLastBlock.store (batchesThisBlock.exchange (0, std::memory_order_relaxed), std::memory_order_relaxed);
    // The width the workers rest by follows a wider block at once and a
    // narrower one a worker at a time, each after a while, so that a worker
    // does not go to rest and come back with every block of a changing load.
    const int width = widthThisBlock.exchange (0, std::memory_order_relaxed);
    int held = juce::jmin (widthLastBlock.load (std::memory_order_relaxed), numWorkers.load (std::memory_order_relaxed));

    if (width >= held)
    {
        held = width;
        narrowerBlocks.store (0, std::memory_order_relaxed);
    }
    else if (narrowerBlocks.fetch_add (1, std::memory_order_relaxed) + 1 >= narrowingBlocks)
    {
        --held;
        narrowerBlocks.store (0, std::memory_order_relaxed);
    }

    widthLastBlock.store (held, std::memory_order_relaxed);
    pacedBlock.fetch_add (1, std::memory_order_relaxed);
    pacedPeriod.store (period, std::memory_order_relaxed);
    pacedDue.store (now + period, std::memory_order_release);
    pacedUntil.store (now + period + margin, std::memory_order_relaxed);

    // The thread's id is found once per thread; its priority is read by the
    // workers, off the audio thread.
    pacerTid.store (ownThreadId(), std::memory_order_relaxed);
    pacerCpu.store (::sched_getcpu(), std::memory_order_relaxed);
}

void WorkerPool::endPacing() noexcept
{
    pacedUntil.store (0, std::memory_order_relaxed);
}

std::uint32_t WorkerPool::waitForBatch (std::uint32_t seen, int index) noexcept
{
    thread_local std::int64_t lastBlocked = 0;
    thread_local std::int64_t policyCheckedAt = 0;
    thread_local int ownPriority = 0;

    const auto start = nowNs();

    if (start - policyCheckedAt > 10'000'000)
    {
        ownPriority = currentRealtimePriority();
        policyCheckedAt = start;

        if (const auto pacer = pacerTid.load (std::memory_order_relaxed); pacer > 0)
            pacerPriority.store (currentRealtimePriority (pacer), std::memory_order_relaxed);
    }

    thread_local std::int64_t contendedUntil = 0;
    const bool realtime = ownPriority > 0;
    // Spinning at a real-time priority above the pacing thread's could keep
    // it off its core: then only the short look for the same block's next
    // level. Neither when the scheduler took the core from this worker while
    // it spun through a period lately: other work wants the core, and a
    // worker that has burnt its share spinning is the one preempted in the
    // middle of its next job. Under the normal policy a paced worker naps
    // through the idle part of the period whatever happened: sleeping until
    // a batch instead would have the batch wake it on the caller's core.
    const bool mayPace = ! realtime
                      || (pacerPriority.load (std::memory_order_relaxed) >= ownPriority && start >= contendedUntil);
    long switchesBefore = mayPace ? involuntarySwitches() : 0;
    const auto ownDeadline = start + (keepAwake.load (std::memory_order_relaxed) > 0 ? keepAwakeSpinNs : unpacedSpinNs);
    bool mustBlock = realtime && start - lastBlocked > realtimeBlockEveryNs;

    // The look for the same block's next level runs from the last time a
    // batch was seen in progress (its next level follows as soon as it ends).
    auto lookFrom = start;
    std::int64_t asleepNs = 0; // of this wait, napped or slept
    const auto countLook = [this, start, &asleepNs]
    {
        statWorkerLookNs.fetch_add ((std::uint64_t) juce::jmax ((std::int64_t) 0, nowNs() - start - asleepNs),
                                    std::memory_order_relaxed);
    };

    for (int i = 0; ! mustBlock; ++i)
    {
        const auto serial = batchSerial.load (std::memory_order_acquire);

        if (serial != seen || shouldExit.load (std::memory_order_relaxed))
        {
            if (mayPace && involuntarySwitches() != switchesBefore)
                contendedUntil = nowNs() + contendedBackOffNs;

            countLook();
            return serial;
        }

        if ((i & 15) == 15)
        {
            // A worker the paced blocks have no use for sleeps until a wider
            // batch wants it, instead of napping and looking every period.
            if (index >= wantedWorkers())
            {
                const auto from = nowNs();
                rest (index);
                switchesBefore = involuntarySwitches();
                lookFrom = nowNs();
                asleepNs += lookFrom - from;
                continue;
            }

            const auto now = nowNs();

            // An offline render's batches come at any time: it keeps the
            // workers to the unpaced look, which any batch ends.
            if (const auto paced = pacedUntil.load (std::memory_order_relaxed);
                ! realtime && paced > 0 && keepAwake.load (std::memory_order_relaxed) == 0)
            {
                // While a batch is still in progress its next level follows
                // as soon as it ends; never longer than the unpaced look,
                // though.
                if (claimed.load (std::memory_order_relaxed) && now - start < unpacedSpinNs)
                    lookFrom = now;

                // The block's batches are over once it has had as many as
                // the block before it: no next level to look for.
                const int last = batchesLastBlock.load (std::memory_order_relaxed);
                const bool blockDone = last > 0 && batchesThisBlock.load (std::memory_order_relaxed) >= last
                                    && pacedBlock.load (std::memory_order_relaxed) == servedBlock;

                if (blockDone || now - lookFrom > nextLevelLookNs)
                {
                    if (napThroughPeriod (now, paced))
                    {
                        switchesBefore = involuntarySwitches();
                        lookFrom = nowNs();
                        asleepNs += lookFrom - now;
                        continue;
                    }

                    if (now > paced + pacedPeriod.load (std::memory_order_relaxed))
                        break;
                }

                // Looking on the core the pacing thread began its last block
                // on: if it was put there behind this worker, let it run.
                if (::sched_getcpu() == pacerCpu.load (std::memory_order_relaxed))
                    std::this_thread::yield();
            }
            else if (! realtime)
            {
                if (now > ownDeadline)
                    break;

                // Unpaced: pause through the first 30 us, then yield.
                if (now - start > nextLevelLookNs)
                    std::this_thread::yield();
            }
            else
            {
                const auto paced = mayPace ? pacedUntil.load (std::memory_order_relaxed) : 0;

                if (now > juce::jmax (ownDeadline, paced) || now - lastBlocked > realtimeBlockEveryNs)
                    break;

                // After the short look for the same block's next level, sleep
                // through the idle part of the period, waking a little before
                // the next block is due (or when it comes sooner).
                if (paced > 0 && now - start > nextLevelLookNs)
                {
                    const auto period = pacedPeriod.load (std::memory_order_relaxed);
                    const auto wakeAt = pacedDue.load (std::memory_order_relaxed) - pacedSlack (period);

                    if (now < wakeAt)
                    {
                        sleepUntilBatch (seen, wakeAt - now);
                        lastBlocked = nowNs();
                        asleepNs += lastBlocked - now;
                        switchesBefore = involuntarySwitches();
                        continue;
                    }
                }

                // Under a real-time policy give the core away between looks.
                std::this_thread::yield();
            }
        }

        cpuPause();
    }

    if (mayPace && involuntarySwitches() != switchesBefore)
        contendedUntil = nowNs() + contendedBackOffNs;

    countLook();

    if (mustBlock || (realtime && nowNs() - lastBlocked > realtimeBlockEveryNs))
        sleepUntilBatch (seen, 100'000); // a short real sleep; a batch wakes it sooner
    else
        sleepUntilBatch (seen, 0);

    lastBlocked = nowNs();
    return batchSerial.load (std::memory_order_acquire);
}

bool WorkerPool::napThroughPeriod (std::int64_t now, std::int64_t pacedEnd) noexcept
{
    const auto due = pacedDue.load (std::memory_order_acquire);
    const auto period = pacedPeriod.load (std::memory_order_relaxed);

    // A block began since this worker's last batch: its first batch comes
    // within microseconds, unless the block has none for the workers (it
    // rests, or renders on the calling thread alone).
    if (const auto block = pacedBlock.load (std::memory_order_relaxed); block != servedBlock)
    {
        if (now - (due - period) < firstBatchLook (period))
            return false;

        servedBlock = block;
    }

    // Wake a little before the next block is due, as this worker has learnt.
    const auto slack = pacedSlack (period);
    if (wakeMargin == INT64_MIN)
        wakeMargin = slack;
    wakeMargin = juce::jlimit (-period / 10, slack, wakeMargin);

    if (const auto wakeAt = due - wakeMargin; now < wakeAt)
    {
        nap (wakeAt - now);
        wokeAt = nowNs();
        return true;
    }

    // The block is late: nap in short steps rather than sleep until the
    // batch wakes this worker, for the same reason as above. A block a whole
    // period late (the device stalled) ends the pacing for this worker.
    if (now > pacedEnd && now < pacedEnd + period)
    {
        nap (lateNapNs);
        return true;
    }

    return false;
}

void WorkerPool::learnWakeUp (std::int64_t seenAt) noexcept
{
    // The batch began early (after the wake-up) or late (before it: the
    // worker found it in progress, or over).
    const auto began = juce::jmin (seenAt, batchStarted.load (std::memory_order_relaxed));
    const auto early = began - wokeAt - wakeLeadNs;
    wakeMargin -= early > 0 ? early / 8 : early / 2;
    wokeAt = 0;
}

void WorkerPool::nap (std::int64_t ns) noexcept
{
    statWorkerSleeps.fetch_add (1, std::memory_order_relaxed);
    statWorkerNaps.fetch_add (1, std::memory_order_relaxed);
    const auto gen = napGeneration.load (std::memory_order_seq_cst);

    if (! shouldExit.load())
        futexWait (napGeneration, gen, ns);
}

int WorkerPool::wantedWorkers() const noexcept
{
    if (pacedUntil.load (std::memory_order_relaxed) == 0 || keepAwake.load (std::memory_order_relaxed) > 0)
        return maxWorkers;

    return juce::jmax (widthThisBlock.load (std::memory_order_seq_cst), widthLastBlock.load (std::memory_order_seq_cst));
}

void WorkerPool::rest (int index) noexcept
{
    // Counted as resting before the width is read again, so a batch that
    // widens after that read wakes this thread.
    resting.fetch_add (1, std::memory_order_seq_cst);
    statWorkerSleeps.fetch_add (1, std::memory_order_relaxed);
    statWorkerRests.fetch_add (1, std::memory_order_relaxed);
    const auto gen = restGeneration.load (std::memory_order_seq_cst);

    if (index >= wantedWorkers() && ! shouldExit.load())
        futexWait (restGeneration, gen, restLookNs);

    resting.fetch_sub (1, std::memory_order_seq_cst);
}

int WorkerPool::helpersFor (std::int64_t workNs, int maxHelpers, std::int64_t periodNs) noexcept
{
    // Each participant's share is at least 100 us and at least a twelfth of
    // the period: a worker comes back to a cold core every block and pays for
    // it in every job it runs, so a light block spread over every core costs
    // half as much again as on few, while a twelfth of the period each still
    // ends the level early in the block. A heavy level still gets every
    // worker. One helper always: it naps on its own timer and is there when
    // the block comes, so a level that grows heavier finds it at once.
    const auto share = juce::jmax (minShareNs, periodNs / 12);
    return juce::jlimit (juce::jmin (1, maxHelpers), maxHelpers, (int) (workNs / share) - 1);
}

void WorkerPool::sleepUntilBatch (std::uint32_t seen, std::int64_t timeoutNs) noexcept
{
    // Counted as a sleeper before the last look, so a batch stored after that
    // look wakes this thread.
    sleepers.fetch_add (1, std::memory_order_seq_cst);
    statWorkerSleeps.fetch_add (1, std::memory_order_relaxed);
    const auto gen = wakeGeneration.load (std::memory_order_seq_cst);

    if (batchSerial.load (std::memory_order_seq_cst) == seen && ! shouldExit.load())
    {
        if (timeoutNs > 0)
            futexWait (wakeGeneration, gen, timeoutNs);
        else
            futexWait (wakeGeneration, gen);
    }

    sleepers.fetch_sub (1, std::memory_order_seq_cst);
}

void WorkerPool::workerLoop (int index, std::uint32_t seen)
{
    juce::Thread::setCurrentThreadName ("mivo audio " + juce::String (index + 1));
    // A normal thread's timed sleep ends up to 50 us late (its timer slack):
    // a third of the look before a block at small periods. Workers wake on time.
    ::prctl (PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

    while (! shouldExit.load (std::memory_order_relaxed))
    {
        const auto serial = waitForBatch (seen, index);

        if (serial == seen)
            continue;

        seen = serial;
        servedBlock = pacedBlock.load (std::memory_order_relaxed);

        if (wokeAt > 0)
            learnWakeUp (nowNs());

        if (index < batchHelpers.load (std::memory_order_relaxed))
        {
            juce::ScopedNoDenormals noDenormals;
            ScopedRealtimeScope scope;

            const long switches = involuntarySwitches();
            if (runJobs (serial, index + 1) > 0)
                statWorkerSwitches.fetch_add ((std::uint64_t) (involuntarySwitches() - switches), std::memory_order_relaxed);
        }
    }
}
} // namespace mivodaw::audio
