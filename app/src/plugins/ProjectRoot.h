#pragma once
// The project root as the plug-ins see it: MIVODAW_ROOT when set and not
// empty, else the first folder at or above the executable's folder (at most
// eight) that holds agent/sidecar.py, else the working folder.
#include <juce_core/juce_core.h>

namespace mivodaw::plugins
{
juce::File projectRoot();

// The search below MIVODAW_ROOT on its own, from a given start folder (tests).
juce::File findRootAbove (const juce::File& startFolder);
} // namespace mivodaw::plugins
