#pragma once
// The main window's content: the main component (window-less in snapshot
// mode), with the start-up switches applied.
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace mivodaw
{
// The window-less one (snapshot mode) saves no pending edit when it closes:
// the self-test scenarios reach the disk only through the saves they make.
std::unique_ptr<juce::Component> makeMainContent (bool windowLess = false);
} // namespace mivodaw
