#pragma once
// The project root: the folder that holds agent/sidecar.py, the songs, the
// tools and the Python environment. Every project file is resolved against it.
#include <juce_core/juce_core.h>

namespace mivodaw
{
// MIVODAW_ROOT when it is set and not empty (read on every call, so a later
// change takes effect at once); otherwise the first folder at or above the
// executable that holds agent/sidecar.py, searched once per process; otherwise
// the folder the program was built from. Callable from any thread.
juce::File appRoot();

// The search behind appRoot, without the environment and the cache: checks at
// most 8 folders from `start` upwards (the file-system root is never checked)
// for agent/sidecar.py; a fallback that holds the marker wins before the walk;
// with no hit the fallback is the answer whether it exists or not.
juce::File findProjectRoot (const juce::File& start, const juce::File& fallback);

// The folder this program was built from (need not exist at run time).
juce::File buildTimeRootFallback();
} // namespace mivodaw

using mivodaw::appRoot;
