#pragma once
// The start-up switches, applied once the window stands (makeMainContent and
// the window tests call it): the view to start in (MIVODAW_VIEW: mix, live,
// roll), a device face opened by its track's name (MIVODAW_TEST_PLUGINUI),
// the MIDI clock followed (MIVODAW_CLOCK_FOLLOW or the setting), the chat's
// demo lines (MIVODAW_CHAT_DEMO), the menus counted in snapshot mode, and the
// capture self-test (MIVODAW_TEST_CAPTURE), which quits when it has printed.
// Read first, as one value; what they do over the services alone is done
// there, the window's views and self-test by the window's members.
// Message thread.
#include <juce_core/juce_core.h>
#include <optional>

class MainComponent;

namespace mivodaw::studio
{
class Studio;
class WindowActions;
} // namespace mivodaw::studio

namespace mivodaw::startup
{
// The switches as the environment (and ui.json) set them.
struct StartupSwitches
{
    juce::String view;                     // MIVODAW_VIEW: "mix", "live" or "roll"; anything else keeps the arrangement
    std::optional<juce::String> faceTrack; // MIVODAW_TEST_PLUGINUI: the track whose device face opens
    bool clockFollow = false;              // MIVODAW_CLOCK_FOLLOW set at all, or ui.json's clockFollow "1"
    bool chatDemo = false;                 // MIVODAW_CHAT_DEMO set at all
    bool menuCensus = false;               // snapshot mode: the menus' items counted on stdout
    bool captureTest = false;              // MIVODAW_TEST_CAPTURE set at all
};
StartupSwitches readStartupSwitches();

// What the switches do over the services: the device face of the first
// track of that name asked for through the window's operations, and the
// chat's demo lines put in the transcript. Answers the track whose face was
// asked for (-1: none).
int applyServiceSwitches (const StartupSwitches&, studio::Studio&, studio::WindowActions&);

void applyStartupSwitches (MainComponent&);
} // namespace mivodaw::startup
