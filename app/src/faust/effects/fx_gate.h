#pragma once
// fx_gate: a stereo-linked downward expander. Below the threshold the signal
// is attenuated by 2 dB per dB (the output falls 3 dB for each dB the input
// falls) until the attenuation reaches "depth"; the gain is smoothed.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Dynamics.h"

#include <array>

namespace fg_fx_gate
{
class FxGate final : public mivodaw::faust::DesignFrame<FxGate, 2, 2>
{
public:
    static constexpr const char* designName = "fx_gate";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "depth", 24.0f, 0.0f, 60.0f, 0.5f },
        mivodaw::faust::ControlSpec { "rel", 0.12f, 0.02f, 1.0f, 0.005f },
        mivodaw::faust::ControlSpec { "thresh", -45.0f, -70.0f, 0.0f, 0.5f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxGate, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { depth, rel, thresh }; };
    std::array<float, controls.size()> zones {};

    float attackPole = 0.0f; // 2 ms
    float smoothPole = 0.0f, smoothGain = 0.0f;

    struct State
    {
        mivodaw::faust::blocks::PeakHoldFollower follower;
        mivodaw::faust::blocks::ParamSmoother gain;
    } state;
};
} // namespace fg_fx_gate
