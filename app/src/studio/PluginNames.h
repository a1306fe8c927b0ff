#pragma once
// The plug-ins the engine knows (its scanned list), by name, each once, in
// the list's order; none before the engine stands. Message thread.
#include "studio/EngineLink.h"

namespace mivodaw::studio
{
juce::StringArray knownPluginNames (const EngineLink&);
} // namespace mivodaw::studio
