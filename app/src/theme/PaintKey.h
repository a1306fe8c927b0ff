#pragma once
// What a stored picture was made from, as one 64-bit hash built without
// allocating: a paint builds and compares one on every call.
#include <juce_graphics/juce_graphics.h>
#include <bit>
#include <cstdint>

namespace theme
{
struct PaintKey
{
    std::uint64_t value = 1469598103934665603ull;
    PaintKey& add (std::uint64_t x) noexcept
    {
        value = (value ^ x) * 1099511628211ull;
        return *this;
    }
    PaintKey& add (int x) noexcept { return add ((std::uint64_t) (std::int64_t) x); }
    PaintKey& add (bool x) noexcept { return add ((std::uint64_t) (x ? 1 : 0)); }
    PaintKey& add (double x) noexcept { return add (std::bit_cast<std::uint64_t> (x)); }
    PaintKey& add (const juce::String& text) noexcept { return add ((std::uint64_t) text.hashCode64()).add (text.length()); }
    PaintKey& add (const juce::Rectangle<int>& r) noexcept { return add (r.getX()).add (r.getY()).add (r.getWidth()).add (r.getHeight()); }
    PaintKey& add (juce::Colour c) noexcept { return add ((std::uint64_t) c.getARGB()); }
};
} // namespace theme
