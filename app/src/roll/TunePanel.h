#pragma once
// The tune lab's panel under the arrangement: style chips, strength, the
// EARS/GUIDE/REGION chips, TUNE and LIVE, and the last job's report, every
// position computed while painting from the panel's size. It paints the
// lab's plain state (studio/TuneLab) and hands its presses to its hooks
// (roll/TuneBindings binds them); the job itself is the lab's. Message thread.
#include "studio/PanelContext.h"
#include "studio/TuneLab.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class TunePanel : public juce::Component
{
public:
    TunePanel (mivodaw::studio::PanelContext&, mivodaw::studio::TuneLabState&);

    // TUNE: style name, strength, wet ears, guide track name (empty: the chords), use the region.
    std::function<void (const juce::String& style, float strength, bool wetEars, const juce::String& guide, bool region)> onTune;
    // LIVE: the new state, amount, retune time in ms.
    std::function<void (bool on, float amount, float retuneMs)> onLive;
    // A report row: the note's start beat.
    std::function<void (double beat)> onHear;
    std::function<void()> onClose;

    struct RowHit
    {
        juce::Rectangle<int> area;
        double beat0 = 0.0;
    };
    std::vector<RowHit> rowHits; // the rows of the last paint

    mivodaw::studio::TuneLabState& state;

    // A report row's colour: faint under 15 cents, accent under 60, else
    // orange; violet for a "guide" reason, faint again for one beginning "held".
    static juce::Colour rowColour (double centsMoved, const juce::String& reason);
    // The signed length of a row's bar in a bar column `column` wide: half
    // the column at 150 cents and beyond.
    static float barLength (double centsMoved, int column);

    // The gestures by panel position (the mouse overrides call them).
    void pressAt (juce::Point<float>);
    void dragTo (juce::Point<float> downAt, float x);
    void wheelAt (juce::Point<int>, float deltaY);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    mivodaw::studio::PanelContext& context;
    juce::Point<int> mouse { -1, -1 };

    juce::Rectangle<int> well() const { return { 14, 98, getWidth() - 28, getHeight() - 108 }; }
    void paintReport (juce::Graphics&, int W, int H);
    void paintPlaceholder (juce::Graphics&, int W, int H);

    JUCE_DECLARE_NON_COPYABLE (TunePanel)
};
