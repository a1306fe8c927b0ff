#pragma once
// A set of free-running band-limited square partials summed into one metal
// signal, as the hats and the ride use them. Each accumulator advances by
// k F / fs and is read (at its own phase offset, where the set has offsets)
// through the square bank's level choice for k F. k, the hats' per-hit
// detune, changes only on a hit, which always falls on a block's first
// sample, so the level choices are made once per block (the ride's, with
// k = 1, once per rate). The reads go four at a time (BankQuad), each lane
// exactly the single read.
#include "faust/blocks/BankQuad.h"
#include "faust/blocks/Oscillators.h"

#include <array>
#include <cstddef>

namespace mivodaw::faust::drums
{
template <std::size_t N>
struct SquarePartialSet
{
    std::array<float, N> hz;     // F
    std::array<float, N> offset; // read-phase offset
    bool hasOffsets = true;
};

template <std::size_t N>
class SquarePartials
{
public:
    void setRate (const SquarePartialSet<N>& set, float fs) noexcept
    {
        partials = &set;
        nyquist = 0.5f * fs;
        for (std::size_t i = 0; i < N; ++i)
            steps[i] = set.hz[i] / fs;
    }

    // The detune factor k, for the block (or the rate).
    void prepare (float k) noexcept
    {
        for (std::size_t i = 0; i < N; ++i)
        {
            increments[i] = k * steps[i];
            quads[i / 4].setLevels ((int) (i % 4), blocks::chooseBankLevels (k * partials->hz[i], nyquist));
        }
    }

    // Advances every accumulator (running is 0 on the first sample after a
    // clear) and returns the sum of the partials, in their order.
    float next (std::array<float, N>& phases, float running, const float* bank) noexcept
    {
        alignas (16) std::array<float, lanes> at {}, values;
        for (std::size_t i = 0; i < N; ++i)
        {
            phases[i] = blocks::advancePhase (phases[i], increments[i], running);
            at[i] = partials->hasOffsets ? blocks::frac (phases[i] + partials->offset[i]) : phases[i];
        }
        for (std::size_t q = 0; q < quads.size(); ++q)
            quads[q].read (bank, at.data() + 4 * q, values.data() + 4 * q);
        float sum = 0.0f;
        for (std::size_t i = 0; i < N; ++i)
            sum += values[i];
        return sum;
    }

private:
    static constexpr std::size_t lanes = (N + 3) / 4 * 4;
    const SquarePartialSet<N>* partials = nullptr;
    float nyquist = 0.5f;
    std::array<float, N> steps{}, increments{};
    std::array<blocks::BankQuad, lanes / 4> quads{};
};
} // namespace mivodaw::faust::drums
