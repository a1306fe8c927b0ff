#pragma once
// Filter sections and the allpass saturator shared by the built-in designs.
// All single precision; each section keeps only its own memories. Frequencies
// are in Hz, the rate R is the clamped sample rate fs, gains are linear
// factors unless a name says dB.
//
// The bilinear sections come in the two forms the designs are written in:
// the cotangent form with c = 1/tan(pi f / R) (sectionCoefficients,
// onePoleCoefficients) and the library's tangent form with t = tan(pi f / R)
// (tanSectionCoefficients, onePoleTanCoefficients). Where designs write the
// same filter with its sums or divisions in a different order, an option
// picks the order, so the rounding is the design's own.
#include "faust/blocks/Rate.h"

#include <cmath>

namespace mivodaw::faust::blocks
{
constexpr float sqrt2 = 1.4142135f;

// Order of the three-term sums of a0 and a2 (s = the squared term, d the
// damping term): oneFirst (1 + d) + s, squareFirst (s + d) + 1, nested
// ((r + damping) r' + 1, the library's own evaluation, see below).
enum class SumOrder
{
    oneFirst,
    squareFirst,
    nested
};

// How a section normalises by a0 (or a first-order section by 1 + c): by
// multiplying with the stored reciprocal or by dividing.
enum class Norm
{
    byReciprocal,
    byDivision
};

// Denominator of a bilinear second-order section: a0, a1, a2 and 1/a0.
struct SectionCoefficients
{
    float a1 = 0.0f, a2 = 0.0f, a0 = 1.0f, invA0 = 1.0f;
};

// Cotangent form, c = 1/tan(pi f / R), damping 1/Q:
// a0 = 1 + c/Q + c^2, a1 = 2 (1 - c^2), a2 = 1 - c/Q + c^2.
// oneFirst: (1 + c d) + c^2; squareFirst: (c^2 + d c) + 1; nested: (c + d) c + 1.
inline SectionCoefficients sectionCoefficients (float c, float damping, SumOrder order = SumOrder::oneFirst) noexcept
{
    const float c2 = c * c;
    SectionCoefficients k;
    switch (order)
    {
        case SumOrder::oneFirst:
            k.a0 = 1.0f + c * damping + c2;
            k.a2 = 1.0f - c * damping + c2;
            break;
        case SumOrder::squareFirst:
            k.a0 = c2 + damping * c + 1.0f;
            k.a2 = c2 - damping * c + 1.0f;
            break;
        case SumOrder::nested:
            k.a0 = (c + damping) * c + 1.0f;
            k.a2 = (c - damping) * c + 1.0f;
            break;
    }
    k.a1 = 2.0f * (1.0f - c2);
    k.invA0 = 1.0f / k.a0;
    return k;
}

// Tangent form (the library's tf2s), t = tan(pi f / R), damping 1/Q:
// a0 = 1/t^2 + (1/Q)/t + 1, a1 = 2 (1 - 1/t^2), a2 = 1/t^2 - (1/Q)/t + 1.
// nested (the library's own evaluation): a0 = (1/t + d)/t + 1;
// squareFirst: (1/t^2 + d/t) + 1; oneFirst: (1 + d/t) + 1/t^2. 1/t^2 is 1/(t t).
inline SectionCoefficients tanSectionCoefficients (float t, float damping, SumOrder order = SumOrder::nested) noexcept
{
    const float inv2 = 1.0f / (t * t);
    SectionCoefficients k;
    switch (order)
    {
        case SumOrder::nested:
            k.a0 = (1.0f / t + damping) / t + 1.0f;
            k.a2 = (1.0f / t - damping) / t + 1.0f;
            break;
        case SumOrder::squareFirst:
            k.a0 = inv2 + damping / t + 1.0f;
            k.a2 = inv2 - damping / t + 1.0f;
            break;
        case SumOrder::oneFirst:
            k.a0 = 1.0f + damping / t + inv2;
            k.a2 = 1.0f - damping / t + inv2;
            break;
    }
    k.a1 = 2.0f * (1.0f - inv2);
    k.invA0 = 1.0f / k.a0;
    return k;
}

// The factor a section's output combination is taken with: times value, or
// (pre times the combination) divided by value, then times post, for designs
// that write (w - w2)/(a0 t), (w + 2 w1 + w2)/a0 times a gain, or
// c^2 (w - 2 w1 + w2)/a0. A plain float is a multiplying factor. Factors of 1
// are exact, so the division form costs no rounding of its own.
struct OutputGain
{
    float value = 1.0f;
    float pre = 1.0f, post = 1.0f;
    bool divides = false;

