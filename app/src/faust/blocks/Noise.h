#pragma once
// The linear congruential noise source shared by the built-in designs.
#include <cstdint>

namespace mivodaw::faust::blocks
{
struct NoiseSource
{
    std::int32_t state = 0;

    // Advances the generator (s = s * 1103515245 + 12345, wrapping) and
    // returns the new state; the noise value is state * 2^-31, in [-1, 1).
    std::int32_t advance() noexcept
    {
        state = static_cast<std::int32_t> (static_cast<std::uint32_t> (state) * 1103515245u + 12345u);
        return state;
    }

    float next() noexcept { return static_cast<float> (advance()) * 4.656613e-10f; }
};
} // namespace mivodaw::faust::blocks
