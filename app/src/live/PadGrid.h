#pragma once
// The performance view's row of big scene pads: one pad per scene of the live
// launcher, eight to a page, each with the scene's name and number. A press
// launches its scene at once (not on release); the playing scene glows and
// pulses, and the grid follows it to its page; a small badge (and the wheel)
// flips pages when there are more than eight scenes. The grid knows nothing
// of songs or engines: it reaches them through the four functions its owner
// binds. Its 8 Hz timer repaints only what changed. Message thread.
#include "live/PadGridModel.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace mivodaw
{
class PadGrid : public juce::Component, public juce::Timer
{
public:
    PadGrid() = default;
    ~PadGrid() override;

    std::function<int()> sceneCount;                  // 0 or less (or unbound): the empty state
    std::function<juce::String (int scene)> sceneName; // unbound: the scene's number
    std::function<int()> playingScene;                 // negative or unbound: none
    std::function<void (int scene)> onLaunch;

    int page = 0; // 8 scenes a page; never negative
    int hoverIndex = -1, pressedIndex = -1;
    int lastPlaying = -2, lastCount = -1; // what the last tick saw

    live::PadLayout layout() const;
    // The scene of the pad under a point (only x counts), or -1 (live::padSceneAt).
    int sceneAt (juce::Point<int> p) const noexcept;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

private:
    void paintPad (juce::Graphics&, const live::PadLayout&, int scene, bool playing, float pulse) const;
    void paintLabel (juce::Graphics&, juce::Rectangle<float> pad, int scene, bool playing, bool hovered, juce::Colour) const;

    JUCE_DECLARE_NON_COPYABLE (PadGrid)
};
} // namespace mivodaw
