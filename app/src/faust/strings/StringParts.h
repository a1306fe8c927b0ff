#pragma once
// Small pieces the plucked-string designs share among themselves: the
// one-shot envelope set up from seconds, the pick-position comb on its
// integer ring, and the delay rules of the waveguide loops.
#include "faust/blocks/Delays.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Rate.h"

#include <algorithm>
#include <cmath>

namespace mivodaw::faust::strings
{
// A trigger envelope (the library's ar) with its lengths from seconds at the
// clamped rate: a linear rise over the attack after each rising edge, then a
// linear fall over the release, whatever the gate does meanwhile.
struct ArShape
{
    float attackLength = 1.0f, attackStep = 1.0f, releaseStep = 1.0f;

    static ArShape of (float attackSeconds, float releaseSeconds, float rate) noexcept
    {
        ArShape s;
        s.attackLength = blocks::samplesOf (attackSeconds, rate);
        s.attackStep = 1.0f / s.attackLength;
        s.releaseStep = 1.0f / blocks::samplesOf (releaseSeconds, rate);
        return s;
    }

    float operator() (const blocks::GateCounters& g) const noexcept
    {
        return blocks::ar (g, attackLength, attackStep, releaseStep);
    }
};

// The delay of a pick-position comb: the quotient truncated to an integer,
// and 1 where it is not above 1 (or is not a number); never beyond the ring.
inline int pickDelay (float quotient, int ringSize) noexcept
{
    if (! (quotient > 1.0f))
        return 1;
    return static_cast<int> (std::min (quotient, static_cast<float> (ringSize - 1)));
}

// The pick-position comb: half the difference between the pluck now and the
// pluck delay samples ago, on a ring of its own.
template <int Size>
struct PickComb
{
    blocks::DelayRing<Size> ring;

    float process (float pluck, int delay) noexcept
    {
        ring.write (pluck);
        const float y = 0.5f * (pluck - ring.tap (delay));
        ring.advance();
        return y;
    }
};

// A loop delay that is read at d where d is above 2 and at exactly 2
// otherwise (a NaN delay reads at 2 as well).
inline float atLeastTwo (float d) noexcept { return d > 2.0f ? d : 2.0f; }
} // namespace mivodaw::faust::strings
