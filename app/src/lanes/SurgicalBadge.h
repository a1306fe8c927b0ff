#pragma once
// The chip over the arrangement that says, in one line, how closely the
// take on the stand kept to what was asked. It enters with a short fade and
// a light sweep whenever its text changes; a click (not a drag) starts the
// null test of the take. In snapshots it is always drawn at its end state.
// Message thread.
#include "studio/Listeners.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace mivodaw
{
namespace studio
{
class ServiceWatches;
class TakeStand;
class WindowActions;
}

class SurgicalBadge : public juce::Component, public juce::SettableTooltipClient
{
public:
    SurgicalBadge();
    ~SurgicalBadge() override;

    juce::String text;  // empty: nothing drawn, clicks ignored
    juce::Colour tone;
    std::function<void()> onClick;
    juce::uint32 shownAtMs = 0;   // when the text last changed
    bool animationArmed = false;  // set by every tick of the window's pulse
    bool stillMode;               // snapshots: always the end state (from the snapshot switches)

    static constexpr double entranceMs = 560.0;

    // Reads the take's verification record into the text, tone and tooltip
    // (studio::verificationLabel), shows the badge when there is a text and
    // hides it otherwise, and points the cursor at a click only when one would
    // do something. A new text restarts the entrance. Returns whether a text shows.
    bool setVerification (const juce::var& verification);
    // The badge speaks for the take on the stand only: its record while a
    // take waits there; with none it reads nothing, which hides it.
    bool followTake (const studio::TakeStand&);
    // From now on the badge follows the take whenever the stand says its
    // deck came up or went.
    void followStand (studio::TakeStand&);
    // 0..1 along the entrance at the clock's now (1 in snapshots or before the first tick).
    float progress() const;
    // Whether the pulse should still repaint the badge.
    bool entering() const;
    // One tick of the window's pulse: the entrance runs from the first tick
    // on, at the pulse's rate, and the badge repaints only while it lasts.
    void pulseStep();
    // That step on the engine's side of every tick.
    void followEngineSide (studio::ServiceWatches&);
    // A click asks for the null test of the take (the window's operation).
    void bindClick (studio::WindowActions&);
    // The chip: the bounds moved down 4 px and 8 px lower, never negative.
    juce::Rectangle<float> chipArea() const;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    studio::Connection standFollow;
};
} // namespace mivodaw
