#pragma once
// Diffusion pieces of the effect designs: the allpass comb on a power-of-two
// ring and the unnormalised 8 x 8 Hadamard matrix.
#include <cstdint>

namespace mivodaw::faust::blocks
{
// Allpass comb with coefficient g over a delay of D samples (1 <= D < Size):
// u = v - g u_old, where u_old is the value written D samples ago; u is
// written at the current position; the output is u_old + g u. The ring is
// indexed by the design's running sample counter.
template <int Size>
struct AllpassComb
{
    static_assert (Size > 0 && (Size & (Size - 1)) == 0, "the ring length is a power of two");
    float ring[Size] = {};

    float process (float v, float g, int delay, std::uint32_t position) noexcept
    {
        const float old = ring[(position - static_cast<std::uint32_t> (delay)) & (Size - 1)];
        const float u = v - g * old;
        ring[position & (Size - 1)] = u;
        return old + g * u;
    }
};

// m = H y with H[j][k] = +1 when j AND k has an even number of set bits, else
// -1 (the Sylvester construction, unnormalised), in three butterfly stages.
inline void hadamard8 (const float* y, float* m) noexcept
{
    float a[8], b[8];
    for (int i = 0; i < 8; i += 2)
    {
        a[i] = y[i] + y[i + 1];
        a[i + 1] = y[i] - y[i + 1];
    }
    for (int i = 0; i < 8; i += 4)
        for (int j = 0; j < 2; ++j)
        {
            b[i + j] = a[i + j] + a[i + j + 2];
            b[i + j + 2] = a[i + j] - a[i + j + 2];
        }
    for (int j = 0; j < 4; ++j)
    {
        m[j] = b[j] + b[j + 4];
        m[j + 4] = b[j] - b[j + 4];
    }
}
} // namespace mivodaw::faust::blocks
