#pragma once
// The strip of the live jam's phrases above the live grid. Until the
// live-play issue paints it, it holds what the 30 Hz feed writes: the phrases
// (bars each), the jam position in beats, the active flag and a phase.
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

class JamStrip : public juce::Component
{
public:
    JamStrip() { setInterceptsMouseClicks (false, false); }

    std::vector<double> phraseBars;
    double positionBeats = 0.0;
    bool active = false;
    float phase = 0.0f;

    // The layout shows the strip while it holds phrases or is active.
    bool wanted() const { return active || ! phraseBars.empty(); }

private:
    JUCE_DECLARE_NON_COPYABLE (JamStrip)
};
