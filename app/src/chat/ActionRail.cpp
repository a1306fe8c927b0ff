#include "chat/ActionRail.h"

ActionRail::ActionRail (int s) : side (s)
{
    viewport.setViewedComponent (&content, false);
    addAndMakeVisible (viewport);
}

ActionCard& ActionRail::addCard (std::unique_ptr<ActionCard> card)
{
    auto* c = cards.add (card.release());
    content.addAndMakeVisible (c);
    stackCards();
    return *c;
}

void ActionRail::removeCard (ActionCard* card)
{
    cards.removeObject (card);
    stackCards();
}

juce::Rectangle<int> ActionRail::visibleArea() const
{
    return { viewport.getViewPositionX(), viewport.getViewPositionY(), viewport.getViewWidth(), viewport.getViewHeight() };
}

void ActionRail::resized()
{
    viewport.setBounds (getLocalBounds());
    stackCards();
}

void ActionRail::stackCards()
{
    const int width = std::max (0, viewport.getMaximumVisibleWidth());
    int y = 0;
    for (auto* c : cards)
    {
        c->setBounds (0, y, width, c->getHeight());
        y += c->getHeight() + 6;
    }
    content.setSize (width, std::max (0, y - 6));
}
