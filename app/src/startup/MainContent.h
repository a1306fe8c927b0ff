#pragma once
// The main window's content: the main component (window-less in snapshot mode).
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace mivodaw
{
std::unique_ptr<juce::Component> makeMainContent();
} // namespace mivodaw
