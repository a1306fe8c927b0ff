// The proposal deck's fades on the pulse: the arithmetic of one tick, and a
// deck over a bare studio stepped to its close, its hook called once.
#include "../studio/BareStudioFixture.h"
#include "chat/DeckFeed.h"
#include "chat/ProposalDeck.h"

using namespace mivodaw::chat;

TEST (DeckFeed, DeckFadesInAndClosesIn160msCallingItsHookOnce)
{
    EXPECT_NEAR (deckFade (false, 115, 0, 2, 0, false).alphaTarget, 0.5f, 1e-5f);
    EXPECT_EQ (deckFade (false, 230, 0, 2, 0, false).alphaTarget, 1.0f);
    EXPECT_EQ (deckFade (false, 10, 0, 0, 0, false).alphaTarget, 1.0f);
    EXPECT_EQ (deckFade (false, 10, 0, 2, 0, true).alphaTarget, 1.0f);

    DeckCloser deck;
    int hooks = 0;
    deck.closedHook = [&] { ++hooks; };
    deck.closing = true;
    deck.cards = 3;
    deck.closingStart = 1000;
    deck.step (1080);
    EXPECT_NEAR (deck.alpha, 0.5f, 1e-5f);
    EXPECT_TRUE (deck.closing);
    deck.step (1160);
    EXPECT_FALSE (deck.closing);
    EXPECT_EQ (deck.cards, 0);
    EXPECT_EQ (deck.alpha, 1.0f);
    EXPECT_EQ (hooks, 1);
    deck.closing = true;
    deck.step (5000);
    EXPECT_EQ (hooks, 1) << "the hook is called once";
}

TEST (DeckFeed, DeckStepFadesClosesOnceGlowsAndRepaintsAtRestEveryThirdTick)
{
    const juce::uint32 t0 = 0xffffff00u; // across the counter wrap

    // Closing: 1 - smoothstep over 160 ms, then the close completes once.
    DeckFeed d;
    d.cards = 3;
    d.closing = true;
    d.closingStartMs = t0;
    auto s = stepDeck (d, t0 + 80, false);
    EXPECT_NEAR (d.alpha, 0.5f, 1e-4f);
    EXPECT_FALSE (s.callClosedHook);
    EXPECT_TRUE (s.repaint);
    s = stepDeck (d, t0 + 161, false);
    EXPECT_TRUE (s.callClosedHook);
    EXPECT_FALSE (d.closing);
    EXPECT_EQ (d.cards, 0);
    EXPECT_EQ (d.alpha, 1.0f);
    d.closing = true;
    d.closingStartMs = t0 + 200;
    EXPECT_FALSE (stepDeck (d, t0 + 400, false).callClosedHook) << "the hook fires the first time only";

    // Fade in over 230 ms after showing, at once in snapshot mode.
    struct Case
    {
        juce::uint32 age;
        bool snapshot;
        float alpha;
    } cases[] = { { 0, false, 0.0f }, { 115, false, 0.5f }, { 230, false, 1.0f }, { 0, true, 1.0f } };
    for (const auto& c : cases)
    {
        DeckFeed f;
        f.cards = 1;
        f.alpha = 0.3f;
        f.shownMs = t0;
        stepDeck (f, t0 + c.age, c.snapshot);
        EXPECT_NEAR (f.alpha, c.alpha, 1e-4f) << c.age;
    }
    // A fade that ended a hair short of 1 lands on 1 exactly; other small steps wait.
    DeckFeed nearly;
    nearly.cards = 1;
    nearly.alpha = 0.997f;
    nearly.shownMs = t0;
    stepDeck (nearly, t0 + 300, false);
    EXPECT_EQ (nearly.alpha, 1.0f);
    nearly.alpha = 0.498f;
    stepDeck (nearly, t0 + 115, false);
    EXPECT_EQ (nearly.alpha, 0.498f) << "within 0.004 of the target mid-fade";

    // The glow decays over 340 ms.
    DeckFeed g;
    g.cards = 1;
    g.glow = 1.0f;
    g.glowStartMs = t0;
    stepDeck (g, t0 + 170, false);
    EXPECT_NEAR (g.glow, 0.5f, 1e-4f);
    stepDeck (g, t0 + 400, false);
    EXPECT_EQ (g.glow, 0.0f);

    // At rest: every third tick; with no cards: never.
    DeckFeed rest;
    rest.cards = 2;
    rest.shownMs = t0;
    int repaints = 0;
    for (int tick = 0; tick < 9; ++tick)
        repaints += stepDeck (rest, t0 + 1000 + 33 * (juce::uint32) tick, false).repaint ? 1 : 0;
    EXPECT_EQ (repaints, 3);
    DeckFeed empty;
    EXPECT_FALSE (stepDeck (empty, t0 + 1000, false).repaint);
}

namespace
{
struct DeckOnThePulse : mivodaw::test::BareStudioFixture
{
    ProposalDeck deck { studio };
};
} // namespace

TEST_F (DeckOnThePulse, ATickFadesTheDeckOutClosesItOnceAndLeavesAHiddenDeckAsItIs)
{
    const juce::uint32 t0 = 0xffffff00u; // across the counter wrap
    int closed = 0;
    deck.onClosed = [&closed] { ++closed; };
    deck.cardCount = 3;
    deck.closing = true;
    deck.closingStartMs = t0;

    // Hidden: only marked ticked.
    ASSERT_FALSE (deck.isVisible());
    stepProposalDeck (deck, t0 + 80, false);
    EXPECT_TRUE (deck.ticked);
    EXPECT_EQ (deck.alpha, 1.0f);
    EXPECT_TRUE (deck.closing);

    deck.setVisible (true);
    stepProposalDeck (deck, t0 + 80, false);
    EXPECT_NEAR (deck.alpha, 0.5f, 1e-4f);
    EXPECT_NEAR (deck.getAlpha(), 0.5f, 1e-2f); // the component's own alpha follows
    EXPECT_EQ (closed, 0);
    stepProposalDeck (deck, t0 + 161, false);
    EXPECT_EQ (closed, 1);
    EXPECT_FALSE (deck.closing);
    EXPECT_EQ (deck.cardCount, 0);
    EXPECT_EQ (deck.getAlpha(), 1.0f);
    deck.closing = true;
    deck.closingStartMs = t0 + 200;
    stepProposalDeck (deck, t0 + 400, false);
    EXPECT_EQ (closed, 1) << "the hook is called the first time only";
}
