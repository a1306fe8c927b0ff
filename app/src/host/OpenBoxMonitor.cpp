#include "host/OpenBoxMonitor.h"

namespace mivodaw::box
{
std::unique_ptr<Monitor> openMonitor (juce::Component::SafePointer<juce::Component> owner,
                                      std::function<void (const juce::String&)> onLine, Roots roots, bool startThread)
{
    auto post = [owner, onLine = std::move (onLine)] (const juce::String& line)
    {
        juce::MessageManager::callAsync ([owner, onLine, line]
        {
            if (owner.getComponent() != nullptr && onLine)
                onLine (line);
        });
    };
    return std::make_unique<Monitor> (std::move (post), std::move (roots), startThread);
}
} // namespace mivodaw::box
