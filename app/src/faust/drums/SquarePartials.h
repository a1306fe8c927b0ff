#pragma once
// Six free-running band-limited square partials, as the hats use them: each
// accumulator advances by k F / fs, is read at its own phase offset, and
// sounds at k F through the square bank's level choice. k (the per-hit
// detune) changes only on a hit, which always falls on a block's first
// sample, so the level choices are made once per block.
#include "faust/blocks/Oscillators.h"

#include <array>

namespace mivodaw::faust::drums
{
struct SquarePartialSet
{
    std::array<float, 6> hz;     // F
    std::array<float, 6> offset; // read-phase offset
};

class SquarePartials
{
public:
    void setRate (const SquarePartialSet& set, float fs) noexcept
    {
        partials = &set;
        nyquist = 0.5f * fs;
        for (size_t i = 0; i < 6; ++i)
            steps[i] = set.hz[i] / fs;
    }

    // The detune factor k for this block.
    void prepare (float k) noexcept
    {
        for (size_t i = 0; i < 6; ++i)
        {
            increments[i] = k * steps[i];
            levels[i] = blocks::chooseBankLevels (k * partials->hz[i], nyquist);
        }
    }

    // Advances every accumulator (running is 0 on the first sample after a
    // clear) and returns the sum of the six partials.
    float next (std::array<float, 6>& phases, float running, const float* bank) noexcept
    {
        float sum = 0.0f;
        for (size_t i = 0; i < 6; ++i)
        {
            phases[i] = blocks::advancePhase (phases[i], increments[i], running);
            sum += blocks::bankRead (bank, levels[i], blocks::frac (phases[i] + partials->offset[i]));
        }
        return sum;
    }

private:
    const SquarePartialSet* partials = nullptr;
    float nyquist = 0.5f;
    std::array<float, 6> steps{}, increments{};
    std::array<blocks::BankLevels, 6> levels{};
};
} // namespace mivodaw::faust::drums
