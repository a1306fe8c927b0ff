#pragma once
// Phase accumulators and table oscillators shared by the built-in designs.
//
// Phase rule: a phase register holds a value in [0, 1). On the first sample
// after a clear every phase of a design reads 0; afterwards
// phase = frac(phase + increment). Designs implement the first-sample rule by
// multiplying each increment with a 0/1 "running" factor that is 0 for the
// first sample only, which keeps the sample loop free of branches.
#include "faust/blocks/Tables.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mivodaw::faust::blocks
{
// x - floor(x), exact in single precision (0 for |x| >= 2^23).
inline float frac (float x) noexcept { return x - std::floor (x); }

// One step of a phase accumulator: running is 0 on the first sample after a
// clear and 1 afterwards.
inline float advancePhase (float phase, float increment, float running) noexcept
{
    return frac (phase + increment * running);
}

// Linear read of the 65537-entry sine table at a phase in [0, 1). Every index
// stays inside the table whatever the phase (NaN reads entry 0).
inline float sineRead (const float* table, float phase) noexcept
{
    float x = 65536.0f * phase;
    if (! (x >= 0.0f))
        x = 0.0f;
    else if (x > 65536.0f)
        x = 65536.0f;
    const int i0 = static_cast<int> (x);
    const int i1 = std::min (i0 + 1, 65536);
    const float w = x - static_cast<float> (i0);
    return table[i0] + (table[i1] - table[i0]) * w;
}

// Four-point Catmull-Rom read of one bank level (offset, length) at a phase in
// [0, 1]; the four neighbours wrap around the level's period.
inline float cubicLevelRead (const float* table, int offset, int length, float phase) noexcept
{
    const float len = static_cast<float> (length);
    // Held to [0, len]; NaN reads as 0 (maxss keeps its second operand then).
    const float x = std::min (std::max (0.0f, len * phase), len);
    const int i = static_cast<int> (x);
    const float t = x - static_cast<float> (i);
    const int i0 = i >= length ? i - length : i;
    const int im1 = i0 == 0 ? length - 1 : i0 - 1;
    const int i1 = i0 + 1 >= length ? i0 + 1 - length : i0 + 1;
    const int i2 = i1 + 1 >= length ? i1 + 1 - length : i1 + 1;
    const float* level = table + offset;
    const float ym1 = level[im1];
    const float y0 = level[i0];
    const float y1 = level[i1];
    const float y2 = level[i2];
    return y0
           + 0.5f * t
                 * (y1 - ym1
                    + t * (2.0f * ym1 - 5.0f * y0 + 4.0f * y1 - y2 + t * (3.0f * (y0 - y1) + y2 - ym1)));
}

// The one or two bank levels an oscillator of a given frequency reads, with
// their weights. A secondary weight of exactly 0 means "primary level alone".
struct BankLevels
{
    int level0 = 1, level1 = 1; // level numbers (1..20)
    int offset0 = 0, length0 = 256, offset1 = 0, length1 = 256;
    float weight0 = 1.0f, weight1 = 0.0f;
};

// Level choice: a = 2/ln2 * ln(nyquist / |f|) counts half-octaves of headroom
// (|f| <= 1 Hz counts as 1 Hz). a >= 20 (or NaN) reads level 19 alone, a <= 1
// level 1 alone; otherwise level trunc(a) is faded in over the lowest 0.15 of
// its half-octave step against the level below, so the primary level's top
// harmonic always stays below the Nyquist frequency.
inline BankLevels chooseBankLevels (float frequency, float nyquist) noexcept
{
    const float magnitude = std::fabs (frequency);
    const float headroom = magnitude > 1.0f ? nyquist / magnitude : nyquist;
    const float a = 2.88539f * std::log (headroom);
    BankLevels l;
    if (! (a < 20.0f))
    {
        l.level0 = l.level1 = 19;
        l.offset0 = bankOffsets[19];
        l.length0 = bankLengths[19];
        return l;
    }
    if (a <= 1.0f)
    {
        l.offset0 = bankOffsets[1];
        l.length0 = bankLengths[1];
        return l;
    }
    const int r = static_cast<int> (a);
    const float w = std::min (6.6666665f * (a - static_cast<float> (r)), 1.0f);
    const int s = std::max (1, r - 1);
    l.level0 = r;
    l.level1 = s;
    l.offset0 = bankOffsets[(size_t) r];
    l.length0 = bankLengths[(size_t) r];
    l.offset1 = bankOffsets[(size_t) s];
    l.length1 = bankLengths[(size_t) s];
    l.weight0 = w;
    l.weight1 = 1.0f - w;
    return l;
}

// A read of a bank (saw, square or triangle) through the chosen levels.
inline float bankRead (const float* table, const BankLevels& l, float phase) noexcept
{
    const float v0 = cubicLevelRead (table, l.offset0, l.length0, phase);
    if (l.weight1 == 0.0f)
        return v0;
    const float v1 = l.offset1 == l.offset0 ? v0 : cubicLevelRead (table, l.offset1, l.length1, phase);
    return v0 * l.weight0 + v1 * l.weight1;
}

// Output scales of the band-limited oscillators: a saw read times 2/pi falls
// from about +1 to about -1 over each period (a negative scale gives the
// rising saw); a square read times 4/pi swings between about +1 and -1,
// positive in the first half; a centred triangle read times 8/pi^2 peaks at
// about +1 at phase 0 and -1 at phase 0.5. Designs fold gains into the scale
// (0.22 * 4/pi is 0.2801127).
constexpr float sawNormal = 0.63661975f;
constexpr float squareNormal = 1.2732395f;
constexpr float triangleNormal = 0.81056947f;

// The band-limited sawtooth oscillator: the crossfaded read of the saw bank
// ((1 - w) lower + w upper) times scale.
inline float sawOsc (const float* sawTable, const BankLevels& l, float phase, float scale = sawNormal) noexcept
{
    return bankRead (sawTable, l, phase) * scale;
}

// The band-limited square oscillator: the same read of the square bank times scale.
inline float squareOsc (const float* squareTable, const BankLevels& l, float phase, float scale = squareNormal) noexcept
{
    return bankRead (squareTable, l, phase) * scale;
}

// The centred band-limited triangle, unscaled: each level's read plus that
// level's offset (triangleGain), then crossfaded:
// (R(lower) + q(lower)) (1 - w) + (R(upper) + q(upper)) w. Peak about pi^2/8
// for levels with many harmonics; multiply by triangleNormal for about 1.
inline float centredTriangleRead (const float* triangleTable, const float* gains, const BankLevels& l, float phase) noexcept
{
    const float t0 = cubicLevelRead (triangleTable, l.offset0, l.length0, phase) + gains[l.level0];
    if (l.weight1 == 0.0f)
        return t0;
    const float t1 = l.level1 == l.level0 ? t0 : cubicLevelRead (triangleTable, l.offset1, l.length1, phase) + gains[l.level1];
    return t0 * l.weight0 + t1 * l.weight1;
}

// Level choice for a frequency that moves from sample to sample: recomputed
// only when the frequency changes (the choice is a pure function of it).
struct MovingBankLevels
{
    float lastFrequency = std::numeric_limits<float>::quiet_NaN();
    BankLevels levels;

    const BankLevels& choose (float frequency, float nyquist) noexcept
    {
        if (frequency != lastFrequency)
        {
            levels = chooseBankLevels (frequency, nyquist);
            lastFrequency = frequency;
        }
        return levels;
    }
};
} // namespace mivodaw::faust::blocks
