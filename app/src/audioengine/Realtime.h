#pragma once
// Real-time plumbing shared by the engine's threads:
//  - scope hooks that mark the engine's real-time work (tests count allocations there),
//  - the reclaimer that frees objects the audio threads may still be reading,
//    only once every render pass that could see them has finished,
//  - a bounded lock-free multi-producer / single-consumer queue,
//  - futex and spin helpers for the worker pool.
#include "EngineTypes.h"
#include <array>
#include <atomic>
#include <functional>
#include <vector>

namespace mivodaw::audio
{
//==============================================================================
// Real-time scope hooks. The engine calls `enter` before and `exit` after each
// audio-device callback block, each worker thread's share of a block and each
// offline render block. The hooks run on those threads and must themselves be
// real-time safe. Pass nullptr to remove them.
void setRealtimeScopeHooks (void (*enter)(), void (*exit)()) noexcept;

struct ScopedRealtimeScope
{
    ScopedRealtimeScope() noexcept;
    ~ScopedRealtimeScope() noexcept;
    ScopedRealtimeScope (const ScopedRealtimeScope&) = delete;
    ScopedRealtimeScope& operator= (const ScopedRealtimeScope&) = delete;
};

//==============================================================================
// Deferred release of objects shared with real-time threads.
//
// Every thread that drives rendering (the device callback, an offline render,
// a test pump) owns a slot and brackets each block with enterPass / exitPass.
// Pointers to shared objects (graphs, tempo tables, automation curves) may be
// loaded only inside a pass. The message thread retires an object after it has
// unpublished it; the object is freed by collect() once every pass that was
// running at retirement time has ended. Worker threads work only inside a
// driver's pass, so they need no slot of their own.
class RealtimeReclaimer
{
public:
    static constexpr int maxSlots = 64;

    RealtimeReclaimer();
    ~RealtimeReclaimer();

    // Any thread except a real-time one. -1 when all slots are taken.
    int acquireSlot() noexcept;
    void releaseSlot (int slot) noexcept;

    // Real-time side: cheap, lock-free.
    void enterPass (int slot) noexcept;
    void exitPass (int slot) noexcept;

    // Message side. The deleter runs on the thread that calls collect().
    void retire (std::function<void()> deleter);
    // Called (on the retiring thread) after each retire: the collector's cue.
    void setRetireHook (std::function<void()> hook);
    template <typename T>
    void retireObject (T* object)
    {
        if (object != nullptr)
            retire ([object] { delete object; });
    }

    // Frees what no pass can still see; returns the number freed.
    int collect();

    // Blocks until every pass that is running now has ended (never call it
    // from inside a pass). Then collect() frees everything retired before.
    void waitForRunningPasses();

    int getNumPending() const;

private:
    struct Slot
    {
        std::atomic<std::uint64_t> serial { 0 };
        std::atomic<bool> used { false };
    };

    using Snapshot = std::array<std::uint64_t, maxSlots>;

    struct Item
    {
        Snapshot snapshot;
        std::function<void()> deleter;
    };

    Snapshot takeSnapshot() const noexcept;
    bool hasMovedOn (const Snapshot&) const noexcept;

