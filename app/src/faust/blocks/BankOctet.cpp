#include "faust/blocks/BankOctet.h"
#include <atomic>

namespace mivodaw::faust::blocks
{
namespace
{
std::atomic<bool> wideAllowed { true };
#if MIVODAW_WIDE_LANES_AVAILABLE
// Asked once at load, so the audio thread's first question takes no guard.
const bool processorHasThem = (__builtin_cpu_init(), __builtin_cpu_supports ("avx2"));
#endif
} // namespace

bool hasWideLanes() noexcept
{
#if MIVODAW_WIDE_LANES_AVAILABLE
    return processorHasThem && wideAllowed.load (std::memory_order_relaxed);
#else
    return false;
#endif
}

void setWideLanesForTesting (bool allowed) noexcept { wideAllowed.store (allowed, std::memory_order_relaxed); }
} // namespace mivodaw::faust::blocks
