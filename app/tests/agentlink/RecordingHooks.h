#pragma once
// Records every call of the agent link's hooks, for the tests to read.
#include "agentlink/AgentHooks.h"

namespace mivodaw::test
{
struct RecordingHooks : AgentHooks
{
    juce::StringArray log, status, chat, previews, takes, other;
    int merged = 0, ended = 0, running = -1, keeps = 0;
    juce::String prompt;

    void logLine (const juce::String& l) override { log.add (l); }
    void showStatus (const juce::String& t) override { status.add (t); }
    void addChatEntry (int role, const juce::String& t, const juce::StringArray& f) override
    {
        chat.add (juce::String (role) + ":" + t + (f.isEmpty() ? "" : " [" + f.joinIntoString (",") + "]"));
    }
    void showTakePreview (const juce::File& f) override { previews.add (f.getFullPathName()); }
    void loadTake (const juce::File& f, const juce::var&) override { takes.add (f.getFullPathName()); }
    void takeMerged() override { ++merged; }
    void runEnded() override { ++ended; }
    void showRunning (bool r) override { running = r ? 1 : 0; }
    void releaseKeep() override { ++keeps; }
    void setPromptText (const juce::String& t) override { prompt = t; }
    void otherEvent (const juce::String& kind, const juce::var&) override { other.add (kind); }
};
} // namespace mivodaw::test
