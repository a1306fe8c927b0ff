#pragma once
// The bar over a lane family: the fold arrow and the family's name, how many
// lanes it holds, a dot per member in its colour, a GHOST plate while the
// pending take changes a member, the family's M and S keys and, for a family
// made from a group of the song, the group's trim window, dragged like a VCA
// (10 px up adds 1 dB, 0.2 with shift; a double click returns it to 0 dB).
// A click anywhere else folds or unfolds the family. The owner sets the
// flags, the bounds and the hooks. Message thread.
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

class GroupBar : public juce::Component
{
public:
    GroupBar();
    ~GroupBar() override;

    std::function<void()> onFold;
    std::function<void (bool muted)> onMute;
    std::function<void (bool soloed)> onSolo;
    std::function<void (double delta, bool ctrl)> onWheel;
    std::function<void (double deltaDb)> onTrim; // a change of the trim, not a value
    std::function<void()> onGestureStart, onGestureEnd;

    double gainDb = 0.0;
    bool hasGain = false; // a song group: the trim window shows and drags
    juce::String name;
    int laneCount = 0;
    bool folded = false;
    bool allMuted = false;
    bool anySoloed = false;
    bool ghost = false; // the pending take changes a member
    std::vector<juce::Colour> memberColours;
    bool hover = false;
    bool draggingGain = false;
    int lastDragY = 0;

    // The controls, in bar coordinates: the trim window (x 110..159, only
    // with a gain), M (166..182) and S (183..199), each in the 16 px band
    // about the bar's middle.
    bool inControlBand (juce::Point<int>) const;
    bool inGainWindow (juce::Point<int>) const;
    // The trim window's text: "+1.0 dB", "-3.0 dB", "0.0 dB".
    static juce::String gainText (double dB);
    // The trim a drag step of dy pixels (up negative) asks for.
    static double trimStep (int dy, bool shift);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
};
