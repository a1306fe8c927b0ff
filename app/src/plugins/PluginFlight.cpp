/*
 * Passes on the crash guard's text for the open flight.
 */
#include "PluginFlight.h"

namespace mivodaw
{
juce::String describeOpenPluginFlight() { return currentPluginFlight(); }
} // namespace mivodaw
