#pragma once
// Delay lines shared by the built-in designs: a ring of a power-of-two number
// of samples held inline in the design (no allocation), written at a running
// position, and the five-tap fourth-order Lagrange fractional read of the
// library's fdelay4. Delays and tap distances are in samples; a distance of 0
// reads the value written in the current sample.
//
// A sample's order is: write() the new value, read taps, advance() (a design
// that reads before it writes reads at distance + 1 for the same delay).
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace mivodaw::faust::blocks
{
template <int Size>
struct DelayRing
{
    static_assert (Size > 0 && (Size & (Size - 1)) == 0, "a delay ring holds a power-of-two number of samples");
    static constexpr int size = Size;
    static constexpr int mask = Size - 1;

    float data[Size] = {};
    int position = 0; // the write position, already masked

    void write (float x) noexcept { data[position] = x; }

    // The value written distance samples before the current one (any int; the
    // ring wraps it, so callers clamp distances below Size first).
    float tap (int distance) const noexcept { return data[(position - distance) & mask]; }

    void advance() noexcept { position = (position + 1) & mask; }

    // Zeroes every entry and the position in place. (Assigning a fresh ring
    // would build a temporary of Size floats on the stack first.)
    void clear() noexcept
    {
        std::fill (data, data + Size, 0.0f);
        position = 0;
    }
};

// Tap offset and weights of a fourth-order Lagrange read at a delay of d
// samples: e = d - 1.499995, i = the integer part of e (towards zero),
// delta = d - i, and the weights of the taps i .. i + 4 samples back
//   h0 = (delta-1)(delta-2)(delta-3)(delta-4)/24
//   h1 = -delta(delta-2)(delta-3)(delta-4)/6
//   h2 = delta(delta-1)(delta-3)(delta-4)/4
//   h3 = -delta(delta-1)(delta-2)(delta-4)/6
//   h4 = delta(delta-1)(delta-2)(delta-3)/24
// (products left to right). For d >= 1.5 delta lies in [1.499995, 2.499995);
// an integer delay n gives delta = 2 and the single weight h2 = 1 on the
// value n samples back. Reads are exact for polynomial signals up to order 4.
struct Lagrange5
{
    int i = 0;
    float h[5] = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
};

// Where the fractional position comes from. fromTap: delta = d - i, so the
// read lands at d for any d. libraryFraction: the library's own
// 1.499995 + (e - floor(e)); it equals d - i for e >= 0 (d >= 1.5, the range
// the read is meant for), but below that, for a non-integer e, it is one
// more than d - i while the taps stay at i, so the read lands at d + 1.
enum class LagrangeFraction
{
    fromTap,
    libraryFraction
};

// The weights from d and e = d - 1.499995, for a design that forms e in an
// order of its own (for example 12.500005 + m for d = 14 + m).
inline Lagrange5 lagrange5Weights (float d, float e, LagrangeFraction fraction = LagrangeFraction::fromTap) noexcept
{
    // e is held to [-2, 2^30] before the integer conversion (NaN reads as -2),
    // which changes nothing for any delay the taps can reach.
    const float held = e > -2.0f ? std::min (e, 1073741824.0f) : -2.0f;
    Lagrange5 w;
    w.i = static_cast<int> (held);
    const float fd = fraction == LagrangeFraction::fromTap ? d - static_cast<float> (w.i)
                                                           : 1.499995f + (held - std::floor (held));
    const float m1 = fd - 1.0f, m2 = fd - 2.0f, m3 = fd - 3.0f, m4 = fd - 4.0f;
    w.h[0] = m1 * m2 * m3 * m4 / 24.0f;
    w.h[1] = -fd * m2 * m3 * m4 / 6.0f;
    w.h[2] = fd * m1 * m3 * m4 / 4.0f;
    w.h[3] = -fd * m1 * m2 * m4 / 6.0f;
    w.h[4] = fd * m1 * m2 * m3 / 24.0f;
    return w;
}

inline Lagrange5 lagrange5Weights (float d) noexcept { return lagrange5Weights (d, d - 1.499995f); }

// The weighted sum of the five taps: tap k is at distance
// min(MaxTap, max(0, i + k)) + Offset, summed in the order k = 0 .. 4.
// MaxTap is the line's capacity in samples (262144 for the long echoes, 4096
// for the chorus and the plucked strings, 1024 for a rotary Doppler line);
// Offset 1 reads the taps one sample further back (a read made before the
// write). The ring must be longer than every distance, so a capacity of n
// needs a ring of at least 2n.
template <int MaxTap, int Offset = 0, int Size>
inline float lagrange5Read (const DelayRing<Size>& ring, const Lagrange5& w) noexcept
{
    static_assert (MaxTap >= 0 && Offset >= 0 && MaxTap + Offset < Size,
                   "every tap distance must stay inside the ring");
    float sum = 0.0f;
    for (int k = 0; k < 5; ++k)
    {
        const int distance = std::min (MaxTap, std::max (0, w.i + k)) + Offset;
        const float term = ring.tap (distance) * w.h[k];
        sum = k == 0 ? term : sum + term;
    }
    return sum;
}

// The fdelay4 read at a delay of d samples.
template <int MaxTap, int Size>
inline float lagrange5 (const DelayRing<Size>& ring, float d) noexcept
{
    return lagrange5Read<MaxTap> (ring, lagrange5Weights (d));
}
} // namespace mivodaw::faust::blocks
