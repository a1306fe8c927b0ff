#pragma once
// Whether two texts are equal, at once for copies of one another (they share
// their characters: the usual case for a text fed on from the song each tick),
// else character by character.
#include <juce_core/juce_core.h>

namespace mivodaw::base
{
inline bool sameText (const juce::String& a, const juce::String& b) noexcept
{
    return a.getCharPointer().getAddress() == b.getCharPointer().getAddress() || a == b;
}
} // namespace mivodaw::base
