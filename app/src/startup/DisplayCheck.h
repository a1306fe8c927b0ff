#pragma once
// Whether the program can open its window: without an X display the
// framework would start and wait forever for a window it cannot show.
#include <juce_core/juce_core.h>

namespace mivodaw::startup
{
// Empty when an X display opens; otherwise one line saying why none did
// (DISPLAY unset or empty, or the display named by it refusing).
juce::String missingDisplayReason();
} // namespace mivodaw::startup
