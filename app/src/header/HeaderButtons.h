#pragma once
// The buttons of the window's header: the eight transport buttons that draw
// their own glyphs (IconButton), the agent console's gear (GearButton), the
// keycaps that hand right clicks to a callback (RClickButton) and the
// editable tempo label (BpmLabel). The header (HeaderBar) holds them.
#include "theme/WindowBackdrop.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class IconButton : public juce::Button
{
public:
    // 0 play, 1 record, 2 loop, 3 undo, 4 redo, 5 return to zero, 6 back one bar, 7 forward one bar.
    IconButton (const juce::String& name, int kind);
    ~IconButton() override;

    std::function<float()> beatPhase; // 0..1 in the beat; the play button's glow
    const int kind;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    // The play button's glow for a phase: (1 - phase)^2 inside 0..1, else 0.
    static float glowFor (float phase);
    // The glow as drawn: in steps of 1 / glowSteps (0 .. glowSteps).
    static constexpr int glowSteps = 16;
    static int glowLevel (float phase);

    // The tick's call while playing: repaints only when the glow to draw
    // differs from the one last drawn.
    void refreshGlow();

private:
    void paintGlyph (juce::Graphics&, juce::Rectangle<float> face, bool highlighted);
    void paintLitPlay (juce::Graphics&, bool highlighted, int level);
    int glowDrawn = -1; // the glow level last painted; -1: the face shows none
    // Marked opaque (by the window, where it stands on its stored backdrop
    // alone), the lit face at each glow level and hover over the backdrop under
    // it, as one opaque picture each.
    theme::BackdropPicture litPictures[2 * (glowSteps + 1)];
};

class GearButton : public juce::Button
{
public:
    GearButton();
    ~GearButton() override;

    std::function<bool()> isLit;  // the agent console is open
    std::function<bool()> isBusy; // the agent is working

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

namespace header
{
class RClickButton : public juce::TextButton
{
public:
    explicit RClickButton (const juce::String& text);
    ~RClickButton() override;

    std::function<void()> onRightClick;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};

class BpmLabel : public juce::Label
{
public:
    BpmLabel();
    ~BpmLabel() override;

    std::function<void (double bpm)> onNudge; // a tempo change in BPM

    // +1 / -1 BPM a notch (0.1 with shift); deltas of 0.0001 or less do nothing.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void nudge (float deltaY, bool shift);
};
} // namespace header
