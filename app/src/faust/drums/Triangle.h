#pragma once
// The centred band-limited triangle the snares read: each chosen level of the
// triangle bank plus its mean (which centres it, peak about pi^2/8), the two
// levels crossfaded by the level choice's weights.
#include "faust/blocks/Oscillators.h"

namespace mivodaw::faust::drums
{
inline float centredTriangle (const float* bank, const float* means, const blocks::BankLevels& l, float phase) noexcept
{
    const float v0 = means[l.level0] + blocks::cubicLevelRead (bank, l.offset0, l.length0, phase);
    if (l.weight1 == 0.0f)
        return v0;
    const float v1 = means[l.level1] + blocks::cubicLevelRead (bank, l.offset1, l.length1, phase);
    return l.weight0 * v0 + l.weight1 * v1;
}
} // namespace mivodaw::faust::drums
