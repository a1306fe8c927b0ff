/*
 * Counts successive checks that find the same position while playing, and words the two lines that
 * report it.
 */
#include "studio/StallGuard.h"
#include <cmath>

namespace mivodaw::studio
{
bool StallGuard::check (bool playing, double position)
{
    if (playing && std::abs (position - stallLastPos) < 1.0e-9)
    {
        // The check that first sees a position stores it uncounted: from a new position of 4.0,
        // the ninth check there is the eighth unmoved one (8 > 7).
        if (++stallChecks > 7 && ! stallReported)
        {
            stallReported = true;
            return true;
        }
        return false;
    }

    stallChecks = 0;
    stallReported = false;
    stallLastPos = position;
    return false;
}

juce::String stallActivityLine (const juce::String& flight)
{
    return "[guard] transport STALLED while playing"
           + (flight.isNotEmpty() ? " - open plugin flight: " + flight : juce::String (" - no plugin flight open"));
}

juce::String stallErrorLine (const juce::String& flight)
{
    return "[guard] transport stalled; flight=" + (flight.isNotEmpty() ? flight : juce::String ("(none)")) + "\n";
}
} // namespace mivodaw::studio
