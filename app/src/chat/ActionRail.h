#pragma once
// A rail of action cards beside the chat on the stage: the first (side 0,
// left) holds the selection and the producer's edits to tracks, the second
// (side 1, right) the master, returns, ears and proposal cards. The cards sit
// in a content component inside a viewport that scrolls vertically. Until
// the chat's rails are built the rail only keeps its cards, stacked from the
// top in the order they came, with the fields the window's pulse reads.
#include "chat/ActionCard.h"
#include <juce_gui_basics/juce_gui_basics.h>

class ActionRail : public juce::Component
{
public:
    explicit ActionRail (int side);

    const int side; // 0 the first rail, 1 the second

    juce::Viewport viewport;
    juce::Component content;
    juce::OwnedArray<ActionCard> cards;

    // Adds a card below the others (its height is its own; 6 px apart).
    ActionCard& addCard (std::unique_ptr<ActionCard>);
    void removeCard (ActionCard*);
    int cardCount() const noexcept { return cards.size(); }
    // The part of the content on show: the viewport's view position and size.
    juce::Rectangle<int> visibleArea() const;

    void resized() override;

private:
    void stackCards();

    JUCE_DECLARE_NON_COPYABLE (ActionRail)
};
