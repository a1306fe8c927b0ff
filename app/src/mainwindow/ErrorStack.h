#pragma once
// The main window's error notices as a stack of cards, at most three high
// (44 px a row), each with a message (on two lines when it needs them; the
// card's tooltip holds it whole), a close mark and an optional action
// button. A press dismisses the card under it; a press on its button also runs
// the action. The window nests it as MainComponent::ErrorStack.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

namespace mainwindow
{
class ErrorStack : public juce::Component, public juce::TooltipClient
{
public:
    struct Item
    {
        juce::String title;           // the label of the card's action button; empty for none
        juce::String text;            // the message
        std::function<void()> action; // may be empty (no button then either)
        juce::uint32 postedMs = 0;    // clock when the card was posted
    };

    std::vector<Item> items; // oldest first
    std::function<void()> onChanged; // after a card is added or dismissed

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    // What a press at a local position does (mouseDown's logic).
    void pressAt (juce::Point<int> position);

    // The whole message of the card at a local position (empty between cards).
    juce::String textAt (juce::Point<int> position) const;
    juce::String getTooltip() override { return textAt (getMouseXYRelative()); }

    static constexpr int rowPitch = 44;
};
} // namespace mainwindow
