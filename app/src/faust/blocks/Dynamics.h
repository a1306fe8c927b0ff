#pragma once
// Smoothers and envelope followers of the effect designs. Single precision;
// every state starts at 0 after a clear.
#include <algorithm>
#include <cmath>

namespace mivodaw::faust::blocks
{
// The smallest normal float: levels are held above it before a logarithm.
constexpr float smallestNormal = 1.1754944e-38f;

// 20 log10 (max (v, smallest normal)): a level in dB that never reaches -inf.
inline float levelDb (float v) noexcept { return 20.0f * std::log10 (std::max (v, smallestNormal)); }

// 10^(0.05 dB): a gain in dB as a factor.
inline float dbToGain (float db) noexcept { return std::pow (10.0f, 0.05f * db); }

// Per-sample parameter smoother with the fixed time constant of 1/44.1 s at
// any rate: y = (1 - k) y + k target with k = 44.1 / fs (pole 0.999 at
// 44100). The caller passes k target, computed once per block.
struct ParamSmoother
{
    float y = 0.0f;

    static float coefficient (float fs) noexcept { return 44.1f / fs; }

    float step (float pole, float scaledTarget) noexcept
    {
        y = pole * y + scaledTarget;
        return y;
    }
};

// Peak-hold follower of a rectified input x >= 0: an instant rise with an
// exponential fall by the release pole (hold), then a one-pole attack
// smoothing of the held peak.
//   h = max (x, pr h + (1 - pr) x);  e = pa e + (1 - pa) h
struct PeakHoldFollower
{
    float held = 0.0f, env = 0.0f;

    // The first stage alone (h), for designs that tap it.
    static float hold (float& h, float x, float releasePole) noexcept
    {
        h = std::max (x, releasePole * h + (1.0f - releasePole) * x);
        return h;
    }

    // The second stage alone (e).
    static float attack (float& e, float h, float attackPole) noexcept
    {
        e = attackPole * e + (1.0f - attackPole) * h;
        return e;
    }

    float process (float x, float releasePole, float attackPole) noexcept
    {
        return attack (env, hold (held, x, releasePole), attackPole);
    }
};

// Switching one-pole follower of x >= 0: the attack pole while rising (the
// state below the input), else the release pole; y = (1 - p) x + p y.
struct SwitchingFollower
{
    float y = 0.0f;

    float process (float x, float attackPole, float releasePole) noexcept
    {
        const float p = y < x ? attackPole : releasePole;
        y = (1.0f - p) * x + p * y;
        return y;
    }
};
} // namespace mivodaw::faust::blocks
