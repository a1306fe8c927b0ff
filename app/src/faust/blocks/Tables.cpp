/*
 * Fills static wavetables on demand and hands out pointers to them. Each ensure function runs its
 * fill under a once flag, so concurrent callers wait for the first fill to finish and later calls
 * do nothing; the accessors only return addresses and never start a fill. The saw, square and
 * triangle banks are built level by level by numerically integrating a sum of cosines, sampled at
 * sixteen midpoints per table step. Each finished bank is then copied into its guarded twin within
 * the same once-only call, so both become readable together.
 */
#include "faust/blocks/Tables.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace mivodaw::faust::blocks
{
namespace
{
// Single-precision step of the 65536-point tables (the float nearest 2 pi / 65536).
constexpr float angleStep = 9.58738e-5f;
constexpr float pi = 3.14159265358979f;

float sineStorage[sineTableSize];
float sawStorage[2][bankSize];
float squareStorage[2][bankSize];
float triangleStorage[3][bankSize];
float triangleGainStorage[22];
float guardedSawStorage[2][guardedBankSize];
float guardedSquareStorage[2][guardedBankSize];
float guardedTriangleStorage[3][guardedBankSize];
float carrierSineStorage[carrierTableSize];
float carrierCosineStorage[carrierTableSize];

// One flag per fill order, indexed by the enum value just like the storage above, so a new
// enumerator needs both arrays enlarged. The gains do not depend on the fill order and share a
// single flag.
std::once_flag sineOnce, sawOnce[2], squareOnce[2], triangleOnce[3], triangleGainOnce, carrierOnce;

// Harmonic count of a level: floor(2^(b/2)), the power taken in single precision.
int harmonicsOfLevel (int level)
{
    return static_cast<int> (std::floor (std::pow (2.0f, static_cast<float> (level) * 0.5f)));
}

// The sixteen midpoints spread evenly inside the step from entry m - 1 to m.
float midpoint (int m, int k, int length)
{
    // A table step spans 2 pi / length and is cut into sixteen parts, so the midpoints sit at odd
    // multiples of pi/16 before the division: k = 0 gives pi/16, k = 15 gives 31 pi/16.
    return (2.0f * pi * static_cast<float> (m - 1) + static_cast<float> (2 * k + 1) * (pi / 16.0f))
           / static_cast<float> (length);
}

// Sum of cos(h x) for h = 1..n.
float sawKernel (float x, int n)
{
    const float half = std::sin (0.5f * x);
    // The closed form becomes 0/0 at multiples of 2 pi, where every cosine is 1 and the sum is n.
    if (std::fabs (half) < 1.0e-7f)
        return static_cast<float> (n);
    return (std::sin ((static_cast<float> (n) + 0.5f) * x) / half - 1.0f) * 0.5f;
}

// Sum of cos((2k - 1) x) for k = 1..m.
float oddKernel (float x, int m)
{
    const float s = std::sin (x);
    // The sine vanishes at both 0 and pi. The sum tends to m at the first and -m at the second,
    // and the cosine supplies that sign.
    if (std::fabs (s) < 1.0e-7f)
        return static_cast<float> (m) * std::cos (x);
    return std::sin (2.0f * static_cast<float> (m) * x) / (2.0f * s);
}

template <typename Kernel>
void fillIntegratedBank (float* table, BankFill fill, Kernel kernel)
{
    for (int level = 1; level <= bankLevels; ++level)
    {
        const int n = harmonicsOfLevel (level);
        const int length = bankLengths[(size_t) level];
        float* out = table + bankOffsets[(size_t) level];
        const float len = static_cast<float> (length);
        const float scale = (pi / 8.0f) / len;
        // Running integral, restarted for each level. For level 1 (one harmonic, length 256) the
        // first step adds about 16 * (pi/8) / 256 = 0.0245, which matches sin(2 pi / 256).
        float v = 0.0f;
        out[0] = 0.0f;
        for (int m = 1; m < length; ++m)
        {
            float sum = 0.0f;
            for (int k = 0; k < 16; ++k)
                sum += kernel (midpoint (m, k, length), n);
            // The two expressions are equal on paper but round differently, so merging them would
            // make both fill orders produce the same bank.
            v += fill == BankFill::stepTimesSum ? scale * sum : (pi / 8.0f) * sum / len;
            out[m] = v;
        }
    }
}

// The guarded copy of a filled bank (see guardedBankOffsets).
void fillGuarded (const float* bank, float* guarded)
{
    for (int level = 1; level <= bankLevels; ++level)
    {
        const int length = bankLengths[(size_t) level];
        const float* in = bank + bankOffsets[(size_t) level];
        float* out = guarded + guardedBankOffsets[(size_t) level];
        // A level of 256 entries becomes 259: in[255] lands at out[0], the period at out[1] to
        // out[256], then in[0] and in[1] at out[257] and out[258].
        out[0] = in[length - 1];
        std::copy (in, in + length, out + 1);
        out[length + 1] = in[0];
        out[length + 2] = in[1];
    }
}

void fillSine()
{
    sineStorage[0] = 0.0f;
    // The modulo makes the last entry exactly equal to entry 0; the sine of the rounded
    // full-circle angle would leave a small residue there.
    for (int j = 1; j < sineTableSize; ++j)
        sineStorage[j] = std::sin (static_cast<float> (j % 65536) * angleStep);
}

void fillSaw (BankFill fill)
{
    fillIntegratedBank (sawStorage[(int) fill], fill, [] (float x, int n) { return sawKernel (x, n); });
    fillGuarded (sawStorage[(int) fill], guardedSawStorage[(int) fill]);
}

void fillSquare (BankFill fill)
{
    // Counts the odd harmonics among 1..n: n = 5 gives 3 (1, 3 and 5), n = 2 gives 1.
    fillIntegratedBank (squareStorage[(int) fill], fill, [] (float x, int n) { return oddKernel (x, (n + 1) / 2); });
    fillGuarded (squareStorage[(int) fill], guardedSquareStorage[(int) fill]);
}

// (pi/8)^2 and pi/8 rounded once, as the sumFirst and expanded fills write them.
constexpr float piOver8Squared = 0.15421256f;
constexpr float piOver8 = 0.3926991f;

void fillTriangle (TriangleFill fill)
{
    for (int level = 1; level <= bankLevels; ++level)
    {
        const int m = (harmonicsOfLevel (level) + 1) / 2;
        const int length = bankLengths[(size_t) level];
        const float len = static_cast<float> (length);
        float* out = triangleStorage[(int) fill] + bankOffsets[(size_t) level];
        float p = 0.0f, v = 0.0f;
        out[0] = 0.0f;
        for (int j = 1; j < length; ++j)
        {
            float sum = 0.0f, weighted = 0.0f;
            for (int k = 0; k < 16; ++k)
            {
                const float d = oddKernel (midpoint (j, k, length), m);
                sum += d;
                // A sample at midpoint k acts on the second integral for the rest of the step,
                // measured in sixteenths: 15.5 for the first, 0.5 for the last.
                weighted += (15.5f - static_cast<float> (k)) * d;
            }
            // Exact double integral by the same sixteen midpoints.
            switch (fill)
            {
                // In each order v moves before p, because it needs the slope from the start of the
                // step; the weighted sum already accounts for the slope change inside it.
                case TriangleFill::stepFirst:
                    v += (2.0f * pi * p - (pi * pi / 64.0f) / len * weighted) / len;
                    p -= (pi / 8.0f) / len * sum;
                    break;
                case TriangleFill::sumFirst:
                    v += (2.0f * pi * p - piOver8Squared * weighted / len) / len;
                    p -= piOver8 * sum / len;
                    break;
                case TriangleFill::expanded:
                    v = v + 2.0f * pi / len * p - piOver8Squared / (len * len) * weighted;
                    p -= piOver8 / len * sum;
                    break;
            }
            out[j] = v;
        }
    }
    fillGuarded (triangleStorage[(int) fill], guardedTriangleStorage[(int) fill]);
}

void fillTriangleGain()
{
    for (int level = 1; level <= bankLevels; ++level)
    {
        const int m = (harmonicsOfLevel (level) + 1) / 2;
        // Summed in double and rounded once at the end, so the float is not burdened with
        // accumulated rounding from up to 512 terms.
        double gain = 0.0;
        for (int k = 1; k <= m; ++k)
            gain += 1.0 / ((2.0 * k - 1.0) * (2.0 * k - 1.0));
        triangleGainStorage[level] = static_cast<float> (gain);
    }
    triangleGainStorage[0] = 0.0f;
    triangleGainStorage[21] = triangleGainStorage[20];
}

void fillCarriers()
{
    carrierSineStorage[0] = 0.0f;
    carrierCosineStorage[0] = 1.0f;
    for (int k = 1; k < carrierTableSize; ++k)
    {
        const float angle = static_cast<float> (k) * angleStep;
        carrierSineStorage[k] = std::sin (angle);
        carrierCosineStorage[k] = std::cos (angle);
    }
}
} // namespace

void ensureSineTable() { std::call_once (sineOnce, fillSine); }
const float* sineTable() noexcept { return sineStorage; }

void ensureSawBank (BankFill fill) { std::call_once (sawOnce[(int) fill], fillSaw, fill); }
const float* sawBank (BankFill fill) noexcept { return sawStorage[(int) fill]; }

void ensureSquareBank (BankFill fill) { std::call_once (squareOnce[(int) fill], fillSquare, fill); }
const float* squareBank (BankFill fill) noexcept { return squareStorage[(int) fill]; }

void ensureTriangleBank (TriangleFill fill)
{
    // The bank has to be filled per order, while the gains are computed by whichever order comes
    // first.
    std::call_once (triangleOnce[(int) fill], fillTriangle, fill);
    std::call_once (triangleGainOnce, fillTriangleGain);
}
const float* triangleBank (TriangleFill fill) noexcept { return triangleStorage[(int) fill]; }
const float* triangleGain() noexcept { return triangleGainStorage; }

const float* guardedBank (const float* bank) noexcept
{
    // Matches by address alone, so only the start of a bank is recognised, and a match says
    // nothing about whether that bank has been filled yet.
    for (int fill = 0; fill < 2; ++fill)
    {
        if (bank == sawStorage[fill])
            return guardedSawStorage[fill];
        if (bank == squareStorage[fill])
            return guardedSquareStorage[fill];
    }
    for (int fill = 0; fill < 3; ++fill)
        if (bank == triangleStorage[fill])
            return guardedTriangleStorage[fill];
    return nullptr;
}

void ensureCarrierTables() { std::call_once (carrierOnce, fillCarriers); }
const float* carrierSine() noexcept { return carrierSineStorage; }
const float* carrierCosine() noexcept { return carrierCosineStorage; }
} // namespace mivodaw::faust::blocks
