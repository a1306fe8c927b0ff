#pragma once
// Whether the program can open its window: without an X display the
// framework would start and wait forever for a window it cannot show.
#include <juce_gui_basics/juce_gui_basics.h>

namespace mivodaw::startup
{
// Empty when an X display opens; otherwise one line saying why none did
// (DISPLAY unset or empty, or the display named by it refusing).
juce::String missingDisplayReason();

// The framework paces a window's repaints (and the pulse that rides them) by
// its display's refresh rate, read when the window is made or moved. For a
// display that reports no rate (a virtual X server, some remote desktops) it
// guesses 100 Hz, which wakes the program 100 times a second at rest; such a
// display is taken at the common 60 Hz instead. Reported rates are kept.
inline constexpr double unreportedRefreshHz = 60.0;

// Gives each display without a reported (positive) rate that rate; returns
// how many it changed.
int settleUnreportedRefreshRates (juce::Array<juce::Displays::Display>&);

// The same for the desktop's own list; before the main window is made, and
// again when the displays change.
void settleDesktopRefreshRates();
} // namespace mivodaw::startup
