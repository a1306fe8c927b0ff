#pragma once
// The library's bandpass of order 4: the two-pole Butterworth low-pass
// prototype mapped to the band between two edges (s -> (s^2 + W0^2)/(B s),
// then the bilinear transform with the edges prewarped), unit gain at the
// band's centre. It runs as two second-order sections of one pole pair each
// rather than one direct-form section of order 4: in single precision that
// form loses its low poles to rounding at high rates (a band of 60..320 Hz at
// 96 kHz grows without bound), while the sections keep every pole inside.
#include "faust/blocks/Filters.h"

#include <array>
#include <cmath>
#include <complex>

namespace mivodaw::faust::strings
{
struct BandPass4Coefficients
{
    std::array<blocks::SectionCoefficients, 2> sections;
    std::array<float, 2> gains {};
};

// Edges in Hz at the clamped rate; both below the Nyquist frequency.
inline BandPass4Coefficients bandPass4 (float low, float high, float rate) noexcept
{
    // Analogue edges by the bilinear prewarp, in units of 2 fs: the band's
    // width b and squared centre c2 (the product of the edges).
    const float wl = std::tan (blocks::pi * low / rate);
    const float wu = std::tan (blocks::pi * high / rate);
    const float c2 = wl * wu;
    const float b = wu - c2 / wu;
    // The prototype pole p = (-1 + j)/sqrt2 maps to the band poles
    // (b p +- sqrt(b^2 p^2 - 4 c2))/2; each section takes one with its
    // conjugate, and its share b s of the numerator b^2 s^2 becomes
    // b (1 - z^-2) / |1 - s|^2 under s = (1 - z^-1)/(1 + z^-1).
    const std::complex<float> p (-0.70710678f, 0.70710678f);
    const std::complex<float> root = std::sqrt (b * b * p * p - 4.0f * c2);
    BandPass4Coefficients k;
    for (size_t i = 0; i < 2; ++i)
    {
        const std::complex<float> s = 0.5f * (b * p + (i == 0 ? root : -root));
        const std::complex<float> z = (1.0f + s) / (1.0f - s);
        auto& section = k.sections[i];
        section.a0 = 1.0f;
        section.invA0 = 1.0f;
        section.a1 = -2.0f * z.real();
        section.a2 = std::norm (z);
        k.gains[i] = b / std::norm (1.0f - s);
    }
    return k;
}

struct BandPass4
{
    std::array<blocks::Section2, 2> sections {};

    float process (float x, const BandPass4Coefficients& k) noexcept
    {
        return sections[1].bandpass (sections[0].bandpass (x, k.sections[0], k.gains[0]), k.sections[1], k.gains[1]);
    }
};
} // namespace mivodaw::faust::strings
