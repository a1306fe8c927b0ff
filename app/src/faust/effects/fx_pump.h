#pragma once
// fx_pump: a free-running ducking gain in the manner of side-chain pumping.
// A ramp oscillator restarts each cycle fully ducked (gain 1 - depth) and
// recovers exponentially, to e^-3 of the depth at the fraction "release" of
// the cycle; the gain is smoothed over 2 ms. No detector, no tempo input.
#include "faust/blocks/DesignFrame.h"

#include <array>

namespace fg_fx_pump
{
class FxPump final : public mivodaw::faust::DesignFrame<FxPump, 2, 2>
{
public:
    static constexpr const char* designName = "fx_pump";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "depth", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "rate", 2.37f, 0.5f, 8.0f, 0.01f },
        mivodaw::faust::ControlSpec { "release", 0.25f, 0.05f, 0.7f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxPump, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { depth, rate, release }; };
    std::array<float, controls.size()> zones {};

    float smoothPole = 0.0f; // 2 ms
    float invFs = 1.0f;

    struct State
    {
        float phase = 0.0f;
        float running = 0.0f; // 0 on the first sample after a clear
        float gain = 0.0f;
    } state;
};
} // namespace fg_fx_pump
