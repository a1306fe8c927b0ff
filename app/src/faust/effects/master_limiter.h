#pragma once
// master_limiter: the master chain's limiter. A smoothed drive gain, a
// stereo-linked 4:1 compressor above -6 dB on |L| + |R| (0.8 ms attack,
// 500 ms release, its gain reduction smoothed over 0.4 ms) and a clip at the
// ceiling, which alone guarantees the output level. No look-ahead, no delay.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Dynamics.h"

#include <array>

namespace fg_master_limiter
{
class MasterLimiter final : public mivodaw::faust::DesignFrame<MasterLimiter, 2, 2>
{
public:
    static constexpr const char* designName = "master_limiter";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "ceiling", -1.0f, -12.0f, 0.0f, 0.1f },
        mivodaw::faust::ControlSpec { "drive", 0.0f, -12.0f, 12.0f, 0.1f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<MasterLimiter, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { ceiling, drive }; };
    std::array<float, controls.size()> zones {};

    float smoothPole = 0.0f, smoothGain = 0.0f;
    float attackPole = 0.0f, releasePole = 0.0f;
    float gainPole = 0.0f, gainWeight = 0.0f; // pK and 0.75 (1 - pK)

    struct State
    {
        mivodaw::faust::blocks::ParamSmoother drive;
        mivodaw::faust::blocks::SwitchingFollower follower;
        float reductionDb = 0.0f;
    } state;
};
} // namespace fg_master_limiter
