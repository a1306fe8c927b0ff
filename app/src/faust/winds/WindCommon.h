#pragma once
// Small pieces the wind designs share among themselves: envelope shapes
// from seconds, and the normalised band-limited oscillator reads.
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Oscillators.h"
#include "faust/blocks/Rate.h"

namespace mivodaw::faust::winds
{
namespace blocks = mivodaw::faust::blocks;

// Gains that turn a bank read into a wave of peak about 1: the saw rows
// peak at pi/2, the square rows at pi/4.
constexpr float sawNorm = 0.63661975f;   // 2/pi
constexpr float squareNorm = 1.2732395f; // 4/pi

// adsr(at, dt, sl, rt) with every duration at least one sample.
inline blocks::AdsrShape adsrShape (float attack, float decay, float sustain, float release, float rate) noexcept
{
    const float attackLength = blocks::samplesOf (attack, rate);
    return { attackLength, 1.0f / attackLength, (1.0f - sustain) / blocks::samplesOf (decay, rate), sustain,
             1.0f / blocks::samplesOf (release, rate) };
}

// A trigger envelope: rise over attack, fall over release, from each rising edge.
struct ArShape
{
    float attackLength = 1.0f, attackStep = 1.0f, releaseStep = 1.0f;

    static ArShape of (float attack, float release, float rate) noexcept
    {
        const float attackLength = blocks::samplesOf (attack, rate);
        return { attackLength, 1.0f / attackLength, 1.0f / blocks::samplesOf (release, rate) };
    }

    float operator() (const blocks::GateCounters& g) const noexcept
    {
        return blocks::ar (g, attackLength, attackStep, releaseStep);
    }
};

// Attack and release steps of an asr envelope (1 / samples).
struct AsrShape
{
    float attackStep = 1.0f, releaseStep = 1.0f;

    static AsrShape of (float attack, float release, float rate) noexcept
    {
        return { 1.0f / blocks::samplesOf (attack, rate), 1.0f / blocks::samplesOf (release, rate) };
    }
};
} // namespace mivodaw::faust::winds