    OutputGain (float factor) noexcept : value (factor) {}
    static OutputGain over (float divisor, float post = 1.0f, float pre = 1.0f) noexcept
    {
        OutputGain g (divisor);
        g.pre = pre;
        g.post = post;
        g.divides = true;
        return g;
    }

    float apply (float combination) const noexcept
    {
        return divides ? pre * combination / value * post : combination * value;
    }
};

// Second-order section in direct form II: w = x - (a1 w1 + a2 w2) / a0 (the
// division as Norm says). The outputs use w1 and w2 from before the shift and
// take the combination with an OutputGain that holds the section's gain and
// 1/a0: for the cotangent form k/a0 for low-pass, k c^2/a0 for high-pass,
// k c/a0 for band-pass; for the tangent form k/a0, k/(t^2 a0), k/(t a0).
struct Section2
{
    float w1 = 0.0f, w2 = 0.0f;

    template <Norm N = Norm::byReciprocal>
    float lowpass (float x, const SectionCoefficients& k, OutputGain g) noexcept
    {
        const float w = recurse<N> (x, k);
        const float y = g.apply (w + 2.0f * w1 + w2);
        shift (w);
        return y;
    }

    template <Norm N = Norm::byReciprocal>
    float highpass (float x, const SectionCoefficients& k, OutputGain g) noexcept
    {
        const float w = recurse<N> (x, k);
        const float y = g.apply (w - 2.0f * w1 + w2);
        shift (w);
        return y;
    }

    template <Norm N = Norm::byReciprocal>
    float bandpass (float x, const SectionCoefficients& k, OutputGain g) noexcept
    {
        const float w = recurse<N> (x, k);
        const float y = g.apply (w - w2);
        shift (w);
        return y;
    }

    // A general numerator: (b0 w + b1 w1 + b2 w2) taken with g.
    template <Norm N = Norm::byReciprocal>
    float general (float x, const SectionCoefficients& k, float b0, float b1, float b2, OutputGain g) noexcept
    {
        const float w = recurse<N> (x, k);
        const float y = g.apply (b0 * w + b1 * w1 + b2 * w2);
        shift (w);
        return y;
    }

    // The low-pass and the high-pass of one input from one shared recursion:
    // the two halves of a crossover at one corner and damping, as a low-pass
    // and a high-pass section of the same input would compute them.
    template <Norm N = Norm::byReciprocal>
    void split (float x, const SectionCoefficients& k, OutputGain lowGain, OutputGain highGain, float& low,
                float& high) noexcept
    {
        const float w = recurse<N> (x, k);
        low = lowGain.apply (w + 2.0f * w1 + w2);
        high = highGain.apply (w - 2.0f * w1 + w2);
        shift (w);
    }

private:
    template <Norm N>
    float recurse (float x, const SectionCoefficients& k) const noexcept
    {
        if constexpr (N == Norm::byReciprocal)
            return x - (k.a1 * w1 + k.a2 * w2) * k.invA0;
        else
            return x - (k.a1 * w1 + k.a2 * w2) / k.a0;
    }

