#pragma once
// fx_trim: a gain trim in dB whose linear factor is smoothed per sample
// (fading in from silence after a clear).
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Dynamics.h"

#include <array>

namespace fg_fx_trim
{
class FxTrim final : public mivodaw::faust::DesignFrame<FxTrim, 2, 2>
{
public:
    static constexpr const char* designName = "fx_trim";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "level", 0.0f, -24.0f, 24.0f, 0.1f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxTrim, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { level }; };
    std::array<float, controls.size()> zones {};

    float smoothPole = 0.0f, smoothGain = 0.0f;

    struct State
    {
        mivodaw::faust::blocks::ParamSmoother gain;
    } state;
};
} // namespace fg_fx_trim
