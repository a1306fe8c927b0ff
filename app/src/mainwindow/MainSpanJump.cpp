// The take's span: the deck's chip jumps the play position and the canvas
// to it, and the status line names it with the deck's label.
#include "mainwindow/MainComponent.h"
#include "takes/TakeReview.h"

void MainComponent::wireSpanJump()
{
    if (takeReview != nullptr)
        takeReview->hooks.spanLabel = [this] { return proposalDeck.spanLabel; };
}

juce::String MainComponent::spanJumpSelfTest() { return mivodaw::studio::spanJumpSelfTest (mivodaw::chat::spanJumpRig (proposalDeck, studio)); }