    void shift (float w) noexcept
    {
        w2 = w1;
        w1 = w;
    }
};

// The library's resonbp (centre f, Q, gain) and resonlp (corner f, Q, gain)
// on the tangent form: the gain argument scales the numerator of the analogue
// prototype, so the band-pass has gain*Q at its centre and the low-pass
// gain*Q at its corner (gain at 0 Hz). They take the damping 1/Q as the
// design has it: a fixed Q's reciprocal is a constant rounded once from the
// exact quotient (1/2.2 is 0.45454547, where 1.0f/2.2f gives 0.45454544), a
// Q from a control is divided at run time.
enum class ResonForm
{
    gainOverProduct, // band-pass factor gain/(a0 t), low-pass gain/a0
    divideByProduct, // combination / (a0 t) (or / a0), then times gain
    inverseFirst     // combination times ((1/a0)/t) gain (or (1/a0) gain)
};

struct Resonator
{
    SectionCoefficients k;
    OutputGain out { 1.0f };
};

inline Resonator resonBandpass (float t, float damping, float gain, SumOrder order = SumOrder::nested,
                                ResonForm form = ResonForm::gainOverProduct) noexcept
{
    Resonator r;
    r.k = tanSectionCoefficients (t, damping, order);
    switch (form)
    {
        case ResonForm::gainOverProduct: r.out = OutputGain (gain / (r.k.a0 * t)); break;
        case ResonForm::divideByProduct: r.out = OutputGain::over (r.k.a0 * t, gain); break;
        case ResonForm::inverseFirst: r.out = OutputGain (r.k.invA0 / t * gain); break;
    }
    return r;
}

inline Resonator resonLowpass (float t, float damping, float gain, SumOrder order = SumOrder::nested,
                               ResonForm form = ResonForm::gainOverProduct) noexcept
{
    Resonator r;
    r.k = tanSectionCoefficients (t, damping, order);
    switch (form)
    {
        case ResonForm::gainOverProduct: r.out = OutputGain (gain / r.k.a0); break;
        case ResonForm::divideByProduct: r.out = OutputGain::over (r.k.a0, gain); break;
        case ResonForm::inverseFirst: r.out = OutputGain (r.k.invA0 * gain); break;
    }
    return r;
}

// A section running one resonator: ResonBandpass / ResonLowpass state with
// their step.
struct ResonBandpassFilter
{
    Section2 s;

    template <Norm N = Norm::byReciprocal>
    float process (float x, const Resonator& r) noexcept { return s.bandpass<N> (x, r.k, r.out); }
};

struct ResonLowpassFilter
{
    Section2 s;

    template <Norm N = Norm::byReciprocal>
    float process (float x, const Resonator& r) noexcept { return s.lowpass<N> (x, r.k, r.out); }
};

// The library's peak_eq: a peaking band at centre f with bandwidth B Hz and
// level L dB, on the cotangent form c = 1/tan(pi f / R). With k the
// prewarped bandwidth (pi B / (R sin(2 pi f / R))) and g = 10^(|L|/20), the
// pole side has damping k and the zero side g k when L > 0, the other way
// round otherwise: a0 = c^2 + p c + 1, a1 = b1 = 2 (1 - c^2),
// a2 = c^2 - p c + 1, b0 = c^2 + z c + 1, b2 = c^2 - z c + 1. The gain at f
// is 10^(L/20); L = 0 passes the input unchanged up to rounding.
struct PeakCoefficients
{
    SectionCoefficients k;
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;
};

// From the pole-side and zero-side dampings directly.
inline PeakCoefficients peakCoefficients (float c, float poleDamping, float zeroDamping) noexcept
{
    PeakCoefficients p;
    p.k = sectionCoefficients (c, poleDamping, SumOrder::squareFirst);
    const float c2 = c * c;
    p.b0 = c2 + zeroDamping * c + 1.0f;
    p.b1 = p.k.a1;
    p.b2 = c2 - zeroDamping * c + 1.0f;
    return p;
}

// The prewarped bandwidth damping k = pi B / (R sin(2 pi f / R)).
inline float peakBandwidth (float centre, float bandwidth, float rate) noexcept
{
    return pi * bandwidth / (rate * std::sin (2.0f * pi * centre / rate));
}

inline PeakCoefficients peakEq (float c, float bandwidthDamping, float levelDb) noexcept
{
    const float g = std::pow (10.0f, std::fabs (levelDb) / 20.0f);
    return levelDb > 0.0f ? peakCoefficients (c, bandwidthDamping, g * bandwidthDamping)
                          : peakCoefficients (c, g * bandwidthDamping, bandwidthDamping);
}

// The peaking section: w = x - (a1 w1 + a2 w2)/a0, y = (b0 w + b1 w1 + b2 w2)/a0,
// both divisions as the equaliser designs write them.
struct PeakEq
{
    Section2 s;

