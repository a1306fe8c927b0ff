#pragma once
// The bar ruler over the lanes. A stub until the lanes issue builds it: it
// shows the canvas's visible beats and reports a click as a beat.
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class Ruler : public juce::Component
{
public:
    explicit Ruler (mivodaw::studio::PanelContext&);
    ~Ruler() override;

    double viewStartBeat = 0.0, pixelsPerBeat = 16.0;
    int plotInset = 210;                          // the lane headers' width
    double playheadBeat = -1.0;                   // -1: none
    int xOf (double beat) const { return plotInset + (int) ((beat - viewStartBeat) * std::max (0.01, pixelsPerBeat)); }
    std::function<void (double beat)> onSeek;
    std::function<void (double beat, double delta, bool zoom)> onWheel;
    std::function<double (double bar)> barsToBeats;  // over the song on show
    std::function<double (double beat)> beatsToBars;
    std::function<double (double bar)> beatUnitAt;    // one meter beat at a bar, in song beats
    std::function<void()> onBriefsChanged;
    std::function<void (const juce::String& command, int section)> onSectionCommand;
    std::function<void()> onMeterMapChanged, onTempoMapChanged;
    std::function<void (double startBeat, double endBeat)> onLoopRange;      // a dragged loop region
    std::function<void (const juce::String& section, double amount)> onEnergyChange;

    double beatAt (float x) const;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (Ruler)
};
