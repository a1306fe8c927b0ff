#pragma once
// One card of an action rail: a selection, an edit the producer made to a
// track, the master, a return, an ear's verdict. Until the chat's rails are
// built it is present as a component with the fields the window's pulse
// reads and writes: when it was made (it slides in from then), how far it
// slides, its pulse, what it is wired to.
#include "theme/UiClock.h"
#include <juce_gui_basics/juce_gui_basics.h>

class ActionCard : public juce::Component
{
public:
    ActionCard() = default;

    juce::uint32 createdMs = theme::nowMs(); // the slide-in starts here
    float slideDistance = 0.0f;               // sideways at the start of the slide-in (px)
    int state = 0;                            // negative: pulsing (live); the value 2 alone: nothing to wire
    juce::uint32 pulseStartMs = 0;
    float pulsePhase = 0.0f;                  // 0 .. 2 pi
    juce::String targetName;                  // a track's name, or "master"
    int kind = 0;                             // kinds 5, 6 and 7 are never wired
    bool ownFlag = false;                     // a settled card with this clear draws its wire marked

    bool isPulsing() const noexcept { return state < 0; }

private:
    JUCE_DECLARE_NON_COPYABLE (ActionCard)
};