    template <Norm N = Norm::byDivision>
    float process (float x, const PeakCoefficients& p) noexcept
    {
        if constexpr (N == Norm::byDivision)
            return s.general<N> (x, p.k, p.b0, p.b1, p.b2, OutputGain::over (p.k.a0));
        else
            return s.general<N> (x, p.k, p.b0, p.b1, p.b2, OutputGain (p.k.invA0));
    }
};

// First-order bilinear sections. Cotangent form, c = 1/tan(pi f / R):
// low-pass y = (x + x' - (1 - c) y') / (1 + c),
// high-pass y = (c (x - x') - (1 - c) y') / (1 + c).
// Tangent form (the library's tf1s), t = tan(pi f / R): the same with c = 1/t,
// except that the high-pass numerator is (x - x')/t.
struct OnePoleCoefficients
{
    float feedback = 0.0f; // 1 - c
    float invD = 1.0f;     // 1 / (1 + c)
    float c = 1.0f;        // high-pass numerator factor (cotangent form)
    float d = 1.0f;        // 1 + c
    float t = 1.0f;        // high-pass numerator divisor (tangent form)
    bool tanForm = false;
};

inline OnePoleCoefficients onePoleCoefficients (float c) noexcept
{
    OnePoleCoefficients k;
    k.feedback = 1.0f - c;
    k.d = 1.0f + c;
    k.invD = 1.0f / k.d;
    k.c = c;
    return k;
}

inline OnePoleCoefficients onePoleTanCoefficients (float t) noexcept
{
    OnePoleCoefficients k = onePoleCoefficients (1.0f / t);
    k.t = t;
    k.tanForm = true;
    return k;
}

struct OnePole
{
    float x1 = 0.0f, y1 = 0.0f;

    template <Norm N = Norm::byReciprocal>
    float lowpass (float x, const OnePoleCoefficients& k) noexcept
    {
        return finish<N> (x, x + x1 - k.feedback * y1, k);
    }

    template <Norm N = Norm::byReciprocal>
    float highpass (float x, const OnePoleCoefficients& k) noexcept
    {
        const float difference = k.tanForm ? (x - x1) / k.t : k.c * (x - x1);
        return finish<N> (x, difference - k.feedback * y1, k);
    }

private:
    template <Norm N>
    float finish (float x, float numerator, const OnePoleCoefficients& k) noexcept
    {
        float y;
        if constexpr (N == Norm::byReciprocal)
            y = numerator * k.invD;
        else
            y = numerator / k.d;
        x1 = x;
        y1 = y;
        return y;
    }
};

// Third-order Butterworth (the library's lowpass(3, f) and highpass(3, f)):
// the first-order section followed by a second-order section with damping 1,
// both at f, both low-pass or both high-pass. One Butterworth3 runs one of
// the two; a crossover keeps one of each.
struct Butterworth3Coefficients
{
    OnePoleCoefficients first;
    SectionCoefficients second;
    float lowScale = 1.0f;  // 1/a0
    float highScale = 1.0f; // c^2/a0 (cotangent) or 1/(t^2 a0) (tangent)
};

// Cotangent form: a0 = c^2 + c + 1 (the sum order of the crossover designs).
inline Butterworth3Coefficients butterworth3 (float c, SumOrder order = SumOrder::squareFirst) noexcept
{
    Butterworth3Coefficients b;
    b.first = onePoleCoefficients (c);
    b.second = sectionCoefficients (c, 1.0f, order);
    b.lowScale = b.second.invA0;
    b.highScale = c * c * b.second.invA0;
    return b;
}

// Tangent form: a0 = 1/t^2 + 1/t + 1 in the given sum order.
inline Butterworth3Coefficients butterworth3Tan (float t, SumOrder order = SumOrder::squareFirst) noexcept
{
    Butterworth3Coefficients b;
    b.first = onePoleTanCoefficients (t);
    b.second = tanSectionCoefficients (t, 1.0f, order);
    b.lowScale = b.second.invA0;
    b.highScale = 1.0f / (t * t * b.second.a0);
    return b;
}

struct Butterworth3
{
    OnePole first;
    Section2 second;

