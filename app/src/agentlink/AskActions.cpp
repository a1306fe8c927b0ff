// Asks made for the user: retrying the last ask, explaining the pending
// take, and asking about the master chain.
#include "agentlink/AgentLink.h"
#include "base/Threads.h"

namespace mivodaw
{
void AgentLink::retryLastAsk()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (requests.runActive)
    {
        hooks.showStatus ("producer mid-take - retry when it goes idle");
        return;
    }
    const auto ask = events.lastAsk;
    if (ask.isEmpty())
        return;
    hooks.setPromptText (ask);
    hooks.logLine ("retrying: " + ask.substring (0, 80) + (ask.length() > 80 ? "..." : ""));
    sendPrompt (ask, false);
}

void AgentLink::explainTake()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (! events.takePending)
        return;
    if (requests.runActive)
    {
        hooks.showStatus ("agent is mid-run - explain when it goes idle");
        return;
    }
    if (onExplainUsed)
        onExplainUsed();
    const juce::String ask ("Do NOT change the take. Explain the pending take: what changed vs the base, why, and what "
                            "to listen for - 6 lines max.");
    hooks.setPromptText (ask);
    sendPrompt (ask, false); // a take is on the stand: a revise ask
}

void AgentLink::askAboutMaster (const juce::String& text)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (events.takePending)
    {
        hooks.logLine ("[ui] resolve the pending take first");
        return;
    }
    masterPinned = true; // stays pinned after the ask
    refreshPins();
    hooks.setPromptText (text);
    sendPrompt (text, false);
}
} // namespace mivodaw
