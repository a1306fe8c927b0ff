/*
 * Tells whether the caller is on the message thread, without creating a message manager by asking,
 * and ends the process when a contract is broken.
 */
#include "base/Threads.h"
#include <cstdio>
#include <cstdlib>

namespace mivodaw::base
{
bool isMessageThread() noexcept
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm == nullptr || mm->isThisTheMessageThread();
}

void threadContractBroken (const char* function, const char* where) noexcept
{
    std::fprintf (stderr, "thread contract broken: %s must run on %s\n", function, where);
    std::fflush (stderr);
    std::abort();
}
} // namespace mivodaw::base
