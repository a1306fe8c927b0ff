/*
 * Computes a shelf's gain at one frequency by building its biquad coefficients and evaluating
 * their response directly, with no audio run through a filter.
 */
#include "theme/FilterCurves.h"
#include <algorithm>
#include <cmath>

namespace mivodaw
{
float biquadMagnitudeDb (bool highShelf, float gainDb, float cornerHz, float atHz)
{
    constexpr double fs = 44100.0, twoPi = 6.283185307179586;
    // The square root of the linear gain, because deep inside the shelf the response is A * A: 6
    // dB makes A about 1.41 and A * A about 2.
    const double A = std::pow (10.0, (double) gainDb / 40.0);
    double c, alpha;
    // The two fixed pairs are the cosine and alpha that the last branch would give at 10 Hz and 20
    // kHz.
    if (! (cornerHz >= 10.0f)) // also a corner that is not a number
    {
        c = 0.999998985031676;
        alpha = 0.0010074561077165038;
    }
    else if (cornerHz > 20000.0f)
    {
        c = -0.9576483160298246;
        alpha = 0.20360464484539798;
    }
    else
    {
        const double w0 = twoPi * (double) cornerHz / fs;
        c = std::cos (w0);
        alpha = std::sin (w0) / 2.0 * std::sqrt (2.0);
    }
    const double k = 2.0 * std::sqrt (A) * alpha;
    double b0, b1, b2, a0, a1, a2;
    if (! highShelf)
    {
        b0 = A * ((A + 1) - (A - 1) * c + k);
        b1 = 2 * A * ((A - 1) - (A + 1) * c);
        b2 = A * ((A + 1) - (A - 1) * c - k);
        a0 = (A + 1) + (A - 1) * c + k;
        a1 = -2 * ((A - 1) + (A + 1) * c);
        a2 = (A + 1) + (A - 1) * c - k;
    }
    else
    {
        b0 = A * ((A + 1) + (A - 1) * c + k);
        b1 = -2 * A * ((A - 1) + (A + 1) * c);
        b2 = A * ((A + 1) + (A - 1) * c - k);
        a0 = (A + 1) - (A - 1) * c + k;
        a1 = 2 * ((A - 1) - (A + 1) * c);
        a2 = (A + 1) - (A - 1) * c - k;
    }
    const double w = twoPi * (double) atHz / fs, cw = std::cos (w), c2w = std::cos (2.0 * w);
    // Squared magnitude of a three-term polynomial on the unit circle. Being a power, it takes 10
    // * log10 instead of 20, and the floor of 1e-12 keeps zero out of the division and the
    // logarithm.
    auto mag = [&] (double x0, double x1, double x2)
    { return x0 * x0 + x1 * x1 + x2 * x2 + 2.0 * (x0 * x1 + x1 * x2) * cw + 2.0 * x0 * x2 * c2w; };
    return (float) (10.0 * std::log10 (std::max (mag (b0, b1, b2), 1e-12) / std::max (mag (a0, a1, a2), 1e-12)));
}
} // namespace mivodaw
