#pragma once
// The transport stall guard: run every eighth tick while an edit exists. A
// position that does not move while playing is reported once, on the eighth
// unmoved check; moving again (or stopping) re-arms it.
#include <juce_core/juce_core.h>

namespace mivodaw::studio
{
struct StallGuard
{
    double stallLastPos = -1.0;
    int stallChecks = 0;
    bool stallReported = false;

    // True when this check reports the stall.
    bool check (bool playing, double position);
};

// The lines a stall report writes: the activity line and the standard-error line.
juce::String stallActivityLine (const juce::String& flight);
juce::String stallErrorLine (const juce::String& flight);
} // namespace mivodaw::studio
