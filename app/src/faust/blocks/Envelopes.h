#pragma once
// Gate-driven envelopes and smoothers shared by the built-in designs.
//
// The gate is a block-rate control; a sample is a rising edge when the gate
// of the previous sample was lower. Three counters follow the gate, updated
// once per sample before any envelope reads them.
#include <algorithm>
#include <climits>
#include <cmath>

namespace mivodaw::faust::blocks
{
struct GateCounters
{
    float previousGate = 0.0f;
    float attack = 0.0f; // grows by the gate per sample while held, restarts at each rising edge
    int release = 0;     // samples since the gate fell to exactly 0
    int trigger = 0;     // samples since the last rising edge (0 before the first)

    // Advances the counters by one sample; gateIsOff is (gate == 0), tested
    // once per block. Returns whether this sample is a rising edge. The
    // integer counters stop at INT_MAX instead of wrapping, which changes no
    // output (every envelope has long reached its end by then).
    bool step (float gate, bool gateIsOff) noexcept
    {
        const bool rising = previousGate < gate;
        attack = rising ? gate : attack + gate;
        release = gateIsOff ? release + (release != INT_MAX ? 1 : 0) : 0;
        trigger = rising ? 1 : (trigger > 0 ? trigger + (trigger != INT_MAX ? 1 : 0) : 0);
        previousGate = gate;
        return rising;
    }
};

// Linear ADSR: rises to 1 in attackLength samples, falls to the sustain level
// with decaySlope per sample ((1 - sustain) / decay samples) and, once the gate
// is 0, is scaled by a line from 1 to 0 with releaseStep per sample.
struct AdsrShape
{
    float attackLength = 1.0f, attackStep = 1.0f; // n(attack) and its reciprocal
    float decaySlope = 0.0f;
    float sustain = 0.0f;
    float releaseStep = 1.0f;
};

inline float adsr (const GateCounters& g, const AdsrShape& s) noexcept
{
    const float ads = std::min (g.attack * s.attackStep,
                                std::max (1.0f - (g.attack - s.attackLength) * s.decaySlope, s.sustain));
    return std::max (0.0f, (1.0f - static_cast<float> (g.release) * s.releaseStep) * ads);
}

// Trigger AR: from each rising edge, a linear rise to 1 over attackLength
// samples, then a linear fall to 0 with releaseStep per sample, whatever the
// gate does meanwhile; 0 before the first rising edge.
inline float ar (const GateCounters& g, float attackLength, float attackStep, float releaseStep) noexcept
{
    const float t = static_cast<float> (g.trigger);
    return std::max (0.0f, std::min (t * attackStep, 1.0f + (attackLength - t) * releaseStep));
}

// Pole of a one-pole glide with time constant tau seconds; 0 (no glide) when
// |tau| < 2^-23.
inline float glidePole (float tau, float rate) noexcept
{
    return std::fabs (tau) < 1.1920929e-7f ? 0.0f : std::exp (-1.0f / (rate * tau));
}
} // namespace mivodaw::faust::blocks
