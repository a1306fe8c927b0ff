#pragma once
// Clocks tests set by hand: the clock every painter and timer reads through
// theme::nowMs(), and a timer whose scheduled calls run when its fake time
// passes them.
#include "theme/UiClock.h"
#include <cstdint>
#include <functional>
#include <map>

namespace mivodaw::test
{
// The clock theme::nowMs() reads while the object lives.
struct FakeClock
{
    explicit FakeClock (juce::uint32 start = 100000) : now (start)
    {
        theme::setClockForTesting ([this] { return now; });
    }
    ~FakeClock() { theme::setClockForTesting ({}); }
    void advance (juce::uint32 ms) { now += ms; }
    juce::uint32 now;
};

// Calls scheduled with `hook()` (a `later (ms, f)` function), run in time
// order when `advance` passes them.
struct FakeTimer
{
    std::int64_t now = 0;
    std::multimap<std::int64_t, std::function<void()>> due;

    auto hook()
    {
        return [this] (int ms, std::function<void()> f) { due.emplace (now + ms, std::move (f)); };
    }

    void advance (std::int64_t ms)
    {
        const auto end = now + ms;
        while (! due.empty() && due.begin()->first <= end)
        {
            auto it = due.begin();
            now = it->first;
            auto f = std::move (it->second);
            due.erase (it);
            f();
        }
        now = end;
    }
};
} // namespace mivodaw::test
