#pragma once
// The proposal deck's fades on the window's pulse, apart from the deck: the
// fade in after it is shown, the fade out while it closes (then the close
// completes, its hook called once), the glow's decay, and how often a deck at
// rest is repainted. Each is a step from the state at one tick to the next
// over wall time, so a slow tick shortens nothing. Message thread.
#include "studio/Pulse.h"
#include <juce_core/juce_core.h>
#include <functional>

class ProposalDeck;

namespace mivodaw::chat
{
// The deck's alpha: fading out over 160 ms while closing (then the close
// completes), else fading in over 230 ms after it was shown.
struct DeckFade
{
    float alphaTarget = 1.0f;
    bool closeDone = false;
};
DeckFade deckFade (bool closing, juce::uint32 now, juce::uint32 closingStart, int cardCount, juce::uint32 shownMs, bool snapshot);

// A closing deck: fades, then completes once, calling its hook the first time.
struct DeckCloser
{
    bool closing = false, hookFired = false;
    juce::uint32 closingStart = 0;
    float alpha = 1.0f;
    int cards = 0;
    std::function<void()> closedHook;
    void step (juce::uint32 now);
};

// The deck's animation state and one tick of its feed while it is visible:
// the close fades out over 160 ms and then completes (the closed hook is due
// the first time only; nothing else happens on that tick); else the fade in
// over 230 ms after it was shown; the glow decays over 340 ms. A deck with no
// cards is not repainted; one at rest (cards, not closing, no glow, shown
// 230 ms ago) every third tick; any other every tick.
struct DeckFeed
{
    int cards = 0;
    float alpha = 1.0f;
    bool closing = false, closedHookFired = false;
    juce::uint32 closingStartMs = 0, shownMs = 0;
    float glow = 0.0f;
    juce::uint32 glowStartMs = 0;
    int idleTicks = 0;
};
struct DeckStep
{
    bool callClosedHook = false, repaint = false;
};
DeckStep stepDeck (DeckFeed&, juce::uint32 now, bool snapshot);

// One pulse tick of the deck: marks it ticked and, while it is visible, runs
// stepDeck over its fields, sets its alpha when that moved, calls its closed
// hook when due and repaints it when the step asks (snapshot: no fade in).
void stepProposalDeck (ProposalDeck&, juce::uint32 now, bool snapshot);

// That step on every tick, the deck's part of the frame's "deck, badge,
// breathing" duty (before the window's part).
void addDeckFeed (studio::Pulse&, ProposalDeck&, bool snapshot);
} // namespace mivodaw::chat
