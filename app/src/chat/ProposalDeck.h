#pragma once
// The deck of the take under review. A stub until the chat issue builds it:
// it keeps the busy sweep the song opening starts and stops, and the agent
// run's seconds the pulse writes.
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>

class ProposalDeck : public juce::Component
{
public:
    explicit ProposalDeck (mivodaw::studio::PanelContext&);
    ~ProposalDeck() override;

    bool busy = false;          // the busy sweep runs (a song is being wired)
    juce::uint32 busyStartMs = 0;
    int runSeconds = 0;         // the agent run's seconds shown
    bool runSecondsValid = false;
    int state = 0;              // 0 idle

    // Hooks the window fills (each may be empty until then).
    std::function<void (const juce::String& reason)> onPassWithReason;
    std::function<void()> onRelayout;
    std::function<void (int hunk)> onWalkToHunk;
    std::function<void (double from, double to)> onShowTakeSpan;
    std::function<void()> onLevelMatch;
    double earsLufs = 999.0; // the last ears loudness; 900 and above: none

    // What the window's 30 Hz feed animates: the card count, the fade in
    // after it was shown and the fade out while closing (then the closed
    // hook, once), the glow after a change.
    int cardCount = 0;
    float alpha = 1.0f;
    bool closing = false, closedHookFired = false;
    juce::uint32 closingStartMs = 0, shownMs = 0;
    std::function<void()> onClosed;
    float glowLevel = 0.0f;
    juce::uint32 glowStartMs = 0;
    int idleRepaints = 0;
    bool ticked = false;

    void setBusy (bool on);

    void paint (juce::Graphics&) override;

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (ProposalDeck)
};
