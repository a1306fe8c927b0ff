#pragma once
// fx_deess: a split-band de-esser. A third-order Butterworth crossover at
// "freq" splits each channel; the high band is compressed by its own level
// (2 ms attack, 50 ms release, the reduction smoothed over 1 ms) and added
// back to the untouched low band. The channels are not linked.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Dynamics.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_fx_deess
{
class FxDeess final : public mivodaw::faust::DesignFrame<FxDeess, 2, 2>
{
public:
    static constexpr const char* designName = "fx_deess";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "freq", 5500.0f, 3000.0f, 9000.0f, 10.0f },
        mivodaw::faust::ControlSpec { "ratio", 4.0f, 1.0f, 12.0f, 0.1f },
        mivodaw::faust::ControlSpec { "thresh", -32.0f, -60.0f, 0.0f, 0.5f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxDeess, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { freq, ratio, thresh }; };
    std::array<float, controls.size()> zones {};

    float piOverFs = 0.0f;
    float attackPole = 0.0f, releasePole = 0.0f, gainPole = 0.0f;

    struct Channel
    {
        mivodaw::faust::blocks::Butterworth3 low, high;
        mivodaw::faust::blocks::SwitchingFollower follower;
        float reductionDb = 0.0f;
    };

    struct State
    {
        Channel left, right;
    } state;
};
} // namespace fg_fx_deess
