#pragma once
// The agent link's hooks until the window installs its own: transcript and
// chat entries go to the activity sink, everything else waits for a panel.
#include "agentlink/AgentHooks.h"

namespace mivodaw
{
class HookRelay : public AgentHooks
{
public:
    AgentHooks* target = nullptr;

    void logLine (const juce::String& line) override;
    void showStatus (const juce::String& text) override;
    void addChatEntry (int role, const juce::String& text, const juce::StringArray& fields) override;
    void showTakePreview (const juce::File& f) override { if (target != nullptr) target->showTakePreview (f); }
    void loadTake (const juce::File& f, const juce::var& s) override { if (target != nullptr) target->loadTake (f, s); }
    void takeMerged() override { if (target != nullptr) target->takeMerged(); }
    void runEnded() override { if (target != nullptr) target->runEnded(); }
    void showRunning (bool r) override { if (target != nullptr) target->showRunning (r); }
    void releaseKeep() override { if (target != nullptr) target->releaseKeep(); }
    void setPromptText (const juce::String& t) override { if (target != nullptr) target->setPromptText (t); }
    void otherEvent (const juce::String& k, const juce::var& e) override { if (target != nullptr) target->otherEvent (k, e); }
};
} // namespace mivodaw
