#pragma once
// The header's two rail toggles: Files (the library rail, on at the start)
// and Sounds (the preset rail, off). Sounds switched on puts Files off and
// loads the preset library; a click of Files reads the library rail again.
// Either asks for the view's layout and its repaint. Message thread.
#include "browser/BrowserRail.h"
#include "studio/AskContextSource.h"
#include "studio/PanelContext.h"
#include "studio/WindowActions.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace mivodaw::browser
{
void bindRailToggles (juce::Button& files, juce::Button& sounds, const juce::String& soundsTooltip, studio::PanelContext&,
                      studio::WindowActions&);

// The Sounds rail brought up as its toggle's click would (nothing when it is up already).
void showSoundsRail (juce::Button& sounds);
// A track's "browse presets" item: the track pointed (through `pointTrack`,
// when it is one of the song's), then the Sounds rail brought up.
void browsePresets (juce::Button& sounds, studio::PanelContext&, int track, const std::function<void (int track)>& pointTrack);
// The same, pointing through the lane stack's door (`actions.laneDoors`).
void browsePresets (juce::Button& sounds, studio::PanelContext&, int track, studio::WindowActions&);
// What every ask and the pins read of the library rail: the selected row's
// section and name while the rail shows.
void addRailToAskContext (const BrowserRail&, studio::AskContextSource&);
} // namespace mivodaw::browser
