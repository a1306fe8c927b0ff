#pragma once
// The window's tooltips, with the tip window alive only while the pointer
// moves over the window or a tip is up. A live juce::TooltipWindow polls the
// pointer eight times a second, so a window left alone under a resting
// pointer would wake for nothing. The keeper
// hears the window's pointer events through its tree (a mouse listener on
// the owner, nested), makes the tip window again on the first one after a
// rest, and lets it go once the pointer has rested restMs with no tip
// showing. Message thread.
#include "studio/Pulse.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

namespace header
{
class TipKeeper : private juce::MouseListener
{
public:
    static constexpr juce::uint32 restMs = 3000;

    TipKeeper (juce::Component& owner, int delayMs);
    ~TipKeeper() override;

    // The tip window, made when it is missing.
    juce::TooltipWindow& window();
    bool isAwake() const noexcept { return tips.has_value(); }

    // The pointer moved, entered, pressed or scrolled at `now`.
    void wake (juce::uint32 now);
    // Lets the tip window go when the pointer has rested since restMs before
    // `now` and no tip is up (a pulse duty; a counter that wrapped counts as rest).
    void rest (juce::uint32 now);
    // The rest as the pulse's duty, twice a second.
    void addDuty (mivodaw::studio::Pulse&);

private:
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    juce::Component& owner;
    const int delay;
    std::optional<juce::TooltipWindow> tips;
    juce::uint32 lastEventMs = 0;
};
} // namespace header
