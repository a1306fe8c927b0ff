#pragma once
// The start-up switches, applied once the window stands (makeMainContent and
// the window tests call it): the view to start in (MIVODAW_VIEW: mix, live,
// roll), a device face opened by its track's name (MIVODAW_TEST_PLUGINUI),
// the MIDI clock followed (MIVODAW_CLOCK_FOLLOW or the setting), the chat's
// demo lines (MIVODAW_CHAT_DEMO), the menus counted in snapshot mode, and the
// capture self-test (MIVODAW_TEST_CAPTURE), which quits when it has printed.
// Message thread.
class MainComponent;

namespace mivodaw::startup
{
void applyStartupSwitches (MainComponent&);
} // namespace mivodaw::startup
