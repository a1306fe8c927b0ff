#include "startup/DisplayCheck.h"
#include "base/Env.h"
#include <dlfcn.h>

namespace mivodaw::startup
{
juce::String missingDisplayReason()
{
    if (! base::envHasText ("DISPLAY"))
        return "no X display found (DISPLAY is not set): start MivoDAW in a desktop session, or under xvfb-run";

    // Ask the X library the framework itself loads at run time.
    void* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return {}; // cannot check here; the framework reports what it finds

    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    auto open = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay> (::dlsym (x11, "XCloseDisplay"));
    juce::String reason;
    if (open != nullptr && close != nullptr)
    {
        if (void* display = open (nullptr))
            close (display);
        else
            reason = "no X display found (cannot open DISPLAY=" + base::envText ("DISPLAY") + ")";
    }
    ::dlclose (x11);
    return reason;
}

int settleUnreportedRefreshRates (juce::Array<juce::Displays::Display>& displays)
{
    int changed = 0;
    for (auto& d : displays)
        if (! (d.verticalFrequencyHz.value_or (0.0) > 0.0))
        {
            d.verticalFrequencyHz = unreportedRefreshHz;
            ++changed;
        }
    return changed;
}

void settleDesktopRefreshRates()
{
    // The framework hands its list out read-only, though the list itself is
    // a plain public member of a non-const object.
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    settleUnreportedRefreshRates (displays.displays);
}
} // namespace mivodaw::startup
