/*
 * Forwards each hook call to `target`, which is read anew at every call, so setting or clearing it
 * takes effect from the next call on. With no target, the hooks with inline bodies fall in two
 * groups: those that return a value answer with an empty text or false, the others do nothing.
 * Nothing is queued, so a call made before a target is set is not repeated later.
 */
#pragma once
// The agent link's hooks until the window installs its own: transcript and
// chat entries go to the activity sink, everything else waits for a panel.
#include "agentlink/AgentHooks.h"

namespace mivodaw
{
class HookRelay : public AgentHooks
{
public:
    // Borrowed, not owned: the relay does not delete it, so whoever sets it must put it back to
    // null before that object is destroyed.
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
    void setAgentWorking() override { if (target != nullptr) target->setAgentWorking(); }
    void markVariantPicked (const juce::String& l) override { if (target != nullptr) target->markVariantPicked (l); }
    void keptJamCleared() override { if (target != nullptr) target->keptJamCleared(); }
    void openStemsImport() override { if (target != nullptr) target->openStemsImport(); }
    void cardsFromReceipt (const juce::var& r) override { if (target != nullptr) target->cardsFromReceipt (r); }
    // An empty text also stands for a missing target, so a caller cannot tell that case from a
    // target that answers with an empty text.
    juce::String trackColourText (const juce::String& n) override { return target != nullptr ? target->trackColourText (n) : juce::String(); }
    juce::String genreBoxText() override { return target != nullptr ? target->genreBoxText() : juce::String(); }
    void followAgentGenre (const juce::String& g) override { if (target != nullptr) target->followAgentGenre (g); }
    void setStreamingText (const juce::String& t, bool th) override { if (target != nullptr) target->setStreamingText (t, th); }
    void showLoopItems (const juce::StringArray& i) override { if (target != nullptr) target->showLoopItems (i); }
    // The null test comes first and short-circuits, so without a target the answer is false and no
    // call is made.
    bool takeOnShow() override { return target != nullptr && target->takeOnShow(); }
    void reviewReadoutsChanged() override { if (target != nullptr) target->reviewReadoutsChanged(); }
    void raiseRailCard (int k, const juce::String& tag, const juce::String& title, const juce::var& e) override
    {
        if (target != nullptr)
            target->raiseRailCard (k, tag, title, e);
    }
    void otherEvent (const juce::String& k, const juce::var& e) override { if (target != nullptr) target->otherEvent (k, e); }
};
} // namespace mivodaw
