#pragma once
// The browser rail and the Sounds rail bind themselves: a row picked, heard,
// opened, added as a track or sent to the launcher, the describe search and
// a preset chosen or auditioned reach the window's operations
// (studio/WindowActions). What only the window can do reaches them through
// the seams below, each of which may be empty. Every hook is listed in the
// hook registry. Message thread.
#include "studio/HookRegistry.h"
#include "studio/WindowActions.h"

class BrowserRail;

namespace mivodaw
{
class PresetBrowser;
} // namespace mivodaw

namespace mivodaw::browser
{
struct RailSeams
{
    // A new track playing the preset (the window's edit of the song).
    std::function<void (const juce::String& plugin, const juce::String& preset)> addPresetTrack;
    // Whether the Sounds rail is switched on (its header toggle).
    std::function<bool()> soundsRailOn;

    // The seams as the window has them: the new track through the track
    // desk's door (the rail drops' preset track) and the Sounds rail's
    // header toggle.
    static RailSeams following (const juce::Button& soundsRailToggle, studio::WindowActions&);
};

void bindRails (BrowserRail&, PresetBrowser&, studio::WindowActions&, studio::HookRegistry&, RailSeams);
} // namespace mivodaw::browser
