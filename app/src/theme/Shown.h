#pragma once
// Whether a component is on screen as far as its window knows: it and every
// parent visible, the top one on the desktop and not marked hidden. The
// framework's isShowing asks the X server whether the window is minimised, a
// round trip on every call; the pulse and the panels' timers ask this
// instead, many times a second, and nobody is asked. The main window marks
// itself hidden while it finds itself minimised or covered whole.
#include <juce_gui_basics/juce_gui_basics.h>

namespace theme
{
bool isShownNow (const juce::Component&);

// Whether c and every parent up to `ancestor` are visible, c lying inside
// ancestor: shown there, whether or not ancestor itself is on a screen.
bool isVisibleWithin (const juce::Component& c, const juce::Component& ancestor);

// The top-level component's mark (message thread).
void markWindowHidden (juce::Component& topLevel, bool hidden);
bool isWindowMarkedHidden (const juce::Component& topLevel);
} // namespace theme
