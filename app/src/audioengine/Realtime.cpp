/*
 * Lets audio threads read shared objects without locks while other threads replace them, and puts
 * idle threads to sleep on futexes. The reclaimer keeps one serial per slot, odd while a pass
 * runs; retire() stores a snapshot of the serials with the deleter, and collect() runs the deleter
 * once each odd serial in that snapshot has changed. Dozing and Doorbell rest on one handshake:
 * the sleeper raises its counter before it reads the word, and the waker changes the word before
 * it reads the counter, so at least one of them notices the other.
 */
#include "Realtime.h"
#include <linux/futex.h>
#include <chrono>
#include <limits>
#include <utility>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
#endif

namespace mivodaw::audio
{
namespace
{
std::atomic<void (*)()> enterHook { nullptr };
std::atomic<void (*)()> exitHook { nullptr };
} // namespace

void setRealtimeScopeHooks (void (*enter)(), void (*exit)()) noexcept
{
    enterHook.store (enter);
    exitHook.store (exit);
}

ScopedRealtimeScope::ScopedRealtimeScope() noexcept
{
    // Loaded once into a local, so a hook removed by another thread cannot turn null between the
    // test and the call.
    if (auto* f = enterHook.load (std::memory_order_acquire))
        f();
}

ScopedRealtimeScope::~ScopedRealtimeScope() noexcept
{
    if (auto* f = exitHook.load (std::memory_order_acquire))
        f();
}

//==============================================================================
RealtimeReclaimer::RealtimeReclaimer() = default;

RealtimeReclaimer::~RealtimeReclaimer()
{
    // The owner guarantees that no pass runs any more.
    std::vector<Item> toFree;
    {
        const juce::ScopedLock sl (lock);
        // Taken out under the lock, so that the deleters below run without holding it.
        toFree.swap (items);
    }

    for (auto& i : toFree)
        if (i.deleter)
            i.deleter();
}

int RealtimeReclaimer::acquireSlot() noexcept
{
    for (int i = 0; i < maxSlots; ++i)
    {
        bool expected = false;

        // The exchange lets just one of two racing threads claim a free slot; the loser goes on to
        // the next.
        if (slots[(size_t) i].used.compare_exchange_strong (expected, true))
            return i;
    }

    return -1;
}

// Leaves the serial as it is, so the slot must be released outside a pass: the next owner then
// starts from an even value and the parity stays right. A slot of -1 is ignored.
void RealtimeReclaimer::releaseSlot (int slot) noexcept
{
    if (slot >= 0 && slot < maxSlots)
        slots[(size_t) slot].used.store (false);
}

void RealtimeReclaimer::enterPass (int slot) noexcept
{
    if (slot >= 0)
        slots[(size_t) slot].serial.fetch_add (1, std::memory_order_seq_cst); // odd: inside
}

void RealtimeReclaimer::exitPass (int slot) noexcept
{
    if (slot >= 0)
        slots[(size_t) slot].serial.fetch_add (1, std::memory_order_seq_cst); // even: outside
}

RealtimeReclaimer::Snapshot RealtimeReclaimer::takeSnapshot() const noexcept
{
    Snapshot s;

    for (size_t i = 0; i < (size_t) maxSlots; ++i)
        s[i] = slots[i].serial.load (std::memory_order_seq_cst);

    return s;
}

// Only slots that were inside a pass at the snapshot matter. A serial of 5 blocks until it reads 6
// (that pass ended) or more; a 6 in the snapshot was outside and never blocks, whatever starts
// there later.
bool RealtimeReclaimer::hasMovedOn (const Snapshot& s) const noexcept
{
    for (size_t i = 0; i < (size_t) maxSlots; ++i)
        if ((s[i] & 1) != 0 && slots[i].serial.load (std::memory_order_seq_cst) == s[i])
            return false;

    return true;
}

void RealtimeReclaimer::retire (std::function<void()> deleter)
{
    // The caller has already unpublished the object; a pass that starts after
    // this snapshot cannot find it any more.
    Item item { takeSnapshot(), std::move (deleter) };
    std::function<void()> hook;
    {
        const juce::ScopedLock sl (lock);
        items.push_back (std::move (item));
        // Copied under the lock and called after it, so a concurrent setRetireHook() cannot
        // destroy the hook during the call.
        hook = retireHook;
    }
    if (hook)
        hook();
}

void RealtimeReclaimer::setRetireHook (std::function<void()> hook)
{
    const juce::ScopedLock sl (lock);
    retireHook = std::move (hook);
}

int RealtimeReclaimer::collect()
{
    std::vector<std::function<void()>> toRun;
    {
        const juce::ScopedLock sl (lock);

        for (auto it = items.begin(); it != items.end();)
        {
            if (hasMovedOn (it->snapshot))
            {
                toRun.push_back (std::move (it->deleter));
                it = items.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }

    // Deleters may retire more objects (a graph releasing its plug-ins), so
    // they run outside the lock.
    for (auto& f : toRun)
        if (f)
            f();

    return (int) toRun.size();
}

// One snapshot is taken up front, so passes that start later do not prolong the wait even if
// rendering never stops. The first 100 rounds yield, then each sleeps 200 microseconds.
void RealtimeReclaimer::waitForRunningPasses()
{
    auto s = takeSnapshot();

    for (int i = 0; ! hasMovedOn (s); ++i)
    {
        if (i < 100)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
}

int RealtimeReclaimer::getNumPending() const
{
    const juce::ScopedLock sl (lock);
    return (int) items.size();
}

//==============================================================================
void futexWait (std::atomic<std::uint32_t>& word, std::uint32_t expected) noexcept
{
    // The kernel reads the atomic as a plain 32-bit word. It compares it with the expected value
    // before sleeping and returns at once if they differ.
    static_assert (sizeof (std::atomic<std::uint32_t>) == sizeof (std::uint32_t));
    ::syscall (SYS_futex, reinterpret_cast<std::uint32_t*> (&word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void futexWait (std::atomic<std::uint32_t>& word, std::uint32_t expected, std::int64_t timeoutNs) noexcept
{
    timespec timeout {};
    // A relative time split in two: 2'500'000'000 ns gives 2 s and 500'000'000 ns.
    timeout.tv_sec = (time_t) (timeoutNs / 1'000'000'000);
    timeout.tv_nsec = (long) (timeoutNs % 1'000'000'000);
    ::syscall (SYS_futex, reinterpret_cast<std::uint32_t*> (&word), FUTEX_WAIT_PRIVATE, expected, &timeout, nullptr, 0);
}

void futexWake (std::atomic<std::uint32_t>& word, int numToWake) noexcept
{
    ::syscall (SYS_futex, reinterpret_cast<std::uint32_t*> (&word), FUTEX_WAKE_PRIVATE, numToWake, nullptr, nullptr, 0);
}

std::atomic<std::uint32_t>& liveChangeCount() noexcept
{
    static std::atomic<std::uint32_t> count { 0 };
    return count;
}

std::atomic<int>& dozingDevices() noexcept
{
    static std::atomic<int> count { 0 };
    return count;
}

void wakeDozingDevices() noexcept { futexWake (liveChangeCount(), std::numeric_limits<int>::max()); }

namespace
{
thread_local bool blockRestedFlag = false;
}

void noteBlockRested (bool rested) noexcept { blockRestedFlag = rested; }

// Reads and clears in one go, so an old answer cannot count for the next block.
bool takeBlockRested() noexcept { return std::exchange (blockRestedFlag, false); }

void dozeUntilChange (std::uint32_t seen, std::int64_t untilNs) noexcept
{
    auto& changes = liveChangeCount();
    // Counted first, then the count read: a change either comes after the
    // read (and finds a dozer to wake) or before it (and no doze starts).
    dozingDevices().fetch_add (1, std::memory_order_seq_cst);
    // Sleeps at most once: after a timeout or a bare wake the count still equals `seen` and the
    // loop ends below; after a change the first check ends it.
    for (;;)
    {
        if (changes.load (std::memory_order_seq_cst) != seen)
            break;
        const auto now = std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
        if (now >= untilNs)
            break;
        futexWait (changes, seen, untilNs - now);
        // A wake without a change is a stop asking (or a spurious one): the caller looks.
        if (changes.load (std::memory_order_seq_cst) == seen)
            break;
    }
    dozingDevices().fetch_sub (1, std::memory_order_seq_cst);
}

void Doorbell::ring() noexcept
{
    word.fetch_add (1, std::memory_order_seq_cst);

    if (sleepers.load (std::memory_order_seq_cst) > 0)
        futexWake (word, std::numeric_limits<int>::max());
}

// Each call must be paired with exactly one sleep() or stayAwake(). Otherwise the count stays
// above zero and each later ring() makes a needless system call.
std::uint32_t Doorbell::prepareToSleep() noexcept
{
    sleepers.fetch_add (1, std::memory_order_seq_cst);
    return word.load (std::memory_order_seq_cst);
}

void Doorbell::sleep (std::uint32_t ticket, std::int64_t timeoutNs) noexcept
{
    // With ticket 7, a ring since then has made the word 8 and the sleep is skipped.
    if (word.load (std::memory_order_seq_cst) == ticket)
    {
        if (timeoutNs > 0)
            futexWait (word, ticket, timeoutNs);
        else
            futexWait (word, ticket);
    }

    sleepers.fetch_sub (1, std::memory_order_seq_cst);
}

void Doorbell::stayAwake() noexcept { sleepers.fetch_sub (1, std::memory_order_seq_cst); }

// Iterations 0 to 1999 pause (on other processors than x86 they do nothing); from 2000 on the
// thread yields.
void spinPause (int iteration) noexcept
{
    if (iteration < 2000)
    {
       #if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
       #endif
    }
    else
    {
        ::sched_yield();
    }
}
} // namespace mivodaw::audio
