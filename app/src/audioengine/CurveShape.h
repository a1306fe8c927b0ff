#pragma once
// The shape of a curved segment, shared by automation segments (float, on the
// audio threads) and tempo ramps (double, when the tempo map compiles): the
// quadratic from (0,0) to (1,1) whose control point (0.5 + c/2, 0.5 - c/2) is
// bent by a curve value c in -1..1, 0 being the straight line. Fraction x of
// the segment's length gives fraction y of its change. Real-time safe.
#include <juce_core/juce_core.h>
#include <algorithm>
#include <cmath>
#include <type_traits>

namespace mivodaw::audio
{
template <typename Real>
Real curveShape (Real x, Real curve) noexcept
{
    static_assert (std::is_floating_point_v<Real>);

    if (curve == Real (0))
        return x;

    // Below this the control point sits on the diagonal and the quadratic in u
    // degenerates to a linear equation.
    constexpr Real degenerate = std::is_same_v<Real, float> ? Real (1.0e-6) : Real (1.0e-9);

    const Real px = Real (0.5) + curve * Real (0.5), py = Real (0.5) - curve * Real (0.5);
    const Real a = Real (1) - Real (2) * px;
    Real u;

    if (std::abs (a) < degenerate)
        u = x / (Real (2) * px);
    else
        u = (-Real (2) * px + std::sqrt (std::max (Real (0), Real (4) * px * px + Real (4) * a * x))) / (Real (2) * a);

    u = juce::jlimit (Real (0), Real (1), u);
    return Real (2) * u * (Real (1) - u) * py + u * u;
}
} // namespace mivodaw::audio
