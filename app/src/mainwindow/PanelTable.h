#pragma once
// The window's panels as one table: each row a panel and the parts it plays
// in the window. Added hidden as the window is made (the layout pass shows
// it); drawn with a page's shadow while it shows; kept under the stage veil
// while the stage is up; seated by the main area's pass; bound by one call.
// Each part walks the rows in the table's order, and that order is the
// stacking the window keeps: the hidden ones are added in it, and the veil
// lays the ones above it back under it in it.
#include "mainwindow/MainAreaLayout.h"
#include "mainwindow/Seats.h"

#include <functional>
#include <vector>

namespace mainwindow
{
enum PanelRole : unsigned
{
    hiddenAtStart = 1u << 0, // added hidden as the window is made
    pageShadow = 1u << 1,    // a page lying on the window: its shadow drawn while it shows
    underVeil = 1u << 2,     // laid under the stage veil while the stage is up
};

// Where the main area's pass seats a panel: its rectangle, shown while every
// flag given holds (an empty flag holds).
struct AreaSeat
{
    juce::Rectangle<int> MainAreaLayout::* bounds = nullptr;
    bool MainAreaLayout::* shown = nullptr;
    bool MainAreaLayout::* alsoShown = nullptr;

    Seat in (juce::Component& panel, const MainAreaLayout& L) const
    {
        return { &panel, L.*bounds, (shown == nullptr || L.*shown) && (alsoShown == nullptr || L.*alsoShown) };
    }
};

struct PanelRow
{
    juce::Component* panel = nullptr;
    unsigned roles = 0;
    AreaSeat seat {};             // no rectangle: the main area's pass does not seat it
    std::function<void()> bind {}; // the panel's whole binding, when it is one call
};

using PanelTable = std::vector<PanelRow>;

// Calls f (panel) for each row with the role, in the table's order.
template <typename F>
void forEachPanel (const PanelTable& rows, PanelRole role, F&& f)
{
    for (const auto& row : rows)
        if ((row.roles & role) != 0)
            f (*row.panel);
}

// The seats of the rows the main area's pass places, in the table's order.
inline void applyAreaSeats (const PanelTable& rows, const MainAreaLayout& L)
{
    for (const auto& row : rows)
        if (row.seat.bounds != nullptr)
            applySeat (row.seat.in (*row.panel, L));
}
} // namespace mainwindow
