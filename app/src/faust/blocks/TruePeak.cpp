/*
 * Fills one shared table of normalised windowed-sinc taps behind a once flag, then serves it whole
 * or tap by tap. Neither reader triggers the fill, so ensureTruePeakTable has to come first.
 */
#include "faust/blocks/TruePeak.h"

#include <cmath>
#include <mutex>

namespace mivodaw::faust::blocks
{
namespace
{
alignas (32) float taps[truePeakTapCount][8];
std::once_flag tableOnce;

double sinc (double x)
{
    if (x == 0.0)
        return 1.0;
    const double px = 3.14159265358979323846 * x;
    return std::sin (px) / px;
}

void fill()
{
    constexpr double twoPi = 6.28318530717958647692;
    double window[truePeakTapCount];
    for (int k = 0; k < truePeakTapCount; ++k)
        window[k] = 0.54 - 0.46 * std::cos (twoPi * k / 31.0);
    for (int p = 0; p < truePeakPhaseCount; ++p)
    {
        const double phi = (p + 1) / 8.0;
        // Dividing by this phase's own sum lets a constant input through at the same level for
        // every fraction.
        double sum = 0.0;
        for (int k = 0; k < truePeakTapCount; ++k)
            sum += window[k] * sinc (k - 16 + phi);
        for (int k = 0; k < truePeakTapCount; ++k)
            taps[k][p] = static_cast<float> (window[k] * sinc (k - 16 + phi) / sum);
    }
    for (int k = 0; k < truePeakTapCount; ++k)
        taps[k][7] = 0.0f;
}
} // namespace

void ensureTruePeakTable() { std::call_once (tableOnce, fill); }

const TruePeakRow* truePeakTaps() noexcept { return taps; }

float truePeakTap (int phase, int tap) noexcept
{
    // Outside the valid ranges the answer is 0; phase 3, tap 16 reads taps[16][2].
    if (phase < 1 || phase > truePeakPhaseCount || tap < 0 || tap >= truePeakTapCount)
        return 0.0f;
    return taps[tap][phase - 1];
}
} // namespace mivodaw::faust::blocks
