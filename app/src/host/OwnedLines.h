#pragma once
// A line sink for a monitor that says things from its own thread: each line
// is posted to the message thread and handed to `onLine` there only while
// `owner` still exists, so a line of a window already gone is dropped. The
// real-time door and the box monitor reach the window this way.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace mivodaw
{
inline std::function<void (const juce::String&)> postWhileOwned (juce::Component::SafePointer<juce::Component> owner,
                                                                  std::function<void (const juce::String&)> onLine)
{
    return [owner, onLine = std::move (onLine)] (const juce::String& line)
    {
        juce::MessageManager::callAsync ([owner, onLine, line]
        {
            if (owner.getComponent() != nullptr && onLine)
                onLine (line);
        });
    };
}
} // namespace mivodaw
