// The take's span: the deck's chip jumps the play position and the canvas
// to it, and the status line names it with the deck's label.
#include "mainwindow/MainComponent.h"
#include "takes/TakeReview.h"

void MainComponent::wireSpanJump()
{
    if (takeReview != nullptr)
        takeReview->hooks.spanLabel = [this] { return deckSpan.label; };
}

juce::String MainComponent::spanJumpSelfTest()
{
    mainwindow::SpanJumpRig rig;
    rig.giveSpan = [this] (const mainwindow::DeckSpan& s) { deckSpan = s; };
    rig.span = [this] { return deckSpan; };
    // The chip answers only while the deck has a span.
    rig.jump = [this] {
        if (deckSpan.start >= 0.0 && proposalDeck.onShowTakeSpan)
            proposalDeck.onShowTakeSpan (deckSpan.start, deckSpan.end);
    };
    rig.clearTake = [this] { deckSpan = {}; };
    rig.viewStart = [this] { return viewStartBeat; };
    rig.playBeat = [this] { return engineLink.playheadBeat(); };
    return mainwindow::spanJumpSelfTest (rig);
}
