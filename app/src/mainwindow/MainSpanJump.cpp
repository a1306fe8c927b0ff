// The take's span: the deck's chip jumps the play position and the canvas
// to it, and the status line names it with the deck's label.
#include "mainwindow/MainComponent.h"
#include "studio/SpanJump.h"
#include "takes/TakeReview.h"

void MainComponent::wireSpanJump()
{
    if (takeReview != nullptr)
        takeReview->hooks.spanLabel = [this] { return proposalDeck.spanLabel; };
}

juce::String MainComponent::spanJumpSelfTest()
{
    mivodaw::studio::SpanJumpRig rig;
    auto& deck = proposalDeck;
    rig.giveSpan = [&deck] (const mivodaw::studio::DeckSpan& s)
    {
        deck.spanStartBeat = s.start;
        deck.spanEndBeat = s.end;
        deck.spanLabel = s.label;
    };
    rig.span = [&deck] { return mivodaw::studio::DeckSpan { deck.spanStartBeat, deck.spanEndBeat, deck.spanLabel }; };
    // The chip answers only while the deck has a span.
    rig.jump = [&deck] {
        if (deck.spanStartBeat >= 0.0 && deck.onShowTakeSpan)
            deck.onShowTakeSpan (deck.spanStartBeat, deck.spanEndBeat);
    };
    // Putting the take away empties the deck's take data, the span with it.
    rig.clearTake = [&deck] { mivodaw::chat::clearDeckTakeData (deck, juce::Time::getMillisecondCounter(), false); };
    rig.viewStart = [this] { return viewState.viewStartBeat; };
    rig.playBeat = [this] { return engineLink.playheadBeat(); };
    return mivodaw::studio::spanJumpSelfTest (rig);
}
