#pragma once
// A layout pass's placements as one table: each seat a component, the
// rectangle the pass gave it and whether it shows. Within one seat the calls
// keep the order the pass always made them in, since a component's resized()
// and visibilityChanged() may look at each other's result, and a hidden seat
// either lies empty or keeps its rectangle, as its rule says.
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace mainwindow
{
struct Seat
{
    juce::Component* component = nullptr;
    juce::Rectangle<int> bounds;
    bool shown = false;
};

enum class SeatRule
{
    emptyWhenHidden, // shown or hidden, then placed: hidden, it lies empty
    keepWhenHidden,  // shown or hidden, then placed at its rectangle even hidden
    placeFirst,      // placed at its rectangle, then shown or hidden
};

inline void applySeat (const Seat& s, SeatRule rule = SeatRule::emptyWhenHidden)
{
    if (rule == SeatRule::placeFirst)
        s.component->setBounds (s.bounds);
    s.component->setVisible (s.shown);
    if (rule != SeatRule::placeFirst)
        s.component->setBounds (s.shown || rule == SeatRule::keepWhenHidden ? s.bounds : juce::Rectangle<int>());
}

inline void applySeats (std::initializer_list<Seat> seats, SeatRule rule = SeatRule::emptyWhenHidden)
{
    for (const auto& s : seats)
        applySeat (s, rule);
}

// The i-th rectangle of a pass's list, empty past its end.
inline juce::Rectangle<int> seatAt (const std::vector<juce::Rectangle<int>>& rects, int i)
{
    return i >= 0 && i < (int) rects.size() ? rects[(size_t) i] : juce::Rectangle<int>();
}
} // namespace mainwindow
