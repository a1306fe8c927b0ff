#pragma once
#include <juce_core/juce_core.h>

namespace mivodaw
{
// True when the text, lower-cased, contains a drum word anywhere ("kick",
// "snare", "hat", "808", "tom", "ride", "kit", ...). Views that lay out drums
// differently test a track's sourceRef first and its name second.
bool isDrumName (const juce::String& text);
} // namespace mivodaw
