#pragma once
// The page switch of the toolbar: six segments, AGENT, ARRANGE, SCORE, MIX,
// LIVE and FACTORY (views 0 to 5). It does not know the views: it asks the
// window which one is current (polled six times a second, so it follows
// changes made from menus and keys) and reports a clicked segment back. The
// window's pulse runs the poll (timerCallback) every fifth tick rather than
// a timer of the switch's own, which would wake the program six more times
// a second for it.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class ViewSwitch : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    ViewSwitch();
    ~ViewSwitch() override;

    std::function<int()> currentIndex;     // the view on show, 0..5
    std::function<void (int view)> onPick; // a segment was clicked
    int hoverIndex = -1;
    int shownIndex = -1;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String getTooltip() override;
    void timerCallback() override;

    // The segment under a pointer at x in a switch `width` wide (clamped to 0..5).
    static int segmentAt (float x, float width);
    static juce::String labelOf (int index);
    static juce::String tooltipOf (int index);
    // The view on show, from what the window shows (the stage wins, then the
    // factory, score, live and mixer pages; otherwise the arrangement).
    static int viewIndexFor (bool stageShown, bool factory, bool score, bool live, bool mixer);
};
