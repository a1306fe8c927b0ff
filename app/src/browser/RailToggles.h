#pragma once
// The header's two rail toggles: Files (the library rail, on at the start)
// and Sounds (the preset rail, off). Sounds switched on puts Files off and
// loads the preset library; a click of Files reads the library rail again.
// Either lays the window out again (`relayout`, may be empty). Message thread.
#include "studio/WindowActions.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace mivodaw::browser
{
void bindRailToggles (juce::Button& files, juce::Button& sounds, const juce::String& soundsTooltip, studio::WindowActions&,
                      std::function<void()> relayout);

// The Sounds rail brought up as its toggle's click would (nothing when it is up already).
void showSoundsRail (juce::Button& sounds);
} // namespace mivodaw::browser
