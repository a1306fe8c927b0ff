#pragma once
// A full-window, always-on-top overlay that shows a frosted picture of the
// window behind it and reports clicks on itself; and the device deck, a frost
// veil that seats one content component in its middle, slides it up into place
// when it arrives and draws a soft shadow under it.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

namespace theme
{
class FrostVeil : public juce::Component
{
public:
    FrostVeil();
    ~FrostVeil() override;

    std::function<void()> onClick;         // every press on the veil itself
    std::function<void()> onRefresh;       // renews the backdrop picture (the window fills it)
    const juce::Image* backdrop = nullptr; // the frosted picture, owned by the window

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    // Coming into view it asks for a fresh backdrop first.
    void visibilityChanged() override;

protected:
    void paintVeil (juce::Graphics&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrostVeil)
};

class DeviceDeck : public FrostVeil
{
public:
    DeviceDeck() = default;
    ~DeviceDeck() override;

    std::unique_ptr<juce::Component> content; // the seated component (a child); null when empty
    juce::uint32 seatedAtMs = 0;               // clock when the content was seated

    // Positions the content: centred, sliding up from 26 px below over 220 ms;
    // while the slide runs it schedules itself again every 16 ms.
    void seat();

    void paint (juce::Graphics&) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

    // Where the content rests, and its top-left at a given time since seating.
    static juce::Point<int> seatPosition (juce::Rectangle<int> deck, juce::Rectangle<int> content, juce::uint32 elapsedMs);

private:
    // True while seat() itself moves the content: the move notifies
    // childBoundsChanged, which must not start a second slide chain.
    bool positioning = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceDeck)
};
} // namespace theme
