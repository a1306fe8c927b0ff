#pragma once
// The strip of a blind listening round under the header. Until the ear-round
// issue builds it, it is present with its running flag (which the layout
// reads) and the two hooks the window fills.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class RoundStrip : public juce::Component
{
public:
    explicit RoundStrip (const juce::File& projectRoot) : root (projectRoot) {}

    // The round in progress; the layout shows the strip while it runs.
    const bool* runningFlag = nullptr;
    bool running() const { return runningFlag != nullptr && *runningFlag; }

    std::function<void (const juce::File& clip)> playRound;      // plays a round's clip
    std::function<void (const juce::String& text)> statusText;   // a line for the status label

    const juce::File root;

private:
    JUCE_DECLARE_NON_COPYABLE (RoundStrip)
};
