#pragma once
// Runs a function when it is reset or destroyed: a registration that undoes
// itself (a listener added to a broadcaster, a callback installed in a
// device). Move-only; the thread that resets it runs the function.
#include <functional>
#include <utility>

namespace mivodaw::base
{
class ScopeGuard
{
public:
    ScopeGuard() = default;
    explicit ScopeGuard (std::function<void()> undo) : onExit (std::move (undo)) {}
    ScopeGuard (ScopeGuard&& other) noexcept : onExit (std::exchange (other.onExit, {})) {}

    ScopeGuard& operator= (ScopeGuard&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            onExit = std::exchange (other.onExit, {});
        }
        return *this;
    }

    ~ScopeGuard() { reset(); }

    // Runs the function now (once) and empties the guard.
    void reset()
    {
        if (auto f = std::exchange (onExit, {}))
            f();
    }

    bool isArmed() const noexcept { return static_cast<bool> (onExit); }

private:
    std::function<void()> onExit;
};
} // namespace mivodaw::base
