#pragma once
#include <juce_core/juce_core.h>
#include <cstddef>

namespace mivodaw
{
// Lets juce::String key the standard unordered containers.
struct StringHash
{
    std::size_t operator() (const juce::String& s) const noexcept { return (std::size_t) s.hashCode64(); }
};
} // namespace mivodaw
