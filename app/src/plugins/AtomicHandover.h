#pragma once
// Hands whole objects from a publishing thread (message thread, or the render
// thread offline) to one reading thread (audio) without locks: the reader
// adopts the newest published object with one exchange and parks the one it
// replaces for the publisher to free, so nothing is freed on the reader side.
#include <atomic>
#include <memory>

namespace mivodaw::plugins
{
template <typename T>
class AtomicHandover
{
public:
    AtomicHandover() = default;
    AtomicHandover (const AtomicHandover&) = delete;
    AtomicHandover& operator= (const AtomicHandover&) = delete;

    // Not while the reader runs.
    ~AtomicHandover()
    {
        delete pending.exchange (nullptr);
        delete retired.exchange (nullptr);
        delete current;
    }

    // Publisher: offers a new object; one that was never adopted is replaced.
    void publish (std::unique_ptr<T> value)
    {
        collect();
        delete pending.exchange (value.release(), std::memory_order_acq_rel);
    }

    // Publisher: frees the object the reader gave up, if any.
    void collect() { delete retired.exchange (nullptr, std::memory_order_acq_rel); }

    // Reader: adopts the newest published object (once the previous one has
    // been collected) and answers the object in use, or null.
    T* acquire() noexcept
    {
        if (pending.load (std::memory_order_acquire) != nullptr
            && retired.load (std::memory_order_acquire) == nullptr)
        {
            if (T* p = pending.exchange (nullptr, std::memory_order_acq_rel))
            {
                retired.store (current, std::memory_order_release);
                current = p;
            }
        }
        return current;
    }

    // Reader: the object in use, without adopting.
    T* get() const noexcept { return current; }

    // Publisher: whether an object waits to be adopted.
    bool hasPending() const noexcept { return pending.load (std::memory_order_acquire) != nullptr; }

private:
    std::atomic<T*> pending { nullptr };
    std::atomic<T*> retired { nullptr };
    T* current = nullptr;
};
} // namespace mivodaw::plugins
