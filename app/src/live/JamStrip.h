#pragma once
// The strip of the live jam above the live grid: a block per band phrase,
// the part sounded filled, a cross over repeats, a spark per punch and the
// band's playhead; before the first phrase a pulsing frame with a sweep. The
// jam fills its members on the message thread; the window's tick moves the
// playhead and the pulse. Clicks pass through it.
#include "live/JamStripModel.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

class JamStrip : public juce::Component
{
public:
    using Phrase = mivodaw::live::JamPhrase;

    JamStrip() { setInterceptsMouseClicks (false, false); }

    std::vector<Phrase> phrases;  // by phrase number
    std::vector<bool> humanMarks; // by phrase number; may run ahead of the phrases
    std::vector<double> punchBeats;
    double playheadBeats = 0.0;
    bool live = false;
    float phase = 0.0f; // pulse phase, 0 .. 2 pi

    // The band answers the human in this phrase (marked before or after it arrives).
    void markHumanPhrase (int phrase);

    // The layout shows the strip while it holds phrases or is live.
    bool wanted() const { return live || ! phrases.empty(); }

    void paint (juce::Graphics&) override;

private:
    void paintWaiting (juce::Graphics&, juce::Rectangle<float> r, float pulse);
    JUCE_DECLARE_NON_COPYABLE (JamStrip)
};
