#pragma once
// The header of one lane family: a fold toggle on its left, the family's
// name, its flags (folded, every lane muted, a lane soloed, touched by the
// pending take) and, for a family made from one of the song's groups, the
// group's trim, dragged up and down. The window sets the flags and handles
// the hooks. Message thread.
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class GroupBar : public juce::Component
{
public:
    GroupBar();

    juce::String key;       // the family's key ("kit", "vocals", a group name)
    bool folded = false;    // the family is folded now
    bool allMuted = false;  // the family has lanes and every one is muted
    bool anySoloed = false; // a lane of the family is soloed
    bool touched = false;   // the pending take changes a lane of the family
    bool hasTrim = false;   // a song group: its trim shows and drags
    double trimDb = 0.0;

    std::function<void()> onToggleFold;            // the fold toggle was clicked
    std::function<void (double dB)> onTrim;       // the trim dragged to a value
    std::function<void()> onTrimEnded;            // the trim drag let go

    // Where the fold toggle and the trim readout sit.
    juce::Rectangle<int> foldToggleArea() const;
    juce::Rectangle<int> trimArea() const;
    // The trim a vertical drag of `dy` pixels (down positive) from `startDb`
    // gives: a tenth of a dB per pixel, within -24..+24 dB.
    static double trimForDrag (double startDb, int dy);
    // The trim readout's text ("+1.5 dB", "-3.0 dB", "0.0 dB").
    static juce::String trimText (double dB);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    bool trimDragging = false;
    double trimAtPress = 0.0;
};
