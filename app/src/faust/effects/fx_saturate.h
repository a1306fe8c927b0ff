#pragma once
// fx_saturate: drive into an anti-aliased tanh curve, a first-order tone
// low-pass on the distorted signal, and a dry/wet mix; the wet part is
// scaled by 0.7 and never exceeds it. The drive is smoothed.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Dynamics.h"
#include "faust/blocks/Filters.h"
#include "faust/effects/Shaping.h"

#include <array>

namespace fg_fx_saturate
{
class FxSaturate final : public mivodaw::faust::DesignFrame<FxSaturate, 2, 2>
{
public:
    static constexpr const char* designName = "fx_saturate";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "drive", 6.0f, 0.0f, 24.0f, 0.1f },
        mivodaw::faust::ControlSpec { "mix", 1.0f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "tone", 3500.0f, 500.0f, 10000.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxSaturate, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { drive, mix, tone }; };
    std::array<float, controls.size()> zones {};

    float piOverFs = 0.0f;
    float smoothPole = 0.0f, smoothGain = 0.0f;

    struct Channel
    {
        mivodaw::faust::effects::AntialiasedTanh curve;
        mivodaw::faust::blocks::OnePole tone;
    };

    struct State
    {
        mivodaw::faust::blocks::ParamSmoother drive;
        Channel left, right;
    } state;
};
} // namespace fg_fx_saturate
