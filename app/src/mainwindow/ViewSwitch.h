#pragma once
// The page switch of the toolbar: AGENT, ARRANGE, SCORE, MIX, LIVE and
// FACTORY (views 0 to 5). A stub until the view-switch issue builds it.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class ViewSwitch : public juce::Component
{
public:
    ViewSwitch();
    ~ViewSwitch() override;

    int current = 1;                       // the view on show
    std::function<void (int view)> onPick; // a segment was chosen

    void paint (juce::Graphics&) override;
};
