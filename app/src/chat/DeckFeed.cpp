/*
 * Drives the deck's fades from wall-clock times rather than tick counts. On each pulse tick
 * stepProposalDeck copies the deck's fields into a DeckFeed, stepDeck moves that state on towards
 * deckFade's target, and the results are written back before the closed hook or a repaint goes
 * out. DeckCloser runs the closing half alone, on its own fields.
 */
#include "chat/DeckFeed.h"
#include "chat/ProposalDeck.h"
#include <cmath>

namespace mivodaw::chat
{
namespace
{
// x^2 (3 - 2x) on 0..1.
float smoothstep (float x)
{
    x = juce::jlimit (0.0f, 1.0f, x);
    return x * x * (3.0f - 2.0f * x);
}
} // namespace

DeckFade deckFade (bool closing, juce::uint32 now, juce::uint32 closingStart, int cardCount, juce::uint32 shownMs, bool snapshot)
{
    DeckFade f;
    if (closing)
    {
        // Unsigned subtraction stays right when the millisecond counter wraps. At 80 ms c is 0.5
        // and alpha 0.5; at 160 ms alpha reaches 0 and the close is done.
        const float c = (float) (now - closingStart) / 160.0f;
        const float a = 1.0f - smoothstep (c);
        if (c <= 1.0f && a > 0.0f)
            f.alphaTarget = a;
        else
            f.closeDone = true;
        return f;
    }
    const juce::uint32 age = now - shownMs;
    f.alphaTarget = cardCount == 0 || age >= 230 || snapshot ? 1.0f : smoothstep ((float) age / 230.0f);
    return f;
}

void DeckCloser::step (juce::uint32 now)
{
    const auto f = deckFade (closing, now, closingStart, cards, 0, true);
    if (! f.closeDone)
    {
        if (std::abs (f.alphaTarget - alpha) > 0.004f)
            alpha = f.alphaTarget;
        return;
    }
    closing = false;
    cards = 0;
    alpha = 1.0f;
    // hookFired is not reset here, so whoever starts another close must clear it if the hook is to
    // run again.
    if (! hookFired)
    {
        hookFired = true;
        if (closedHook)
            closedHook();
    }
}

DeckStep stepDeck (DeckFeed& d, juce::uint32 now, bool snapshot)
{
    DeckStep out;
    const auto f = deckFade (d.closing, now, d.closingStartMs, d.cards, d.shownMs, snapshot);
    if (d.closing && f.closeDone)
    {
        d.closing = false;
        d.cards = 0;
        d.alpha = 1.0f;
        if (! d.closedHookFired)
        {
            d.closedHookFired = true;
            out.callClosedHook = true;
        }
        out.repaint = true;
        return out;
    }
    // Small steps are skipped, but the end of the fade lands exactly: a deck
    // left at 0.996 would be drawn through a transparency layer for good.
    if (std::abs (f.alphaTarget - d.alpha) > 0.004f || (f.alphaTarget == 1.0f && d.alpha != 1.0f))
        d.alpha = f.alphaTarget;
    if (d.glow > 0.0f)
        d.glow = juce::jlimit (0.0f, 1.0f, 1.0f - (float) (now - d.glowStartMs) / 340.0f);

    if (d.cards == 0 && ! d.closing)
        return out;
    const bool atRest = ! d.closing && d.glow <= 0.01f && now - d.shownMs >= 230;
    // idleTicks advances only at rest, because the || skips the increment otherwise.
    out.repaint = ! atRest || (++d.idleTicks % 3 == 0);
    return out;
}

[[gnu::hot]] void stepProposalDeck (ProposalDeck& d, juce::uint32 now, bool snapshot)
{
    d.ticked = true;
    if (! d.isVisible())
        return;
    // Filled by position, so the order must match DeckFeed's fields; two swapped values of the
    // same type would still compile.
    DeckFeed f { d.cardCount, d.alpha, d.closing, d.closedHookFired, d.closingStartMs, d.shownMs,
                 d.glowLevel, d.glowStartMs, d.idleRepaints };
    const auto step = stepDeck (f, now, snapshot);
    d.cardCount = f.cards;
    d.closing = f.closing;
    d.closedHookFired = f.closedHookFired;
    d.glowLevel = f.glow;
    d.idleRepaints = f.idleTicks;
    if (f.alpha != d.alpha)
    {
        d.alpha = f.alpha;
        d.setAlpha (f.alpha);
    }
    // The fields are written back first, so the hook finds the close complete. The deck is used
    // again below, so the hook must not destroy it.
    if (step.callClosedHook && d.onClosed)
        d.onClosed();
    if (step.repaint)
        d.repaint();
}

void addDeckFeed (studio::Pulse& p, ProposalDeck& deck, bool snapshot)
{
    p.addPart ("deck, badge, breathing", studio::Pulse::everyTick(), [&deck, snapshot] (juce::uint32 now) { stepProposalDeck (deck, now, snapshot); });
}
} // namespace mivodaw::chat