    // Norm::byReciprocal multiplies by 1/(1 + c), 1/a0 and the stored output
    // scales; Norm::byDivision divides by 1 + c and a0 and takes the outputs
    // as comb/a0 (low-pass), c^2 comb/a0 (cotangent high-pass) or
    // comb/(t^2 a0) (tangent high-pass).
    template <Norm N = Norm::byReciprocal>
    float lowpass (float x, const Butterworth3Coefficients& b) noexcept
    {
        const float y = first.lowpass<N> (x, b.first);
        if constexpr (N == Norm::byReciprocal)
            return second.lowpass<N> (y, b.second, b.lowScale);
        else
            return second.lowpass<N> (y, b.second, OutputGain::over (b.second.a0));
    }

    template <Norm N = Norm::byReciprocal>
    float highpass (float x, const Butterworth3Coefficients& b) noexcept
    {
        const float y = first.highpass<N> (x, b.first);
        if constexpr (N == Norm::byReciprocal)
            return second.highpass<N> (y, b.second, b.highScale);
        else
            return second.highpass<N> (y, b.second,
                                       b.first.tanForm ? OutputGain::over (b.first.t * b.first.t * b.second.a0)
                                                       : OutputGain::over (b.second.a0, 1.0f, b.first.c * b.first.c));
    }
};

// State-variable filter with trapezoidal integrators (g = tan(pi f / R),
// damping k = 1/Q): band = (ic1 + g (x - ic2)) / (1 + g (g + k)),
// low = ic2 + g band, high = x - k band - low.
struct SvfOutputs
{
    float low = 0.0f, band = 0.0f, high = 0.0f;
};

struct SvfLowpass
{
    float ic1 = 0.0f, ic2 = 0.0f;

    // All three outputs of one step.
    SvfOutputs step (float x, float g, float k) noexcept
    {
        const float band = (ic1 + g * (x - ic2)) / (1.0f + g * (g + k));
        const float low = ic2 + g * band;
        ic1 = 2.0f * band - ic1;
        ic2 = 2.0f * low - ic2;
        return { low, band, x - k * band - low };
    }

    float process (float x, float g, float k) noexcept { return step (x, g, k).low; }

    float highpass (float x, float g, float k) noexcept { return step (x, g, k).high; }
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

// DC blocker with its corner in Hz (the library's dcblockerat): with
// w = pi fc / rate, b0 = 1 / (1 + w) and p = (1 - w) b0, y = b0 (x - x') + p y'.
struct DcBlockerAt
{
    float b0 = 1.0f, pole = 0.0f;

    static DcBlockerAt of (float cornerHz, float rate) noexcept
    {
        const float w = pi * cornerHz / rate;
        DcBlockerAt c;
        c.b0 = 1.0f / (1.0f + w);
        c.pole = (1.0f - w) * c.b0;
        return c;
    }
};

struct DcBlockerAtFilter
{
    float x1 = 0.0f, y1 = 0.0f;

    float process (float x, const DcBlockerAt& c) noexcept
    {
        const float y = c.b0 * (x - x1) + c.pole * y1;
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
// their chain. process() returns the sum of the two branches, unscaled (A + B,
// twice the saturator's output); saturate() returns the saturator's output
// 0.5 (A + B), which settles to tanh(x) for a steady input.
struct AllpassSaturator
{
    AllpassSection inA[3], outA[3], inB[4], outB[4];
    float delayedA = 0.0f;

    float saturate (float x) noexcept { return 0.5f * process (x); }

    float process (float x) noexcept
    {
        const float ta = libraryTanh (chainA (inA, x));
        const float tb = libraryTanh (chainB (inB, x));
        const float a = chainA (outA, delayedA);
        delayedA = ta;
        return a + chainB (outB, tb);
    }

    // The C library's single-precision tanh. Above 9.0109129 in magnitude its
    // value is exactly +-1 (checked for every float: the correctly rounded
    // tanh is 1 from there on, the library's call reaches it through expm1f
    // up to 22), so heavily driven inputs skip the call.
    static float libraryTanh (float x) noexcept
    {
        if (std::fabs (x) > 9.0109129f)
            return std::copysign (1.0f, x);
        return std::tanh (x);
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
