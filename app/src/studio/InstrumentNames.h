#pragma once
// The program's own built-in designs by name: the one catalogue the rail,
// the Sounds rail and the sound menus read. Plain values.
#include <juce_core/juce_core.h>

namespace mivodaw::studio
{
// Every built-in design by name (138), instruments and effects, in their
// fixed order.
const juce::StringArray& builtinInstrumentNames();
// The designs offered as instruments: without the "fx_" effects,
// "master_limiter" and "test_sine" (109).
juce::StringArray offeredInstrumentNames();
} // namespace mivodaw::studio
