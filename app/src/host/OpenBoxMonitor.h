#pragma once
// The box health monitor as the main window opens it: the sink posts each
// line to the message thread, where `onLine` runs only while `owner` still
// exists (the real-time door's lines reach the window the same way,
// rt::openDoor). A line of a window already gone is dropped.
#include "host/BoxMonitor.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace mivodaw::box
{
std::unique_ptr<Monitor> openMonitor (juce::Component::SafePointer<juce::Component> owner,
                                      std::function<void (const juce::String&)> onLine, Roots roots = Roots(),
                                      bool startThread = true);
} // namespace mivodaw::box
