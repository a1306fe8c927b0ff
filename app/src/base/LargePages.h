#pragma once
// A large buffer about to be filled for the first time (a song file's text)
// is backed by pages of 2 MB where the system gives them, so filling it is not
// a page fault every 4 KB (a 40 MB song was some ten thousand of them). Only
// advice: nothing changes where the system declines.
#include <cstddef>
#include <cstdint>
#include <sys/mman.h>

namespace mivodaw::base
{
inline void adviseLargePages (void* data, std::size_t size)
{
    constexpr std::uintptr_t large = std::uintptr_t (2) << 20;
    const auto from = (reinterpret_cast<std::uintptr_t> (data) + large - 1) & ~(large - 1);
    const auto to = (reinterpret_cast<std::uintptr_t> (data) + size) & ~(large - 1);
    if (to > from)
        ::madvise (reinterpret_cast<void*> (from), to - from, MADV_HUGEPAGE);
}
} // namespace mivodaw::base
