#pragma once
// Filter sections and the allpass saturator shared by the built-in designs.
// All single precision; each section keeps only its own memories.
#include <cmath>

namespace mivodaw::faust::blocks
{
constexpr float sqrt2 = 1.4142135f;

// Denominator of a bilinear second-order section for c = 1/tan(pi f / R) and
// damping 1/Q: a0 = 1 + c/Q + c^2, a1 = 2 (1 - c^2), a2 = 1 - c/Q + c^2.
struct SectionCoefficients
{
    float a1 = 0.0f, a2 = 0.0f, a0 = 1.0f, invA0 = 1.0f;
};

inline SectionCoefficients sectionCoefficients (float c, float damping) noexcept
{
    const float c2 = c * c;
    SectionCoefficients k;
    k.a0 = 1.0f + c * damping + c2;
    k.a1 = 2.0f * (1.0f - c2);
    k.a2 = 1.0f - c * damping + c2;
    k.invA0 = 1.0f / k.a0;
    return k;
}

// Second-order section in direct form II: w = x - (a1 w1 + a2 w2) / a0.
// The outputs use w1 and w2 from before the shift and scale by a factor that
// holds the section's gain and 1/a0 (k/a0 for low-pass, k c^2/a0 for
// high-pass, k c/a0 for band-pass).
struct Section2
{
    float w1 = 0.0f, w2 = 0.0f;

    float lowpass (float x, const SectionCoefficients& k, float scale) noexcept
    {
        const float w = x - (k.a1 * w1 + k.a2 * w2) * k.invA0;
        const float y = scale * (w + 2.0f * w1 + w2);
        w2 = w1;
        w1 = w;
        return y;
    }

    float highpass (float x, const SectionCoefficients& k, float scale) noexcept
    {
        const float w = x - (k.a1 * w1 + k.a2 * w2) * k.invA0;
        const float y = scale * (w - 2.0f * w1 + w2);
        w2 = w1;
        w1 = w;
        return y;
    }

    float bandpass (float x, const SectionCoefficients& k, float scale) noexcept
    {
        const float w = x - (k.a1 * w1 + k.a2 * w2) * k.invA0;
        const float y = scale * (w - w2);
        w2 = w1;
        w1 = w;
        return y;
    }
};

// First-order bilinear low-pass for c = 1/tan(pi f / R):
// y = (x + x' - (1 - c) y') / (1 + c).
struct OnePoleCoefficients
{
    float feedback = 0.0f; // 1 - c
    float invD = 1.0f;     // 1 / (1 + c)
};

inline OnePoleCoefficients onePoleCoefficients (float c) noexcept
{
    return { 1.0f - c, 1.0f / (1.0f + c) };
}

struct OnePole
{
    float x1 = 0.0f, y1 = 0.0f;

    float lowpass (float x, const OnePoleCoefficients& k) noexcept
    {
        const float y = (x + x1 - k.feedback * y1) * k.invD;
        x1 = x;
        y1 = y;
        return y;
    }
};

// State-variable low-pass with trapezoidal integrators (g = tan(pi f / R),
// damping k = 1/Q).
struct SvfLowpass
{
    float ic1 = 0.0f, ic2 = 0.0f;

    float process (float x, float g, float k) noexcept
    {
        const float band = (ic1 + g * (x - ic2)) / (1.0f + g * (g + k));
        const float low = ic2 + g * band;
        ic1 = 2.0f * band - ic1;
        ic2 = 2.0f * low - ic2;
        return low;
    }
};

// DC blocker: y = x - x' + 0.995 y'.
struct DcBlocker
{
    float x1 = 0.0f, y1 = 0.0f;

    float process (float x) noexcept
    {
        const float y = x - x1 + 0.995f * y1;
        x1 = x;
        y1 = y;
        return y;
    }
};

// First-order allpass section: y = a (x - y') + x'.
struct AllpassSection
{
    float x1 = 0.0f, y1 = 0.0f;

    float process (float a, float x) noexcept
    {
        const float y = a * (x - y1) + x1;
        x1 = x;
        y1 = y;
        return y;
    }
};

// A tanh curve run at twice the sample rate by two branches of allpass
// chains: branch A = AP(0.6600611) AP(0.24075061) AP(0.5114822), branch B =
// AP(0.06824398) AP(0.45636225) AP(0.5053174) AP(0.878511). The input goes
// through both branches, each branch output through tanh, branch A's result
// is delayed by one sample, and both pass through a second, separate copy of
// their chain. The result is the sum of the two branches, unscaled.
struct AllpassSaturator
{
    AllpassSection inA[3], outA[3], inB[4], outB[4];
    float delayedA = 0.0f;

    float process (float x) noexcept
    {
        const float ta = std::tanh (chainA (inA, x));
        const float tb = std::tanh (chainB (inB, x));
        const float a = chainA (outA, delayedA);
        delayedA = ta;
        return a + chainB (outB, tb);
    }

private:
    static float chainA (AllpassSection* s, float x) noexcept
    {
        x = s[0].process (0.6600611f, x);
        x = s[1].process (0.24075061f, x);
        return s[2].process (0.5114822f, x);
    }

    static float chainB (AllpassSection* s, float x) noexcept
    {
        x = s[0].process (0.06824398f, x);
        x = s[1].process (0.45636225f, x);
        x = s[2].process (0.5053174f, x);
        return s[3].process (0.878511f, x);
    }
};
} // namespace mivodaw::faust::blocks
