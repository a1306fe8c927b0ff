#pragma once
// The window-wide switches the Settings and View menus and their keys flip:
// the colour-safe palette and the UI scale of the whole program. Each change
// is applied at once and stored in ui.json. Message thread.
#include <juce_gui_basics/juce_gui_basics.h>

namespace mivodaw::commands
{
// Flips the palette between its normal and colour-safe colours, stores
// "colourSafe" and returns the log line ("[ui] colour-safe palette on").
juce::String toggleColourSafe();

// The UI scale: 0.75 .. 1.75, 1 the program's own size.
constexpr double uiScaleLow = 0.75, uiScaleHigh = 1.75;
double clampUiScale (double);

// At start-up: the stored scale, clamped; the desktop scale is set only when
// it differs from 1 by more than 0.005. Returns the scale in use.
double applyStoredUiScale();

// A change (reset 1.0, up +0.1, down -0.1, or a menu's N/100): clamped, set
// on the desktop, stored; returns the scale and sets the status text
// "UI scale 175% (whole program - View menu or ctrl+shift+= / -)".
double changeUiScale (double wanted, juce::String& statusText);
juce::String uiScaleStatusText (double scale);
} // namespace mivodaw::commands
