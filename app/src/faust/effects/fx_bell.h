#pragma once
// fx_bell: one peaking band whose centre and gain glide (smoothed per sample,
// the coefficients recomputed every sample); the bandwidth is freq / q. The
// centre is held below 0.45 fs at low sample rates.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_fx_bell
{
class FxBell final : public mivodaw::faust::DesignFrame<FxBell, 2, 2>
{
public:
    static constexpr const char* designName = "fx_bell";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "freq", 1000.0f, 40.0f, 16000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "gain", 0.0f, -12.0f, 12.0f, 0.1f },
        mivodaw::faust::ControlSpec { "q", 2.0f, 0.4f, 8.0f, 0.05f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxBell, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { freq, gain, q }; };
    std::array<float, controls.size()> zones {};

    float piOverFs = 0.0f, twoPiOverFs = 0.0f;
    float smoothGain = 0.0f;

    struct State
    {
        float freq = 0.0f, gain = 0.0f; // smoothed
        mivodaw::faust::blocks::PeakEq left, right;
    } state;
};
} // namespace fg_fx_bell
