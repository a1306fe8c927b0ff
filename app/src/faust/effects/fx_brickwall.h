#pragma once
// fx_brickwall: a stereo-linked look-ahead peak limiter. The signal is
// delayed by D = int(0.005 fs) samples (declared as 0.005 s) while the gain
// follows the undelayed peak: held for 50 ms, smoothed with a 0.8 ms attack,
// released over 200 ms; a final clip at the ceiling removes what is left.
#include "faust/blocks/DesignFrame.h"

#include <array>
#include <cstdint>

namespace fg_fx_brickwall
{
class FxBrickwall final : public mivodaw::faust::DesignFrame<FxBrickwall, 2, 2>
{
public:
    static constexpr const char* designName = "fx_brickwall";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "ceiling", -1.0f, -12.0f, 0.0f, 0.1f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxBrickwall, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { ceiling }; };
    std::array<float, controls.size()> zones {};

    static constexpr int lineLength = 1024;
    float attackPole = 0.0f, releasePole = 0.0f;
    float holdLength = 1.0f; // H = 0.05 fs samples, compared as a float
    int delay = 0;           // D

    struct State
    {
        std::uint32_t counter = 0;
        float lineL[lineLength] = {}, lineR[lineLength] = {};
        int holdCount = 0;
        float heldPeak = 0.0f, attacked = 0.0f, released = 0.0f;
    } state;
};
} // namespace fg_fx_brickwall
