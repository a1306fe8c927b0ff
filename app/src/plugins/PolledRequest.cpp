#include "PolledRequest.h"
#include "base/Threads.h"

namespace mivodaw::plugins
{
PolledRequest::PolledRequest (std::function<void()> s, int pollMs) : serve (std::move (s))
{
    // Without a message loop (a headless render) nobody would serve the
    // request; the plug-ins then build in place instead of asking.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer (juce::jmax (1, pollMs));
}

PolledRequest::~PolledRequest() { stopTimer(); }

bool PolledRequest::serviceNow()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (! pending.exchange (false, std::memory_order_acq_rel))
        return false;
    if (serve)
        serve();
    return true;
}

void PolledRequest::serveNow()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    pending.store (false, std::memory_order_release);
    if (serve)
        serve();
}

void PolledRequest::timerCallback() { serviceNow(); }

bool mayServeOnThisThread (bool rendering) noexcept
{
    if (rendering)
        return true;
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm == nullptr || mm->isThisTheMessageThread();
}
} // namespace mivodaw::plugins
