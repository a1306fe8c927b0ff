/*
 * Exercises a callable wrapper by calling it and by counting who still owns what it captured. One
 * test runs different kinds of callable and checks that empty sources give an empty wrapper. The
 * other captures a shared counter, whose use_count tells after each copy, move and assignment how
 * many captures are alive, and whose value tells how many calls were made. The same steps run with
 * a small and a large capture, so that both ways of storing it follow the same rules.
 */
#include "base/HotCall.h"
#include <gtest/gtest.h>
#include <array>
#include <functional>
#include <memory>

using mivodaw::base::HotCall;

namespace
{
int addSeven (int v) { return v + 7; }

// A capture of a few bytes (kept in place) or of many (kept on the heap),
// sharing one counter with its copies.
template <size_t padding>
auto countingCall (std::shared_ptr<int> calls)
{
    return [calls, pad = std::array<char, padding> {}] (int v) mutable
    {
        // The padding is written and read so that the capture's own bytes are used, which is why
        // the lambda is mutable. The two pad terms cancel out: for 4 the result is 8 + 4 - 4 = 8.
        ++*calls;
        pad[0] = (char) v;
        return v * 2 + pad[0] - (char) v;
    };
}
} // namespace

TEST (HotCall, EveryKindOfCallableRunsWithItsArgumentsAndAnEmptyOneStaysEmpty)
{
    struct Case
    {
        const char* what;
        HotCall<int (int)> call;
        int expected;
    };
    const int offset = 100;
    std::function<int (int)> wrapped = [] (int v) { return v - 1; };
    Case cases[] = {
        { "a lambda without captures", [] (int v) { return v * 3; }, 15 },
        { "a small capture, kept in place", [offset] (int v) { return v + offset; }, 105 },
        { "a large capture, on the heap", [big = std::array<int, 64> { 9 }] (int v) { return v + big[0]; }, 14 },
        { "a std::function", wrapped, 4 },
        { "a function pointer", &addSeven, 12 },
    };
    // Each is called with 5: 5 * 3, 5 + 100, 5 + 9, 5 - 1 and 5 + 7.
    for (auto& c : cases)
    {
        ASSERT_TRUE ((bool) c.call) << c.what;
        EXPECT_EQ (c.call (5), c.expected) << c.what;
    }

    int (*noFunction) (int) = nullptr;
    // An empty std::function and a null function pointer must be seen as empty when wrapped;
    // otherwise the test for bool would pass and the call would fail.
    const HotCall<int (int)> empties[] = { {}, nullptr, std::function<int (int)> {}, noFunction };
    for (const auto& e : empties)
        EXPECT_FALSE ((bool) e);
}

// Copies, moves and assignments keep the callable running and release each
// capture exactly once: in place and on the heap alike.
TEST (HotCall, CopiesAndMovesKeepTheCallableAndReleaseItsCapturesOnce)
{
    const auto check = [] (auto make, const char* what)
    {
        auto calls = std::make_shared<int> (0);
        {
            HotCall<int (int)> first (make (calls));
            // One owner is the local pointer, the other the capture inside the wrapper; the
            // temporary callable is gone by now.
            EXPECT_EQ (calls.use_count(), 2) << what;
            HotCall<int (int)> copy (first);
            EXPECT_EQ (calls.use_count(), 3) << what;
            HotCall<int (int)> moved (std::move (first));
            EXPECT_FALSE ((bool) first) << what;
            // A move hands the capture over, so the count stays at 3 and the source becomes empty.
            EXPECT_EQ (calls.use_count(), 3) << what;
            EXPECT_EQ (moved (4), 8) << what;
            EXPECT_EQ (copy (5), 10) << what;
            EXPECT_EQ (*calls, 2) << what;

            HotCall<int (int)> other ([] (int v) { return v; });
            other = copy; // the old callable goes, the copy's comes
            // The owners are now calls, copy, moved and other. The move assignment that follows
            // releases the capture other held and takes that of moved, leaving 3.
            EXPECT_EQ (calls.use_count(), 4) << what;
            other = std::move (moved);
            EXPECT_EQ (calls.use_count(), 3) << what;
            EXPECT_EQ (other (1), 2) << what;
            other = other; // a self-assignment keeps it
            EXPECT_EQ (other (2), 4) << what;
        }
        // Only the local pointer may remain. A higher count would mean a capture that was not
        // released.
        EXPECT_EQ (calls.use_count(), 1) << what;
    };
    check ([] (std::shared_ptr<int> c) { return countingCall<1> (std::move (c)); }, "in place");
    check ([] (std::shared_ptr<int> c) { return countingCall<256> (std::move (c)); }, "on the heap");
}
