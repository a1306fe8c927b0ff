/*
 * Builds a Monitor whose sink posts to the message thread, so onLine does not run on the monitor's
 * own thread.
 */
#include "host/OpenBoxMonitor.h"
#include "host/OwnedLines.h"

namespace mivodaw::box
{
std::unique_ptr<Monitor> openMonitor (juce::Component::SafePointer<juce::Component> owner,
                                      std::function<void (const juce::String&)> onLine, Roots roots, bool startThread)
{
    return std::make_unique<Monitor> (postWhileOwned (owner, std::move (onLine)), std::move (roots), startThread);
}
} // namespace mivodaw::box
