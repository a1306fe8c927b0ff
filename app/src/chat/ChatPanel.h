#pragma once
// The chat panel: the conversation with the agent and the activity
// transcript. Present as a stub until the chat issue builds it: lines go to
// the activity sink (which records and prints them), and the knowledge
// status text is kept for the panel to show.
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>

class ChatPanel : public juce::Component
{
public:
    explicit ChatPanel (mivodaw::studio::PanelContext&);
    ~ChatPanel() override;

    // One transcript entry. Roles: 0 the user's words, 1 the agent's reply,
    // 2 a tool step, 4 an activity note, 5 a check note, 6 a change summary.
    void addLine (int role, const juce::String& text, const juce::StringArray& extras = {});

    // Hooks the window fills (each may be empty until then).
    std::function<void()> onAudition, onKeep, onPass, onPlayRenderedTake, onRetry, onPlayBlindTake;
    std::function<void (const juce::String&)> putInTalkback;
    std::function<void (int)> onMakeTrack;
    std::function<void (const juce::String&)> onPickVariant;
    std::function<void (juce::Component* card)> onCardGone; // before the panel deletes a card

    // "KG online", optionally preceded by the skills count.
    juce::String knowledgeStatus;

    void paint (juce::Graphics&) override;

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (ChatPanel)
};