    std::array<Slot, maxSlots> slots;
    mutable juce::CriticalSection lock;
    std::vector<Item> items;
    std::function<void()> retireHook;
};

// RAII bracket for a render pass.
struct ScopedRenderPass
{
    ScopedRenderPass (RealtimeReclaimer& r, int s) noexcept : reclaimer (r), slot (s) { reclaimer.enterPass (slot); }
    ~ScopedRenderPass() noexcept { reclaimer.exitPass (slot); }
    RealtimeReclaimer& reclaimer;
    int slot;
};

//==============================================================================
// Counts the changes that can make a resting edit sound: a parameter's value,
// a live MIDI message, a transport request, a new graph. Any thread
// (real-time ones too). A device thread that dozes through a few periods
// while everything rests (see dozeUntilChange) is woken by the next change.
std::atomic<std::uint32_t>& liveChangeCount() noexcept;
std::atomic<int>& dozingDevices() noexcept;
void wakeDozingDevices() noexcept;
inline void noteLiveChange() noexcept
{
    liveChangeCount().fetch_add (1, std::memory_order_seq_cst);
    if (dozingDevices().load (std::memory_order_seq_cst) > 0)
        wakeDozingDevices();
}

// A device thread's word with the engine about the block it just asked for:
// the engine's callback says whether every edit rested through it (rendered
// nothing and renders nothing new until a live change). Both calls on the
// device's own thread; a block nobody spoke for did not rest.
void noteBlockRested (bool rested) noexcept;
bool takeBlockRested() noexcept; // and forgets it

// Sleeps until `until` (steady clock, nanoseconds since its epoch) or until
// a live change moves the count on from `seen`, whichever is first; at once
// when it already moved. Device threads only.
void dozeUntilChange (std::uint32_t seen, std::int64_t untilNs) noexcept;

//==============================================================================
// Futex wait / wake on a 32-bit atomic (Linux). Wake never blocks.
void futexWait (std::atomic<std::uint32_t>& word, std::uint32_t expected) noexcept;
// The same, giving up after timeoutNs nanoseconds.
void futexWait (std::atomic<std::uint32_t>& word, std::uint32_t expected, std::int64_t timeoutNs) noexcept;
void futexWake (std::atomic<std::uint32_t>& word, int numToWake) noexcept;

// One step of a spin-then-yield wait: pauses the CPU for the first spins,
// then yields the time slice.
void spinPause (int iteration) noexcept;

// How a background thread sleeps until there is work: ring() from any thread
// (a real-time one too: it makes a system call only while someone sleeps);
// the sleeper takes a ticket before it looks for work and then sleeps on
// that ticket, so a ring between the look and the sleep is never missed.
class Doorbell
{
public:
    void ring() noexcept;
    std::uint32_t prepareToSleep() noexcept;
    // Until rung (or timeoutNs passed; 0 = no limit). Ends the ticket.
    void sleep (std::uint32_t ticket, std::int64_t timeoutNs = 0) noexcept;
    // Ends the ticket without sleeping (work was found).
    void stayAwake() noexcept;

private:
    std::atomic<std::uint32_t> word { 0 };
    std::atomic<int> sleepers { 0 };
};

//==============================================================================
// Bounded lock-free queue: any number of producers, one consumer.
template <typename T, std::size_t Capacity>
class BoundedMpscQueue
{
    static_assert ((Capacity & (Capacity - 1)) == 0, "Capacity must be a power of two");

public:
    BoundedMpscQueue() noexcept
    {
        for (std::size_t i = 0; i < Capacity; ++i)
            cells[i].sequence.store (i, std::memory_order_relaxed);
    }

    // Any thread. False when the queue is full.
    bool push (const T& value) noexcept
    {
        auto pos = enqueuePos.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& cell = cells[pos & (Capacity - 1)];
            auto seq = cell.sequence.load (std::memory_order_acquire);
            auto diff = (std::intptr_t) seq - (std::intptr_t) pos;

            if (diff == 0)
            {
                if (enqueuePos.compare_exchange_weak (pos, pos + 1, std::memory_order_relaxed))
                {
                    cell.value = value;
                    cell.sequence.store (pos + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (diff < 0)
            {
                return false;
            }
            else
            {
                pos = enqueuePos.load (std::memory_order_relaxed);
            }
        }
    }

    // The consumer thread only.
    bool pop (T& out) noexcept
    {
        auto& cell = cells[dequeuePos & (Capacity - 1)];
        auto seq = cell.sequence.load (std::memory_order_acquire);

        if ((std::intptr_t) seq - (std::intptr_t) (dequeuePos + 1) < 0)
            return false;

        out = cell.value;
        cell.sequence.store (dequeuePos + Capacity, std::memory_order_release);
        ++dequeuePos;
        return true;
    }

    static constexpr std::size_t capacity() noexcept { return Capacity; }

private:
    struct Cell
    {
        std::atomic<std::size_t> sequence;
        T value {};
    };

    std::array<Cell, Capacity> cells;
    alignas (64) std::atomic<std::size_t> enqueuePos { 0 };
    alignas (64) std::size_t dequeuePos = 0;
};
} // namespace mivodaw::audio
