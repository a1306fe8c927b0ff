// Built on its own (its own compile definition keeps it out of the unity
// batches): the X headers define names such as None, Bool and KeyPress that
// must not meet the rest of the window's code.
#include "mainwindow/WindowExposure.h"
#include <X11/Xlib.h>
#include <memory>

namespace mainwindow
{
struct WindowExposure::Connection
{
    Display* display = nullptr;
    Window watched = 0;
    bool mapped = true;
    int visibility = VisibilityUnobscured;
    std::shared_ptr<const bool> token = std::make_shared<const bool> (true); // gone with the connection

    // The message loop reads the connection when the server has written to
    // it; a look in between only counts what is already queued, without a
    // system call.
    //
    // The loop gathers every ready callback before it calls the first, so a
    // callback earlier in the same batch (the quit that closes the window) can
    // end this connection before its own call comes: the call then finds the
    // token gone and leaves the closed display alone.
    Connection() : display (XOpenDisplay (nullptr))
    {
        if (display != nullptr)
            juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (display), [this, alive = std::weak_ptr<const bool> (token)] (int)
            {
                if (! alive.expired())
                    readEvents();
            });
    }
    ~Connection()
    {
        if (display == nullptr)
            return;
        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
        XCloseDisplay (display);
    }

    // A new window's selection is sent at once (the attributes' round trip
    // flushes it); a look at the watched one writes nothing to the server.
    // The round trip may leave events in the queue that the connection's
    // callback will not be woken for: they are read at once.
    void watch (Window w)
    {
        if (w == watched)
            return;
        watched = w;
        mapped = true;
        visibility = VisibilityUnobscured;
        XSelectInput (display, w, StructureNotifyMask | VisibilityChangeMask);
        XWindowAttributes a {};
        if (XGetWindowAttributes (display, w, &a) != 0)
            mapped = a.map_state != IsUnmapped;
        if (XEventsQueued (display, QueuedAlready) > 0)
            readEvents();
    }

    void readEvents()
    {
        while (XPending (display) > 0)
        {
            XEvent e {};
            XNextEvent (display, &e);
            if (e.xany.window != watched)
                continue;
            if (e.type == VisibilityNotify)
                visibility = e.xvisibility.state;
            else if (e.type == MapNotify)
                mapped = true;
            else if (e.type == UnmapNotify)
                mapped = false;
        }
    }
};

WindowExposure::WindowExposure() = default;
WindowExposure::~WindowExposure() = default;

Exposure WindowExposure::look (juce::Component& topLevel, bool askFramework)
{
    auto* peer = topLevel.getPeer();
    if (peer == nullptr)
        return Exposure::shown;
    if (askFramework && peer->isMinimised())
        return Exposure::minimised;

    if (x == nullptr)
        x = std::make_unique<Connection>();
    if (x->display == nullptr)
        return Exposure::shown;

    // Only this connection's own calls (the watch's round trip, the
    // callback's reads) take events off the socket, and both empty the
    // queue: a look between them finds nothing queued and need not lock the
    // display to ask.
    x->watch ((Window) (juce::pointer_sized_uint) peer->getNativeHandle());
    if (! x->mapped)
        return Exposure::minimised;
    return x->visibility == VisibilityFullyObscured ? Exposure::covered : Exposure::shown;
}
} // namespace mainwindow
