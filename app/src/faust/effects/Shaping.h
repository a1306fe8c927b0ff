#pragma once
// The tanh curve with first-order antiderivative anti-aliasing that
// fx_saturate and fx_bass_grit share. With F(v) = |v| + ln(1 + e^(-2|v|)),
// an antiderivative of tanh, the output for input u after input u' is the
// mean of tanh over [u', u]: (F(u) - F(u')) / (u - u') when the two differ by
// at least 1e-4, else tanh of their midpoint. Bounded by 1 in magnitude.
#include <cmath>

namespace mivodaw::faust::effects
{
struct AntialiasedTanh
{
    float previous = 0.0f; // the previous input, 0 after a clear

    static float antiderivative (float v) noexcept
    {
        const float a = std::fabs (v);
        return a + std::log (1.0f + std::exp (-2.0f * a));
    }

    float process (float u) noexcept
    {
        const float d = u - previous;
        const float y = std::fabs (d) >= 1.0e-4f ? (antiderivative (u) - antiderivative (previous)) / d
                                                 : std::tanh ((u + previous) * 0.5f);
        previous = u;
        return y;
    }
};
} // namespace mivodaw::faust::effects
