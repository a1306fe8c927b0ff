#pragma once
// The agent link's hooks over the studio's services: transcript and chat
// entries through the activity sink, the take stand for previews and takes,
// the song session for the merge. What only a panel can show (the status
// line, the Send button, the prompt box, the KEEP buttons, the kinds whose
// panels come later) goes to the seams below, which the window fills.
// Message thread.
#include "agentlink/AgentHooks.h"
#include <functional>

namespace mivodaw::studio
{
class SongSession;
class TakeStand;

class StudioAgentHooks : public AgentHooks
{
public:
    StudioAgentHooks (SongSession&, TakeStand&);

    std::function<void (bool running)> onRunning;
    std::function<void (const juce::String&)> onPromptText;
    std::function<void()> onKeepReleased;
    std::function<void (const juce::String& kind, const juce::var& event)> onOtherEvent;
    std::function<void()> onTakeChanged; // lanes, deck and roll follow the stand

    void logLine (const juce::String& line) override;
    void showStatus (const juce::String& text) override;
    void addChatEntry (int role, const juce::String& text, const juce::StringArray& fields) override;
    void showTakePreview (const juce::File& previewFile) override;
    void loadTake (const juce::File& takeFile, const juce::var& surgical) override;
    void takeMerged() override;
    void runEnded() override;
    void showRunning (bool running) override;
    void releaseKeep() override;
    void setPromptText (const juce::String& text) override;
    void otherEvent (const juce::String& kind, const juce::var& event) override;

private:
    SongSession& session;
    TakeStand& stand;
};
} // namespace mivodaw::studio
