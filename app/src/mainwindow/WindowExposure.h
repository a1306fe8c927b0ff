#pragma once
// Whether the window can be seen at all. The X server tells each client that
// asks when a window is mapped or unmapped (minimised windows are unmapped)
// and when it becomes unobscured, partly or wholly obscured; this watches the
// window for those events over a connection of its own, which the message
// loop reads when the server writes to it, so a look costs no system call
// and no round trip. Under a compositing
// window manager windows never read as obscured, only as unmapped; the
// framework's own minimised test is asked once in a while as well.
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace mainwindow
{
enum class Exposure
{
    shown,     // some of it can be seen (or nothing is known)
    minimised, // unmapped or iconic
    covered    // mapped, but every pixel lies under other windows
};

class WindowExposure
{
public:
    WindowExposure();
    ~WindowExposure();

    // The state of the top-level component's window (message thread). A
    // component not on the desktop reads shown. askFramework also asks the
    // framework whether the window is minimised (a round trip).
    Exposure look (juce::Component& topLevel, bool askFramework);

private:
    struct Connection;
    std::unique_ptr<Connection> x;
};
} // namespace mainwindow
