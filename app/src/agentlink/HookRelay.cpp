/*
 * Hands log lines, status texts and chat entries to `target`; without one, log lines and chat
 * entries reach the activity sink, while a status text is dropped because it has no fallback.
 */
#include "agentlink/HookRelay.h"
#include "base/ActivitySink.h"

namespace mivodaw
{
void HookRelay::logLine (const juce::String& line)
{
    if (target != nullptr)
        target->logLine (line);
    else
        activitySink().logLine (line);
}

void HookRelay::showStatus (const juce::String& text)
{
    if (target != nullptr)
        target->showStatus (text);
}

void HookRelay::addChatEntry (int role, const juce::String& text, const juce::StringArray& fields)
{
    if (target != nullptr)
        target->addChatEntry (role, text, fields);
    else
        activitySink().addLine (role, text, fields);
}
} // namespace mivodaw
